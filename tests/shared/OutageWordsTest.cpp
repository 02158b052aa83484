// A window's handler that meets the server away is told in the words of what the clerk is doing:
// a look-up, in a work window or not (a code typed, the window's next row), as the outage alone,
// never in a save's words; a transaction of a handler (a shift change) by what it was. A wait on
// another session's lock that ran out is told as busy, alike, and ends nothing either.
#include "db/Connection.h"
#include "platform/AppError.h"
#include "platform/ProgramEnd.h"
#include "shared/SaveFailure.h"
#include "support/ScriptedPrompter.h"
#include <gtest/gtest.h>
#include <memory>

namespace {
using namespace platform;

TEST(OutageWords, AHandlerMeetingAnOutageIsToldInTheWordsOfWhatTheClerkIsDoing)
{
    const QString where = QStringLiteral("\nin prjDalvoRuzoderodu.clsDrug.Load at line 100");
    const struct {
        const char* name;
        bool entryOpen; // a work window holds an entry
        QString description;
        QString shown;
        bool loading = false; // met while the window loads
    } cases[] = {
        {"a look-up in a work window, the server away", true, db::kServerAwayText + where,
         "The database server cannot be reached. Please try again in a moment."},
        {"a look-up in a work window, the connection lost", true, db::kConnectionLostText + where,
         "The connection to the database server was lost. Please try again in a moment."},
        {"outside a work window", false, db::kServerAwayText + where,
         "The database server cannot be reached. Please try again in a moment."},
        {"a shift change the server did not confirm", false, db::unconfirmedText("shift change") + where,
         "The database server did not confirm the shift change. The desk asks the server again at your next action, "
         "and tells you whether it went through."},
        {"a look-up meeting another session's lock", true, "The database is busy. Please try again." + where,
         "The database is busy. Please try again."},
        {"a window's load meeting another session's lock", false, "The database is busy. Please try again." + where,
         "The database is busy. The window was not opened; please try again in a moment.", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<savefailure::KeptEntry> entry;
        if (c.entryOpen)
            entry = std::make_unique<savefailure::KeptEntry>([] { return QStringLiteral("1001"); },
                                                             [](const QString&) {});
        testsupport::ScriptedPrompter prompts;
        prompts.allowUnscriptedOk();
        int ends = 0;
        setProgramEndHandler([&](int) { ++ends; });
        const auto handler = [&] {
            handlerGuard("frmCashEntry", "txtEntry_LostFocus", [&](Line& line) {
                line = 102;
                throw AppError(kReraisedNumber, "prjDalvoRuzoderodu.clsDrug.Load", c.description);
            });
        };
        if (c.loading)
            EXPECT_FALSE(windowLoads(handler));
        else
            handler();
        setProgramEndHandler({});
        EXPECT_EQ(ends, 0) << "the desk goes on";
        ASSERT_EQ(prompts.shown.size(), 1);
        EXPECT_EQ(prompts.last().text.toStdString(), c.shown.toStdString());
    }
}

} // namespace
