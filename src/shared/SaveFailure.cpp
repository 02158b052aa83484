#include "shared/SaveFailure.h"
#include "db/Connection.h"
#include "platform/AppError.h"
#include "platform/Prompter.h"

namespace savefailure {
namespace {
// A save the server could not confirm: it may be posted already.
bool g_unconfirmed = false;
}

void tell(const platform::AppError& e, const QString& kept)
{
    using platform::BoxIcon;
    switch (db::failureOf(e.description())) {
    case db::Failure::ServerAway:
        platform::msgBox(db::kServerAwayText + " " + kept, BoxIcon::Critical);
        return;
    case db::Failure::ConnectionLost:
        platform::msgBox(db::kConnectionLostText + " " + kept, BoxIcon::Critical);
        return;
    case db::Failure::Unconfirmed:
        g_unconfirmed = true;
        platform::msgBox(db::kUnconfirmedText +
                             " The posted list shows whether it went through. The entry is kept: please look there "
                             "before you save it again.",
                         BoxIcon::Exclamation);
        return;
    case db::Failure::Statement:
        break;
    }
    platform::msgBox(e.description() + "\n\n" + kept, BoxIcon::Critical);
}

bool mayRepeat()
{
    if (!g_unconfirmed)
        return true;
    if (platform::msgBox("The database server did not confirm the last save. If the posted list shows it, saving "
                         "again posts it twice.\n\nSave anyway?",
                         platform::BoxIcon::Question, platform::BoxButtons::YesNo) != platform::BoxAnswer::Yes)
        return false;
    g_unconfirmed = false;
    return true;
}

void reset() { g_unconfirmed = false; }

} // namespace savefailure
