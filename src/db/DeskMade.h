#pragma once
#include <QString>

namespace db::pg {
// What the check compares the server with, bound as its $1: the desk's functions as its set-up
// makes them, read from helperScript (a JSON array of name, argument types, body, language,
// result, volatility, parallel safety, security, strictness and settings).
QString deskRoutines();
// The statement that makes a desk function again as the set-up makes it, on one line, by the key
// the check names it with (name(argument types)); empty for one the set-up does not make.
QString deskRoutineStatement(const QString& key);
} // namespace db::pg
