#pragma once
// How a statement's failure is told, alike on both engines (db::Connection's own use).
#include "platform/AppError.h"
#include <QString>

namespace db {

// A lock wait that ran out is for the clerk to try again. Any other refusal within a transaction
// (`work`: what the transaction does; null outside one) is not the clerk's to mend, whichever
// statement met it (a CHECK, a trigger, a time limit, a full disk, a right missing, a table that
// differs from this program's): told as the server's refusal of that work, the server's own words
// and code (`code`) going to the desk's log. Outside a transaction the failure keeps its words.
// `noChanges`: what a refusal for a session that takes no changes says of what holds it
// (takesNoChangesReason; kTakesNoChangesReason when empty).
platform::AppError statementFailure(const QString& code, const QString& text, bool busy, const QString* work,
                                    const QString& noChanges = {});

// Whether a statement's failure (`code`) says that the session takes no changes: the database or
// the login made read-only, or a standby's copy.
bool takesNoChanges(const QString& code);

// What a refusal of a session that takes no changes says, by what made it so (`source`: "standby",
// or where the server took its default_transaction_read_only from): the login's or the server's
// own setting is named; anything else keeps kTakesNoChangesReason. `database` and `login` as SQL
// quotes them.
QString takesNoChangesReason(const QString& source, const QString& database, const QString& login);

} // namespace db
