#include "db/Connection.h"
#include "platform/AppError.h"
#include "platform/ProgramEnd.h"
#include "support/ScriptedPrompter.h"
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A window's handler that meets the server away or the connection lost tells the clerk so and
// the desk goes on; any other failure still ends the program with the "Application Error" box.
TEST(ServerAwayGuard, AHandlerMeetingTheServerAwayGoesOn)
{
    const struct {
        QString description;
        int ends;
        QString shown;
    } cases[] = {
        {db::kServerAwayText + "\nin prjDalvoRuzoderodu.clsDrug.Load at line 100", 0,
         "The database server cannot be reached. Please try again in a moment."},
        {db::kConnectionLostText + "\nin prjDalvoRuzoderodu.clsDrug.Load at line 100", 0,
         "The connection to the database server was lost. Please try again in a moment."},
        {"Invalid object name 'tbX'.", 1,
         "Invalid object name 'tbX'.\nin prjDalvoRuzoderodu.frmEntry.Form_Load at line 102"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description.toStdString());
        testsupport::ScriptedPrompter prompts;
        prompts.answer(BoxAnswer::Ok);
        int ends = 0;
        setProgramEndHandler([&](int) { ++ends; });
        const bool ok = handlerGuard("frmEntry", "Form_Load", [&](Line& line) {
            line = 102;
            throw AppError(kReraisedNumber, "prjDalvoRuzoderodu.clsDrug.Load", c.description);
        });
        setProgramEndHandler({});
        EXPECT_FALSE(ok);
        EXPECT_EQ(ends, c.ends);
        ASSERT_EQ(prompts.shown.size(), 1);
        EXPECT_EQ(prompts.last().text, c.shown);
    }
}

} // namespace

namespace {

// A failure the driver met on the line itself carries no server code, and may come before the
// connection's state turns bad ("server closed the connection unexpectedly"): it is a lost
// connection, told in the desk's words, never the statement's own failure in the driver's.
TEST(ServerAwayGuard, AnErrorWithoutAServerCodeIsALostConnection)
{
    const struct {
        const char* text;
        const char* code;
        bool lost;
    } cases[] = {
        {"server closed the connection unexpectedly", "", true},
        {"terminating connection due to administrator command", "57P01", true},
        {"could not receive data from server", "08006", true},
        {"duplicate key value violates unique constraint", "23505", false},
        {"canceling statement due to lock timeout", "55P03", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QSqlError e(QString(), QString::fromLatin1(c.text), QSqlError::StatementError, QString::fromLatin1(c.code));
        EXPECT_EQ(db::pg::isConnectionFailure(e), c.lost);
    }
}

} // namespace
