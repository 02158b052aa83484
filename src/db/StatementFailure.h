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
platform::AppError statementFailure(const QString& code, const QString& text, bool busy, const QString* work);

// Whether a statement's failure (`code`) says that the session takes no changes: the database or
// the login made read-only, or a standby's copy.
bool takesNoChanges(const QString& code);

} // namespace db
