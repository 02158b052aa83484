// A refused date's words as the clerk sees them: two date boxes on an X server of the test's own,
// the screen read from the X server.
#include "support/XServer.h"
#include <QDir>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <utility>
#include <gtest/gtest.h>

namespace {

// The desk's next line that begins with `word`, without the word; empty when none came.
QString told(QProcess& desk, const QString& word)
{
    while (desk.state() == QProcess::Running || desk.canReadLine()) {
        if (!desk.canReadLine() && !desk.waitForReadyRead(20000))
            break;
        while (desk.canReadLine()) {
            const QString line = QString::fromLocal8Bit(desk.readLine()).chopped(1);
            if (line == word || line.startsWith(word + ' '))
                return line.mid(word.size() + 1);
        }
    }
    return {};
}

// The date desk on an X server of its own, up and ready.
struct RunningDesk {
    testsupport::XServer x;
    QTemporaryDir folder;
    QProcess desk;
    QHash<QString, QRect> controls; // where the desk's controls stand on the screen
    uint32_t window = 0;
    QPoint under; // a point of the second box, just under the first

    // False (the test told why) when the desk did not come up.
    bool start(const QString& layout, const QString& selected = {})
    {
        EXPECT_TRUE(x.started()) << "Xvfb (scripts/setup.sh installs it)";
        if (!x.started())
            return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", x.display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DALVO_DESK_SELECTION", selected);
        desk.setProcessEnvironment(env);
        desk.start(DALVO_DATE_DESK, {folder.path(), layout});
        EXPECT_TRUE(desk.waitForStarted());
        // Its controls, then "ready".
        QStringList ready;
        while (ready.isEmpty() && (desk.canReadLine() || desk.waitForReadyRead(20000))) {
            while (ready.isEmpty() && desk.canReadLine()) {
                const QStringList line = QString::fromLocal8Bit(desk.readLine()).chopped(1).split(' ');
                if (line[0] == "control" && line.size() == 6)
                    controls[line[1]] = QRect(line[2].toInt(), line[3].toInt(), line[4].toInt(), line[5].toInt());
                else if (line[0] == "ready")
                    ready = line.mid(1);
            }
        }
        EXPECT_EQ(ready.size(), 3) << desk.readAllStandardError().toStdString();
        if (controls.size() < 3 || ready.size() != 3)
            return false;
        window = ready[0].toUInt();
        under = QPoint(ready[1].toInt(), ready[2].toInt());
        return true;
    }
    ~RunningDesk()
    {
        desk.closeWriteChannel();
        desk.waitForFinished();
    }
};

// "229" typed into the first box's month, then the box left by Tab (the first refuses the date,
// the second leaves) or by a click into the box under it, in a window with room beside the boxes and in one without: three seconds later the
// words are still on the screen as they render themselves, over none of the window's controls,
// and a click made by the X server on the box under the first reaches it. Where the words stand
// over another window, a click on them reaches that window.
TEST(DateBoxOnScreen, ARefusedDatesWordsStayReadableAndLeaveTheControlsFree)
{
    const struct {
        const char* layout;
        const char* leave;
    } cases[] = {{"roomy", "tab"}, {"roomy", "click"}, {"narrow", "tab"}, {"narrow", "click"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + ", left by " + c.leave);
        RunningDesk run;
        ASSERT_TRUE(run.start(c.layout));
        testsupport::XServer& x = run.x;
        QProcess& desk = run.desk;
        for (const uint32_t key : {'2', '2', '9'})
            x.typeKey(run.window, key);
        QThread::msleep(300);
        if (QByteArray(c.leave) == "tab") {
            // The first Tab refuses the date and keeps the clerk in the box; the next leaves it.
            x.typeKey(run.window, 0xff09); // XK_Tab
            QThread::msleep(300);
            x.typeKey(run.window, 0xff09);
            EXPECT_EQ(told(desk, "focus").toStdString(), "dtpEndDate");
        } else {
            x.clickOnScreen(run.under.x(), run.under.y());
            EXPECT_EQ(told(desk, "pressed").toStdString(), "dtpEndDate");
        }
        QThread::msleep(3000);
        const QImage screen = x.screenshot();
        x.clickOnScreen(run.under.x(), run.under.y());
        EXPECT_EQ(told(desk, "pressed").toStdString(), "dtpEndDate") << "a click on the box under the first, the words shown";
        desk.write("report\n");
        const QStringList words = told(desk, "words").split(' ');
        if (QByteArray(c.layout) == "narrow" && words.size() >= 5) {
            x.clickOnScreen(words[0].toInt() + words[2].toInt() / 2, words[1].toInt() + words[3].toInt() / 2);
            EXPECT_EQ(told(desk, "pressed").toStdString(), "cmdBeside") << "a click on the words";
        }
        if (const QString shots = qEnvironmentVariable("DALVO_SCREENSHOTS"); !shots.isEmpty())
            screen.save(QDir(shots).filePath(QString("date-words-%1-%2.png").arg(c.layout, c.leave)));

        ASSERT_GE(words.size(), 5) << "the words are shown: " << words.join(' ').toStdString();
        EXPECT_EQ(words.mid(4).join(' '), "2/29/2026 is not a date.");
        const QRect at(words[0].toInt(), words[1].toInt(), words[2].toInt(), words[3].toInt());
        for (auto control = run.controls.cbegin(); control != run.controls.cend(); ++control)
            EXPECT_FALSE(at.intersects(*control)) << "the words over " << control.key().toStdString();
        const QImage own = QImage(run.folder.filePath("words.png")).convertToFormat(QImage::Format_RGB32);
        const QImage seen = screen.copy(at);
        ASSERT_EQ(seen.size(), own.size());
        qint64 same = 0;
        for (int y = 0; y < own.height(); ++y)
            for (int px = 0; px < own.width(); ++px)
                same += own.pixel(px, y) == seen.pixel(px, y);
        EXPECT_EQ(same, qint64(own.width()) * own.height()) << "the words' own picture on the screen";
    }
}

