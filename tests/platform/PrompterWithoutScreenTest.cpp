// A desk without a screen (a program under a QCoreApplication, such as a bench's worker) is
// told its boxes on the error output: it never makes a window, which would end it.
#include <QProcess>
#include <gtest/gtest.h>

TEST(PrompterWithoutScreen, ABoxIsWrittenOutAndAnsweredAsClosedWithoutAChoice)
{
    QProcess child;
    child.start(QStringLiteral(DALVO_PROMPTER_CHILD), {});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString err = QString::fromUtf8(child.readAllStandardError());
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << qPrintable(err);
    EXPECT_EQ(child.exitCode(), 0) << qPrintable(err);
    EXPECT_EQ(QString::fromUtf8(child.readAllStandardOutput()).toStdString(), "Ok No none\n");
    EXPECT_TRUE(err.contains("Dalvo Vuzerevoze: The earlier save went through: it is saved.\n")) << qPrintable(err);
    EXPECT_TRUE(err.contains("MESSAGE!: Are you sure to close this program?\n")) << qPrintable(err);
    EXPECT_TRUE(err.contains("RevokeCash: Enter reason for revoking.\n")) << qPrintable(err);
}
