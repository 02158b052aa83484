/*
 * Fills a grid from a record set and gives amounts their shared text form. showRows sizes the grid
 * first, then writes the header and format of each field, then the values one row lower.
 */
#include "returns/GridRows.h"
#include "db/Recordset.h"
#include "platform/FlexGrid.h"
#include "shared/Numbers.h"

namespace returns {

void showRows(platform::FlexGrid& grid, const db::Recordset& rows, int columns)
{
    const int fields = rows.fieldCount();
    grid.setCols(std::max(fields, columns));
    // Cutting back to the header first drops the rows of the list shown before.
    grid.setRows(1);
    // Zero records give two rows, header and one empty line; three records give four.
    grid.setRows(1 + std::max(1, rows.recordCount()));
    for (int c = 0; c < fields; ++c) {
        grid.setTextMatrix(0, c, rows.fields().at(c));
        const QString field = rows.fields().at(c);
        const bool money = field.compare("Amount", Qt::CaseInsensitive) == 0 || field.compare("UnitPrice", Qt::CaseInsensitive) == 0;
        grid.setColFormat(c, money ? platform::FlexGrid::ColFormat(numbers::moneyText) : nullptr);
    }
    for (int r = 0; r < rows.recordCount(); ++r)
        for (int c = 0; c < fields; ++c) {
            const QVariant v = rows.at(r, c);
            const bool number
                = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong;
            grid.setTextMatrix(r + 1, c, number ? numbers::plain(v.toDouble()) : v.toString());
        }
}

QString amountText(double amount) { return numbers::money(amount); }

} // namespace returns
