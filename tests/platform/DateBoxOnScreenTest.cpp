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

// "229" typed into the first box's month, then the box left by Tab or by a click into the box
// under it, in a window with room beside the boxes and in one without: three seconds later the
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
        testsupport::XServer x;
        ASSERT_TRUE(x.started()) << "Xvfb (scripts/setup.sh installs it)";
        QTemporaryDir folder;
        QProcess desk;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", x.display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        desk.setProcessEnvironment(env);
        desk.start(DALVO_DATE_DESK, {folder.path(), c.layout});
        ASSERT_TRUE(desk.waitForStarted());
        QHash<QString, QRect> controls;
        for (int i = 0; i < 3; ++i) {
            const QStringList at = told(desk, "control").split(' ');
            ASSERT_EQ(at.size(), 5) << desk.readAllStandardError().toStdString();
            controls[at[0]] = QRect(at[1].toInt(), at[2].toInt(), at[3].toInt(), at[4].toInt());
        }
        const QStringList ready = told(desk, "ready").split(' ');
        ASSERT_EQ(ready.size(), 3) << desk.readAllStandardError().toStdString();
        const uint32_t window = ready[0].toUInt();
        const int atX = ready[1].toInt();
        const int atY = ready[2].toInt();
        for (const uint32_t key : {'2', '2', '9'})
            x.typeKey(window, key);
        QThread::msleep(300);
        if (QByteArray(c.leave) == "tab") {
            x.typeKey(window, 0xff09); // XK_Tab
        } else {
            x.clickOnScreen(atX, atY);
            EXPECT_EQ(told(desk, "pressed").toStdString(), "dtpEndDate");
        }
        QThread::msleep(3000);
        const QImage screen = x.screenshot();
        x.clickOnScreen(atX, atY);
        EXPECT_EQ(told(desk, "pressed").toStdString(), "dtpEndDate") << "a click on the box under the first, the words shown";
        desk.write("report\n");
        const QStringList words = told(desk, "words").split(' ');
        if (QByteArray(c.layout) == "narrow" && words.size() >= 5) {
            x.clickOnScreen(words[0].toInt() + words[2].toInt() / 2, words[1].toInt() + words[3].toInt() / 2);
            EXPECT_EQ(told(desk, "pressed").toStdString(), "cmdBeside") << "a click on the words";
        }
        desk.closeWriteChannel();
        desk.waitForFinished();
        if (const QString shots = qEnvironmentVariable("DALVO_SCREENSHOTS"); !shots.isEmpty())
            screen.save(QDir(shots).filePath(QString("date-words-%1-%2.png").arg(c.layout, c.leave)));

        ASSERT_GE(words.size(), 5) << "the words are shown: " << words.join(' ').toStdString();
        EXPECT_EQ(words.mid(4).join(' '), "02/29/2026 is not a date.");
        const QRect at(words[0].toInt(), words[1].toInt(), words[2].toInt(), words[3].toInt());
        for (auto control = controls.cbegin(); control != controls.cend(); ++control)
            EXPECT_FALSE(at.intersects(*control)) << "the words over " << control.key().toStdString();
        const QImage own = QImage(folder.filePath("words.png")).convertToFormat(QImage::Format_RGB32);
        const QImage seen = screen.copy(at);
        ASSERT_EQ(seen.size(), own.size());
        qint64 same = 0;
        for (int y = 0; y < own.height(); ++y)
            for (int px = 0; px < own.width(); ++px)
                same += own.pixel(px, y) == seen.pixel(px, y);
        EXPECT_EQ(same, qint64(own.width()) * own.height()) << "the words' own picture on the screen";
    }
}

} // namespace
