// The desk of the date box's on-screen test, on the test's own X server: a window with two date
// boxes one above the other, as a date range dialog has them, the first one's month selected.
// It tells on its output:
//   ready <window id> <x> <y>    the window is up; x y: a point of the second box, just under
//                                the first, where the first box's words appear
//   clicked <name>               the box the focus went to
//   words <x> <y> <w> <h> <text> once a line comes on its input: where the first box's words
//                                are and what they say ("words none" when not shown); their own
//                                rendering is <folder>/words.png
#include "platform/DateBox.h"
#include <QApplication>
#include <QLabel>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: date_desk <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const auto say = [](const QString& line) {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    };
    QWidget window;
    window.setGeometry(0, 0, 400, 200);
    auto* from = new platform::DateBox(&window);
    from->setObjectName("dtpStartDate");
    from->setGeometry(20, 20, 160, 24);
    auto* to = new platform::DateBox(&window);
    to->setObjectName("dtpEndDate");
    to->setGeometry(20, 46, 160, 24);
    for (auto* box : {from, to})
        box->setDate(QDate(2026, 11, 20));
    window.show();
    window.activateWindow();
    from->setFocus();
    from->setSelectedSection(QDateTimeEdit::MonthSection);
    QObject::connect(&app, &QApplication::focusChanged, &app, [&](QWidget*, QWidget* now) {
        if (now && now != from && now->window() == &window)
            say("clicked " + now->objectName());
    });
    // "report" on the input: the words as they are now.
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char line[64];
        if (!std::fgets(line, sizeof line, stdin)) {
            app.quit();
            return;
        }
        auto* words = from->findChild<QLabel*>("lblDateWords");
        if (!words || !words->isVisible()) {
            say("words none");
        } else {
            words->grab().save(folder + "/words.png");
            const QRect g = words->geometry();
            say(QString("words %1 %2 %3 %4 %5").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()).arg(words->text()));
        }
        app.quit();
    });
    QTimer::singleShot(1000, &app, [&] {
        const QPoint under = to->mapTo(&window, QPoint(12, 4));
        say(QString("ready %1 %2 %3").arg(window.winId()).arg(under.x()).arg(under.y()));
    });
    return app.exec();
}
