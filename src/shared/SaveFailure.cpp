#include "shared/SaveFailure.h"
#include "app/Globals.h"
#include "components/Session.h"
#include "db/Connection.h"
#include "platform/AppError.h"
#include "platform/Prompter.h"

namespace savefailure {
namespace {
// A save the server confirmed after the desk had said it could not: told at the next action,
// and again at the next save, which posts nothing.
void tellEarlierSave(const db::UnconfirmedSave& save)
{
    const QString what = save.document.isEmpty() ? QStringLiteral("it is saved")
                                                 : save.document + " is saved, and " + save.where + " shows it";
    platform::msgBox("The earlier save went through: " + what + ". It was not saved again.",
                     platform::BoxIcon::Information);
}

const bool g_settledTold = [] {
    db::setSettledListener(tellEarlierSave);
    return true;
}();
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
    // Without a connection the save itself tells the clerk.
    if (!mdlMain::SessionUser || !mdlMain::SessionUser->hasConnection())
        return true;
    db::Connection& c = mdlMain::conn();
    db::UnconfirmedSave earlier;
    switch (c.settleUnconfirmedSave(&earlier)) {
    case db::Settled::Nothing:
    case db::Settled::Aborted:
        return true;
    case db::Settled::Committed:
        tellEarlierSave(earlier);
        return false;
    case db::Settled::Unknown:
        break;
    }
    if (platform::msgBox("The database server did not confirm the last save. If the posted list shows it, saving "
                         "again posts it twice.\n\nSave anyway?",
                         platform::BoxIcon::Question, platform::BoxButtons::YesNo) != platform::BoxAnswer::Yes)
        return false;
    c.forgetUnconfirmedSave();
    return true;
}

} // namespace savefailure
