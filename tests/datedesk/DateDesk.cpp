// The desk of the date box's on-screen test, on the test's own X server: a window with two date
// boxes one above the other and a button under them, as a date range dialog has them, the first
// box's month selected. "narrow": the window is no wider than its controls and has no room
// beside them, as a report dialog's, and another window stands at its right, a button all over
// it; else the window has room to the right of its controls. "dialog" and "card": the date rows
// of the two windows whose refusals once stood astray, laid out where those windows place their
// controls (their captions too, which the words may not cover either): the report dialog's two
// boxes side by side in a frame, and the stock card's two over its grid; the first box is the
// From (Start) box, the second the To (End) box.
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
//   otherwords <x> <y> <w> <h> <text>  the same of the second box's words (<folder>/otherwords.png)
// DALVO_DESK_SELECTION: a text the desk selects at its start (X11's selection, which the middle
// button pastes).
// It ends when its input does.
#include "platform/DateBox.h"
#include "platform/PlacedControls.h"
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QTableWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <utility>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: date_desk <folder> [narrow | dialog | card | greyed | readonly]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QByteArray layout = argc == 3 ? QByteArray(argv[2]) : QByteArray();
    const bool narrow = layout == "narrow";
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
    QList<QWidget*> controls{from, to, generate};
    using platform::twipsRect;
    if (layout == "dialog") {
        // The report dialog's: an item's frame over a frame of the two dates, its buttons under.
        window.setGeometry(300, 250, platform::twipsToPixels(6550), platform::twipsToPixels(3300));
        auto* item = new QGroupBox("Item", &window);
        item->setGeometry(twipsRect(120, 120, 6300, 1700));
        auto* find = new QLineEdit(item);
        find->setGeometry(twipsRect(1500, 300, 1800, 330));
        platform::placedCaption(item, "Code", twipsRect(120, 300, 1350, 330));
        auto* dates = new QGroupBox("Dates", &window);
        dates->setGeometry(twipsRect(120, 1900, 6300, 750));
        from->setParent(dates);
        to->setParent(dates);
        controls << item << find << dates;
        controls << platform::placedCaption(dates, "&Start", twipsRect(120, 300, 600, 330), from);
        from->setGeometry(twipsRect(720, 300, 1800, 330));
        controls << platform::placedCaption(dates, "&End", twipsRect(3000, 300, 600, 330), to);
        to->setGeometry(twipsRect(3600, 300, 1800, 330));
        generate->setGeometry(twipsRect(2600, 2750, 2000, 420));
        controls << platform::placedButton(&window, "cmdClose", "&Close", twipsRect(4700, 2750, 1700, 420));
    } else if (layout == "card") {
        // The stock card's: the item's facts, the period's row with its buttons, the grid.
        window.setGeometry(32, 100, platform::twipsToPixels(14400), platform::twipsToPixels(8100));
        const QRect facts[] = {twipsRect(1500, 120, 3600, 330),  twipsRect(1500, 510, 1800, 330),  twipsRect(1500, 900, 6600, 330),
                               twipsRect(9600, 120, 1500, 330),  twipsRect(9600, 510, 1500, 330),  twipsRect(12700, 120, 1500, 330),
                               twipsRect(12700, 510, 1500, 330), twipsRect(10600, 900, 1500, 330)};
        for (const QRect& at : facts) {
            auto* fact = new QLineEdit(&window);
            fact->setGeometry(at);
            controls << fact;
        }
        for (const QRect& at : {twipsRect(120, 120, 1350, 330), twipsRect(120, 510, 1350, 330), twipsRect(120, 900, 1350, 330),
                                twipsRect(8300, 120, 1300, 330), twipsRect(8300, 510, 1300, 330), twipsRect(11300, 120, 1400, 330),
                                twipsRect(11300, 510, 1400, 330), twipsRect(8300, 900, 2300, 330)})
            controls << platform::placedCaption(&window, "Caption", at);
        controls << platform::placedCaption(&window, "Report Period:   From", twipsRect(120, 1320, 1900, 330), from);
        from->setGeometry(twipsRect(2050, 1320, 1600, 330));
        controls << platform::placedCaption(&window, "To", twipsRect(3750, 1320, 300, 330), to);
        to->setGeometry(twipsRect(4100, 1320, 1600, 330));
        generate->setText("&OK");
        generate->setGeometry(twipsRect(5900, 1290, 1100, 390));
        controls << platform::placedButton(&window, "cmdClose", "&Close", twipsRect(7100, 1290, 1100, 390));
        auto* grid = new QTableWidget(20, 8, &window);
        grid->setGeometry(twipsRect(120, 1800, 14100, 5400));
        auto* order = new QGroupBox("Order by Transaction Date", &window);
        order->setGeometry(twipsRect(120, 7300, 3400, 700));
        controls << grid << order;
        for (const QRect& at : {twipsRect(5500, 7450, 2000, 420), twipsRect(7600, 7450, 2000, 420), twipsRect(9700, 7450, 2400, 420)})
            controls << platform::placedButton(&window, "cmdPrint", "Print", at);
    }
    for (QWidget* c : controls)
        if (c->objectName().isEmpty())
            c->setObjectName(QString("%1%2").arg(c->metaObject()->className()).arg(controls.indexOf(c)));
    QWidget beside;
    beside.setGeometry(200, 0, 400, 104);
    auto* other = new QPushButton("Another window", &beside);
    other->setObjectName("cmdBeside");
    other->setGeometry(0, 0, 400, 104);
    if (narrow)
        beside.show();
    for (auto* box : {from, to})
        box->setDate(QDate(2026, 11, 20));
    // The first box greyed or read-only: it takes nothing.
    if (layout == "greyed")
        from->setEnabled(false);
    if (layout == "readonly")
        from->setReadOnly(true);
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
        for (const auto& [box, name] : {std::pair{from, QString("words")}, std::pair{to, QString("otherwords")}}) {
            auto* words = box->findChild<QLabel*>("lblDateWords");
            if (!words || !words->isVisible()) {
                say(name + " none");
            } else {
                words->grab().save(folder + "/" + name + ".png");
                const QRect g = words->geometry();
                say(QString("%1 %2 %3 %4 %5 %6").arg(name).arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()).arg(words->text()));
            }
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
