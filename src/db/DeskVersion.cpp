/*
 * Compares the version recorded in a database with this desk's own and words the refusal for an
 * older desk. olderDeskText() does not compare anything itself, so its text is true only after
 * laterThanThis() has said yes.
 */
#include "db/DeskVersion.h"
#include <QVersionNumber>

namespace db::deskversion {

QString current() { return QStringLiteral(DALVO_VERSION); }

bool laterThanThis(const QString& recorded)
{
    const QVersionNumber theirs = QVersionNumber::fromString(recorded.trimmed());
    // Versions compare number by number, so 1.10.0 is later than 1.9.0. An empty record, or one
    // that does not start with a number, counts as not later.
    return !theirs.isNull() && QVersionNumber::compare(theirs, QVersionNumber::fromString(current())) > 0;
}

QString olderDeskText(const QString& recorded)
{
    const QString theirs = recorded.trimmed();
    return "This database was brought up to date by version " + theirs + " of the desk, and this desk is version " +
           current() + ", an older one that would set it back: it does not work on this database and has saved "
           "nothing there. Please have version " + theirs + " (or a later one) of the desk installed on this "
           "workstation, as on every workstation of this hospital, then sign in again.";
}

} // namespace db::deskversion
