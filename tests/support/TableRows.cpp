/*
 * Builds an INSERT with one mark per value, filled in step so positions match: columns A and B
 * give "(A, B) VALUES (?, ?)".
 */
#include "support/TableRows.h"
#include <QStringList>

namespace testsupport {

void insertRow(db::Connection& c, const QString& table, std::initializer_list<std::pair<QString, QVariant>> values)
{
    QStringList columns, marks;
    db::Params params;
    for (const auto& [column, value] : values) {
        columns << column;
        marks << "?";
        params << value;
    }
    c.execute("INSERT INTO " + table + " (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")", params);
}

} // namespace testsupport
