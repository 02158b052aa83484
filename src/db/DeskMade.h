#pragma once
#include <QString>

namespace db::pg {
// What the check compares the server with, bound as its $1 and $2: the desk's functions as its
// set-up makes them, read from helperScript (a JSON array of name, argument types, body,
// language, result, volatility, parallel safety, security, strictness and settings), and the
// desk's tables with the schemas they stand in, read from the schema files.
QString deskRoutines();
QString deskTables();
// The statement that makes a desk function again as the set-up makes it, on one line, by the key
// the check names it with (name(argument types)); empty for one the set-up does not make.
QString deskRoutineStatement(const QString& key);
} // namespace db::pg
