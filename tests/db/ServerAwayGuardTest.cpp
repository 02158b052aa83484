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
