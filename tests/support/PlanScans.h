#pragma once
// Plans that read a whole table of the hospital's history, from the engine's own explainer,
// for the very statements the desk runs.
#include "db/Connection.h"
#include <QStringList>
#include <QVariantList>
#include <memory>

namespace testsupport {

struct Statement {
    QString sql;
    QVariantList values;
};

// SQLite: a "SCAN" of a big table (also of a whole index) or an automatic index built over it.
QStringList sqliteWholeScans(db::Connection& c, const Statement& s);
// PostgreSQL: a test database holds a few rows, so the server would rightly read whole tables
// and hash them. With whole-table methods priced out (openPriced) and the plan made for any
// value, a plan still reads a whole table only when no index can serve the statement: a
// sequential scan of a big table, or a whole scan of a full index on one.
QStringList pgWholeScans(db::Connection& c, const Statement& s);
// The same for the plan the server makes of the statement for its own values, every method
// priced as the server prices it: with no figures of the tables yet (right after a restore) its
// guesses, not the rows, decide.
QStringList pgWholeScansForValues(db::Connection& c, const Statement& s);
// Whether a statement that keeps a page of rows sorts every row its range holds to find them,
// where the order's index would give the page in order.
bool sortsBeforeItsLimit(db::Connection& c, const Statement& s);
// A connection whose server prices whole-table methods out (see pgWholeScans).
std::unique_ptr<db::Connection> openPriced();

} // namespace testsupport
