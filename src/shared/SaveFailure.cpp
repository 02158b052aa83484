#include "shared/SaveFailure.h"
#include "app/Globals.h"
#include "components/Session.h"
#include "db/Connection.h"
#include "platform/AppError.h"
#include "platform/Prompter.h"
#include <QHash>

namespace savefailure {
namespace {
// The entries of the windows now open, by serial: a serial is never given out twice, so a
// window closed since is not mistaken for another.
QHash<quint64, KeptEntry*>& entries()
{
    static QHash<quint64, KeptEntry*> open;
    return open;
}
quint64 g_lastSerial = 0;

// A save the server confirmed after the desk had said it could not: told, and the window that
// kept its entry cleared as after its own save while it still holds that entry. Answers
// whether it was cleared.
bool settle(const db::UnconfirmedSave& save)
{
    const QString what = save.document.isEmpty() ? QStringLiteral("it is saved")
                                                 : save.document + " is saved, and " + save.where + " shows it";
    platform::msgBox("The earlier save went through: " + what + ". It was not saved again.",
                     platform::BoxIcon::Information);
    KeptEntry* entry = entries().value(save.entry);
    if (!entry || entry->subject() != save.subject)
        return false;
    entry->saved(save.number);
    return true;
}

const bool g_settledTold = [] {
    db::setSettledListener([](const db::UnconfirmedSave& save) { settle(save); });
    return true;
}();
}

KeptEntry::KeptEntry(Subject subject, Saved saved)
    : m_subject(std::move(subject))
    , m_saved(std::move(saved))
    , m_serial(++g_lastSerial)
{
    entries().insert(m_serial, this);
}

KeptEntry::~KeptEntry() { entries().remove(m_serial); }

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
                             " The desk asks the server again at your next action and before the next save, and "
                             "tells you whether it went through. The entry is kept meanwhile.",
                         BoxIcon::Exclamation);
        return;
    case db::Failure::Statement:
        break;
    }
    platform::msgBox(e.description() + "\n\n" + kept, BoxIcon::Critical);
}

namespace {
bool connected() { return mdlMain::SessionUser && mdlMain::SessionUser->hasConnection(); }
}

bool mayRepeat(KeptEntry* entry)
{
    if (!settleFirst(entry))
        return false;
    if (entry && connected())
        mdlMain::conn().noteEntry(entry->serial(), entry->subject());
    return true;
}

bool settleFirst(KeptEntry* entry)
{
    // Without a connection the save itself tells the clerk.
    if (!connected())
        return true;
    db::Connection& c = mdlMain::conn();
    db::UnconfirmedSave earlier;
    switch (c.settleUnconfirmedSave(&earlier)) {
    case db::Settled::Nothing:
    case db::Settled::Aborted:
        break;
    case db::Settled::Committed: {
        const bool cleared = settle(earlier);
        // This entry was that save's: it is cleared, not saved again. A save that names no
        // entry, after one that named none, may be the same: it posts nothing either.
        if (entry ? cleared && entry->serial() == earlier.entry : earlier.entry == 0)
            return false;
        break;
    }
    case db::Settled::Away:
        platform::msgBox(db::kServerAwayText + " " + kEntryKept, platform::BoxIcon::Critical);
        return false;
    case db::Settled::Unknown:
        platform::msgBox("The database server cannot tell yet whether the earlier save went through. " + kEntryKept,
                         platform::BoxIcon::Exclamation);
        return false;
    }
    return true;
}

} // namespace savefailure
