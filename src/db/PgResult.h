#pragma once
#include <QVariant>

struct pg_result;
class QSqlQuery;

namespace db::pg {

// A value of a result's row, as RowRead::value gives it: the one reading of a server's value,
// whichever way its row came.
QVariant valueAt(const ::pg_result* result, int row, int field);
// The result the driver holds for a query's current row, or none.
const ::pg_result* resultOf(const QSqlQuery& q);

} // namespace db::pg
