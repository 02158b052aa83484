// The desk of the date box's on-screen test, on the test's own X server: a window with two date
// boxes one above the other and a button under them, as a date range dialog has them, the first
// box's month selected. "narrow": the window is no wider than its controls and has no room
// beside them, as a report dialog's, and another window stands at its right, a button all over
// it; else the window has room to the right of its controls.
// It tells on its output:
//   control <name> <x> <y> <w> <h>  each control and where it stands on the screen
//   ready <window id> <x> <y>       the window is up; x y: a point of the second box, just under
//                                   the first
//   pressed <name>                  a mouse press reached that control
//   focus <name>                    the focus went to that control
//   held <date> <text>              for each line on its input: the date the first box holds
//                                   and the text it shows; then
//   words <x> <y> <w> <h> <text>    where on the screen the first box's words are and what they
//                                   say ("words none" when not shown); their own rendering is
//                                   <folder>/words.png
// DALVO_DESK_SELECTION: a text the desk selects at its start (X11's selection, which the middle
// button pastes).
// It ends when its input does.
#include "platform/DateBox.h"
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <functional>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: date_desk <folder> [narrow]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const bool narrow = argc == 3 && QByteArray(argv[2]) == "narrow";
    const auto say = [](const QString& line) {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    };
    QWidget window;
    window.setGeometry(0, 0, narrow ? 200 : 400, narrow ? 104 : 200);
    auto* from = new platform::DateBox(&window);
    from->setObjectName("dtpStartDate");
    from->setGeometry(20, 20, 160, 24);
    auto* to = new platform::DateBox(&window);
    to->setObjectName("dtpEndDate");
    to->setGeometry(20, 46, 160, 24);
    auto* generate = new QPushButton("&Generate", &window);
    generate->setObjectName("cmdGenerate");
    generate->setGeometry(20, 72, 160, 28);
    const QList<QWidget*> controls{from, to, generate};
    QWidget beside;
    beside.setGeometry(200, 0, 400, 104);
    auto* other = new QPushButton("Another window", &beside);
    other->setObjectName("cmdBeside");
    other->setGeometry(0, 0, 400, 104);
    if (narrow)
        beside.show();
    for (auto* box : {from, to})
        box->setDate(QDate(2026, 11, 20));
    if (const QString selected = qEnvironmentVariable("DALVO_DESK_SELECTION"); !selected.isEmpty())
        QGuiApplication::clipboard()->setText(selected, QClipboard::Selection);
    window.show();
    window.activateWindow();
    from->setFocus();
    from->setSelectedSection(QDateTimeEdit::MonthSection);
    struct Presses : QObject {
        std::function<void(QObject*)> pressed;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::MouseButtonPress)
                pressed(o);
            return false;
        }
    } presses;
    presses.pressed = [&](QObject* o) {
        for (; o; o = o->parent())
            if (controls.contains(o) || o == other) {
                say("pressed " + o->objectName());
                return;
            }
    };
    app.installEventFilter(&presses);
    QObject::connect(&app, &QApplication::focusChanged, &app, [&](QWidget*, QWidget* now) {
        if (controls.contains(now))
            say("focus " + now->objectName());
    });
    // A line on the input: the words as they are now.
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char line[64];
        if (!std::fgets(line, sizeof line, stdin)) {
            app.quit();
            return;
        }
        say(QString("held %1 %2").arg(from->date().toString(Qt::ISODate), from->findChild<QLineEdit*>()->text()));
        auto* words = from->findChild<QLabel*>("lblDateWords");
        if (!words || !words->isVisible()) {
            say("words none");
        } else {
            words->grab().save(folder + "/words.png");
            const QRect g = words->geometry();
            say(QString("words %1 %2 %3 %4 %5").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()).arg(words->text()));
        }
    });
    QTimer::singleShot(1000, &app, [&] {
        for (const QWidget* c : controls) {
            const QPoint at = c->mapToGlobal(QPoint(0, 0));
            say(QString("control %1 %2 %3 %4 %5").arg(c->objectName()).arg(at.x()).arg(at.y()).arg(c->width()).arg(c->height()));
        }
        const QPoint under = to->mapToGlobal(QPoint(12, 4));
        say(QString("ready %1 %2 %3").arg(window.winId()).arg(under.x()).arg(under.y()));
    });
    return app.exec();
}