// A text typed into the first box by the X server's keys (from its month, Shift held for a
// capital), then Tab, or selected on the X server and pasted into it by the middle button, is
// read as the clerk meant it: a date taken whole, its parts parted by slashes, spaces or dots;
// one that is no date, a letter among its digits, told and the box keeps its date. A date
// mended as it is typed (Backspace right after its year, the arrows and Backspace as in a plain
// box, Delete) is the date it shows.
TEST(DateBoxOnScreen, ATextTypedOrPastedByTheMiddleButtonIsReadAsTheClerkMeantIt)
{
    enum Way { Typed, Pasted };
    const struct {
        Way way;
        QString text;
        QString held; // the date held and shown after
        QString words;
    } cases[] = {
        {Pasted, "10/15/2025", "2025-10-15 10/15/2025", "none"},
        {Pasted, "02/29/2026", "2026-11-20 11/20/2026", "02/29/2026 is not a date."},
        {Typed, "12/16/2O26\t", "2026-11-20 11/20/2026", "12/16/2O26 is not a date."},
        {Typed, "12/1o6/2026\t", "2026-11-20 11/20/2026", "12/1o6/2026 is not a date."},
        {Typed, "1a/16/2026\t", "2026-11-20 11/20/2026", "1a/16/2026 is not a date."},
        {Typed, "12 16 2026\t", "2026-12-16 12/16/2026", "none"},
        {Typed, "12.16.2026\t", "2026-12-16 12/16/2026", "none"},
        {Typed, "12/16/2026\t", "2026-12-16 12/16/2026", "none"},
        {Typed, "12/16/2025\b6\t", "2026-12-16 12/16/2026", "none"},
        {Typed, "12/17/2062\b\b26\t", "2026-12-17 12/17/2026", "none"},
        // The year the box selected after the day: Left goes to its start, as in a plain box.
        {Typed, "12/17←←\b6↘\t", "2026-12-16 12/16/2026", "none"},
        {Typed, "12/16\x7f\t", "2026-12-16 12/16/2026", "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        RunningDesk run;
        ASSERT_TRUE(run.start("roomy", c.way == Pasted ? c.text : QString()));
        if (c.way == Pasted) {
            const QRect from = run.controls["dtpStartDate"];
            run.x.clickOnScreen(from.left() + 12, from.center().y(), 2);
        } else {
            run.x.typeOnScreen(c.text);
        }
        QThread::msleep(500);
        run.desk.write("report\n");
        EXPECT_EQ(told(run.desk, "held").toStdString(), c.held.toStdString());
        const QStringList words = told(run.desk, "words").split(' ');
        EXPECT_EQ(words.mid(words.size() >= 5 ? 4 : 0).join(' ').toStdString(), c.words.toStdString());
    }
}

// A greyed or a read-only date box takes nothing the middle button would paste into it.
TEST(DateBoxOnScreen, AGreyedOrReadOnlyBoxTakesNoMiddleButtonPaste)
{
    for (const QString layout : {"greyed", "readonly"}) {
        SCOPED_TRACE(layout.toStdString());
        RunningDesk run;
        ASSERT_TRUE(run.start(layout, "10/15/2025"));
        const QRect from = run.controls["dtpStartDate"];
        run.x.clickOnScreen(from.left() + 12, from.center().y(), 2);
        QThread::msleep(500);
        run.desk.write("report\n");
        EXPECT_EQ(told(run.desk, "held").toStdString(), "2026-11-20 11/20/2026");
        EXPECT_EQ(told(run.desk, "words").toStdString(), "none");
    }
}

// Where a window has no room for a refusal's words near the box, in the report dialog (two boxes
// side by side) and the stock card (its period's row between the item's facts and the grid): a
// text refused in End and a moment later one in Start, and a 200-character text refused in the
// stock card's From box, pasted by the middle button. Every window of words on the screen reads
// whole as it renders itself, lies over no control nor over another's words, and stands within
// reach of its box.
TEST(DateBoxOnScreen, RefusalsWordsStandApartAndNearTheirBox)
{
    const QString longText = QString("ABCDEFGHIJ").repeated(20);
    const struct {
        const char* layout;
        QString selected;
        QStringList boxes; // pasted into, in turn
    } cases[] = {
        {"dialog", "hello", {"dtpEndDate", "dtpStartDate"}},
        {"dialog", "hello", {"dtpStartDate", "dtpEndDate"}},
        {"card", longText, {"dtpStartDate"}},
        {"card", QString(200, 'W'), {"dtpStartDate"}},
        {"card", "01/01/1700", {"dtpStartDate"}},
        {"card", "hello", {"dtpEndDate", "dtpStartDate"}},
    };
    constexpr int kReach = 100; // pixels between the words and their box, at most, off its line
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + ", pasted into " + c.boxes.join(" then ").toStdString());
        RunningDesk run;
        ASSERT_TRUE(run.start(c.layout, c.selected));
        for (const QString& box : c.boxes) {
            const QRect at = run.controls[box];
            run.x.clickOnScreen(at.left() + 12, at.center().y(), 2);
            QThread::msleep(1000);
        }
        const QImage screen = run.x.screenshot();
        run.desk.write("report\n");
        QHash<QString, QRect> shown; // the box whose words are shown, and where they are
        for (const auto& [name, box] : {std::pair{QString("words"), QString("dtpStartDate")}, std::pair{QString("otherwords"), QString("dtpEndDate")}}) {
            const QStringList words = told(run.desk, name).split(' ');
            if (words.size() < 5)
                continue;
            const QRect at(words[0].toInt(), words[1].toInt(), words[2].toInt(), words[3].toInt());
            shown[box] = at;
            SCOPED_TRACE(box.toStdString() + ": " + words.mid(4).join(' ').toStdString());
            for (auto control = run.controls.cbegin(); control != run.controls.cend(); ++control)
                EXPECT_FALSE(at.intersects(*control)) << "the words over " << control.key().toStdString();
            const QRect own = run.controls[box];
            const int apart = std::max({0, at.left() - own.right(), own.left() - at.right()})
                + std::max({0, at.top() - own.bottom(), own.top() - at.bottom()});
            // Beside the box on its line, or near it.
            const bool onItsLine = at.top() <= own.bottom() && at.bottom() >= own.top();
            EXPECT_TRUE(onItsLine || apart <= kReach) << "words at " << at.x() << "," << at.y() << ", box at " << own.x() << "," << own.y();
            const QImage picture = QImage(run.folder.filePath(name + ".png")).convertToFormat(QImage::Format_RGB32);
            EXPECT_EQ(screen.copy(at), picture) << "the words' own picture on the screen";
        }
        EXPECT_TRUE(shown.contains(c.boxes.back())) << "the last refusal's words are shown";
        if (shown.size() == 2)
            EXPECT_FALSE(shown["dtpStartDate"].intersects(shown["dtpEndDate"])) << "the words over each other";
        if (const QString shots = qEnvironmentVariable("DALVO_SCREENSHOTS"); !shots.isEmpty())
            screen.save(QDir(shots).filePath(QString("date-words-%1-%2.png").arg(c.layout).arg(&c - cases)));
    }
}

} // namespace
