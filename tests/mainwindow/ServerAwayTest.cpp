// The main window while the database server is away and a save's answer is awaited: it never
// opens a box by itself, and it closes at once, naming what is awaited.
#include "MainWindowFixture.h"
#include "db/Connection.h"
#include "platform/ModalDisplay.h"
#include "support/PrivateServer.h"
#include <QStatusBar>
#include <gtest/gtest.h>

namespace {

class MainWindowServerAway : public testsupport::PrivateServerFixture<testsupport::MainWindowFixture> {
protected:
    void TearDown() override
    {
        db::setReconnectListener({});
        PrivateServerFixture::TearDown();
    }
    // Each round of reconnect tries, and whether it was one try alone.
    struct Rounds {
        int rounds = 0;
        int withPauses = 0;
    };
    void countRounds()
    {
        db::setReconnectListener([this](const QString& text, bool settled) {
            if (settled)
                ++tried.rounds;
            else if (text.contains("try 1 of"))
                ++tried.withPauses;
        });
    }
    Rounds tried;
};

// A save whose COMMIT the server did not confirm, the server gone since and still away. The list
// is read again as the window that kept the entry closes, and the main window is activated again
// and again (on a screen, every box that closes activates it): no box comes, the status bar says
// that the server cannot be reached, and each tries the server once, without the pauses of a
// clerk's action. The close question then comes before
// anything is asked of the server, naming the entry and where its answer will be told.
TEST_F(MainWindowServerAway, ActivationsOpenNoBoxAndTheCloseQuestionNamesTheAwaitedEntryAtOnce)
{
    if (IsSkipped())
        return;
    conn().setReconnectTries(3, 200);
    open();
    QString cut;
    {
        testsupport::CommitCut commit(privateServer(), conn(), false);
        try {
            conn().noteEntry(0, "1001", "the charges of DELA CRUZ, JUAN");
            db::Transaction t(conn());
            conn().execute("INSERT INTO tbInvStockCard (RefNum, ItemID, IDNum, Quantity, Remarks) VALUES ('C1', 'ITM1', "
                           "'1001', 1, 'cut')");
            t.commit();
        } catch (const platform::AppError& e) {
            cut = e.description();
        }
    }
    ASSERT_EQ(cut, db::kUnconfirmedText);
    ASSERT_TRUE(prompts->shown.isEmpty()) << qPrintable(prompts->texts().join(" | "));
    countRounds();
    // The list is read again once the window that kept the entry has closed, and at the next
    // activation.
    window->refreshAfterWindow();
    EXPECT_TRUE(prompts->shown.isEmpty()) << qPrintable(prompts->texts().join(" | "));
    EXPECT_TRUE(mdlMain::RefreshListOnActivate);
    EXPECT_EQ(tried.rounds, 1);
    tried = {};
    for (int activation = 1; activation <= 3; ++activation) {
        SCOPED_TRACE(activation);
        window->Form_Activate();
        EXPECT_TRUE(prompts->shown.isEmpty()) << qPrintable(prompts->texts().join(" | "));
        EXPECT_EQ(window->statusBar()->currentMessage().toStdString(), db::kServerAwayText.toStdString());
        EXPECT_EQ(tried.rounds, activation) << "one round of tries";
        EXPECT_EQ(tried.withPauses, 0) << "one try, without pauses";
    }

    const int before = tried.rounds;
    prompts->answer(platform::BoxAnswer::No);
    EXPECT_FALSE(window->close());
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(prompts->last().text.toStdString(),
              "The database server has not yet answered whether this was saved: the charges of DELA CRUZ, JUAN. The "
              "answer is kept on this workstation and told at the next sign-in here.\n\nAre you sure to close this "
              "program?");
    EXPECT_EQ(tried.rounds, before) << "nothing asked of the server before the question";
    prompts->answer(platform::BoxAnswer::Yes);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(programEnds, 1);
    EXPECT_EQ(tried.rounds, before) << "nor after it";
}

// With the server away, a work window that reads what it needs as it loads says so and does not
// open; once the server is back it opens.
TEST_F(MainWindowServerAway, AWindowThatCannotLoadWhatItNeedsSaysSoAndStaysClosed)
{
    if (IsSkipped())
        return;
    rights(mdlMain::CurrentUserID, true);
    open();
    conn().setReconnectTries(1, 10);
    const std::pair<const char*, const char*> windows[] = {
        {"mnuEmployeesMeds", "frmEmployee"}, {"mnuManualInPatient", "frmEntry"}, {"mnuAssessment", "frmCashEntry"}};
    QStringList opened;
    for (const auto& [item, name] : windows)
        platform::setModalHandler(name, [&opened](QDialog& d) {
            opened << d.objectName();
            return 0;
        });

    privateServer().stopImmediately();
    for (const auto& [item, name] : windows) {
        SCOPED_TRACE(item);
        prompts->shown.clear();
        opened.clear();
        prompts->answer(platform::BoxAnswer::Ok);
        window->menuItem(item)->trigger();
        EXPECT_EQ(prompts->texts(),
                  QStringList{db::kServerAwayText + " The window was not opened; please try again in a moment."});
        EXPECT_EQ(prompts->last().icon, platform::BoxIcon::Exclamation);
        EXPECT_TRUE(opened.isEmpty());
    }

    privateServer().start();
    for (const auto& [item, name] : windows) {
        SCOPED_TRACE(item);
        prompts->shown.clear();
        opened.clear();
        window->menuItem(item)->trigger();
        EXPECT_TRUE(prompts->shown.isEmpty()) << qPrintable(prompts->texts().join(" | "));
        EXPECT_EQ(opened, QStringList{name});
    }
}

} // namespace
