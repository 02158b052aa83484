/*
 * Shows message boxes under the program title, reads numbers out of text, asks the database server
 * for the time and does common work on grids. Numbers are read through the numbers helpers, either
 * testing the text first or taking the number at its start. The grid routines work on the text of
 * the cells, and ShowRecordset puts the field names in row 0, above the data.
 */
#include "shared/mdlMain.h"
#include "db/Connection.h"
#include "db/ServerFunctions.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "shared/Numbers.h"
#include <QApplication>
#include <QPalette>
#include <algorithm>
#include <cmath>

using platform::BoxButtons;
using platform::BoxIcon;

namespace mdlMain {

void InfoBox(const QString& prompt)
{
    platform::msgBox(prompt, BoxIcon::Information, BoxButtons::Ok, platform::kProgramTitle);
}

void ErrorBox(const QString& text)
{
    platform::msgBox("An error has occured. Please contact IT Personnel for assistance. \n" + text, BoxIcon::Critical,
                     BoxButtons::Ok, platform::kProgramTitle);
}

bool HasFraction(const QString& text)
{
    // The sign does not matter: -2.5 truncates to -2 and leaves -0.5, which is not zero. Text that
    // raises an AppError shows its message and gives false, the same answer as a whole number.
    try {
        const double x = numbers::numberAtStart(text);
        return x - std::trunc(x) != 0.0;
    } catch (const platform::AppError& e) {
        platform::msgBox(e.description(), BoxIcon::None, BoxButtons::Ok, platform::kProgramTitle);
        return false;
    }
}

double ValD(const QString& text)
{
    double v = 0;
    return numbers::isRegionalNumber(text, &v) ? v : 0.0;
}

QVariant NullToDefault(const QVariant& value, const QVariant& defaultValue)
{
    return value.isNull() || !value.isValid() ? defaultValue : value;
}

QDateTime ServerNow()
{
    db::Recordset rs = conn().query("SELECT GETDATE() AS date");
    // With no row back, the workstation's own clock stands in for the server's.
    if (rs.isEmpty())
        return QDateTime::currentDateTime();
    return db::fromDbDateTime(rs.value("date"));
}

QString GetServerDateTime()
{
    db::Recordset rs = conn().query("Select getdate() as date ");
    const QDateTime dt = rs.isEmpty() ? QDateTime::currentDateTime() : db::fromDbDateTime(rs.value("Date"));
    return numbers::regional().toString(dt, QLocale::ShortFormat);
}

bool IsGridColumnWhole(const platform::FlexGrid& grid, short column)
{
    // A grid with only its header row counts as whole. Unlike in HasFraction, an AppError goes out
    // to the caller.
    for (int r = 1; r < grid.Rows(); ++r) {
        const double x = numbers::numberAtStart(grid.TextMatrix(r, column));
        if (x != std::trunc(x))
            return false;
    }
    return true;
}

void HighlightGridRow(platform::FlexGrid& grid, bool flag)
{
    if (grid.Rows() < 1)
        return;
    const QPalette pal = QApplication::palette();
    grid.setCellBackColor(flag ? platform::FlexGrid::fromBgr(0x8080FF) : pal.color(QPalette::Base));
    grid.setCellForeColor(pal.color(QPalette::Text));
}

void ShowRecordset(platform::FlexGrid& grid, const db::Recordset& rows, int columns)
{
    // A recordset with fewer fields than asked for fills only the columns it has, which keeps the
    // field index in range.
    const int shown = std::min(columns, rows.fieldCount());
    grid.setRows(rows.recordCount() + 1);
    for (int c = 0; c < shown; ++c)
        grid.setTextMatrix(0, c, rows.fields().at(c));
    for (int r = 0; r < rows.recordCount(); ++r)
        for (int c = 0; c < shown; ++c)
            grid.setTextMatrix(r + 1, c, rows.at(r, c).toString());
}

double SumGridColumn(const platform::FlexGrid& grid, int column, int firstRow)
{
    double sum = 0;
    for (int r = firstRow; r < grid.Rows(); ++r) {
        const QString t = grid.TextMatrix(r, column);
        if (numbers::isRegionalNumber(t))
            sum += numbers::numberAtStart(t);
    }
    return sum;
}

bool IsDuplicateInGridColumn(const platform::FlexGrid& grid, int column, const QString& text, int firstRow)
{
    const QString wanted = text.trimmed();
    for (int r = firstRow; r < grid.Rows(); ++r) {
        // The grid's current row is left out, so an entry standing there is not found as its own
        // duplicate.
        if (r == grid.Row())
            continue;
        if (grid.TextMatrix(r, column).trimmed() == wanted)
            return true;
    }
    return false;
}

} // namespace mdlMain
