#pragma once
#include "db/Connection.h"

namespace testsupport {

// The stock card belongs to the drug component's area; until its table is part of the
// schema, tests that read it create the columns they use.
void ensureStockCardTable(db::Connection& c);

} // namespace testsupport
