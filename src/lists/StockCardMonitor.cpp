/*
 * Supplies the stock card window with its data: SQL look-ups for locations and the item header, a
 * table model for the movements, and the values for its reports. The model holds a page reader and
 * the rows read so far; list() starts both, the view pulls further pages through canFetchMore()
 * and fetchMore(), and clear() drops both. Cell texts are formatted in text(), which data() calls.
 * Report values are matched to parameter fields by position, so their order matters throughout.
 */
#include "lists/StockCardMonitor.h"
#include "app/Globals.h"
#include "db/Connection.h"
#include "printing/ReportFiles.h"
#include "reportengine/Report.h"
#include "shared/Numbers.h"
#include <cmath>

namespace lists {

db::Recordset stockCardLocations()
{
    // A location is left out by the flags only when both are set, as a null flag counts as 0. The
    // IS NULL test is needed because NOT Status = 'I' is itself null for a null status and would
    // drop the row.
    return mdlMain::conn().query(
        "SELECT Location, LocationID FROM tbInvLocation "
        "WHERE (COALESCE(isWarehouse, 0) = 0 OR COALESCE(isRuzoderoduArea, 0) = 0) "
        "AND (NOT Status = 'I' OR Status IS NULL) AND LocationID IN ('21', '136', '18', '160') ORDER BY Location");
}

std::optional<QString> locationName(const QString& locationId)
{
    const db::Recordset rs =
        mdlMain::conn().query("SELECT Location, LocationID FROM tbInvLocation WHERE LocationID = ?", {locationId});
    if (rs.isEmpty())
        return std::nullopt;
    return rs.text("Location");
}

// The id is overwritten in either case: a name that is not found empties it.
bool ValidateLocation(const QString& name, QString& locationId)
{
    const db::Recordset rs = mdlMain::conn().query("SELECT LocationID FROM tbInvLocation WHERE Location = ?", {name});
    locationId = rs.isEmpty() ? QString() : rs.text("LocationID");
    return !rs.isEmpty();
}

std::optional<StockHeader> stockHeader(const QString& locationId, const QString& itemCode, bool activeOnly)
{
    // The left join keeps an item that has no master row, unless activeOnly is set, since its null
    // b.ItemStatus then fails the test. The master's average cost goes before the location's, but
    // the location's packing goes before the master's.
    const db::Recordset rs = mdlMain::conn().query(
        QString("SELECT a.ItemID, COALESCE(b.ItemName, '') || ' ' || COALESCE(b.ItemDesc, '') AS ProdName, a.OnHand, "
                "COALESCE(b.AverageCost, a.AverageCost) AS AverageCost, COALESCE(a.Packing, b.Packing) AS Packing, "
                "a.LastInventoryCount, b.ListCost "
                "FROM tbInvent a LEFT JOIN tbInvMaster b ON a.ItemID = b.ItemID WHERE a.LocationID = ? AND a.ItemID = ? ") +
            (activeOnly ? "AND (a.ItemStatus = 0 AND b.ItemStatus = 0)" : ""),
        {locationId, itemCode});
    if (rs.isEmpty())
        return std::nullopt;
    // A null becomes an empty text, so a missing cost can be told from a cost of zero, which is
    // formatted as money.
    const auto text = [&](const char* f) { return rs.isNull(f) ? QString() : rs.value(f).toString(); };
    const auto money = [&](const char* f) { return rs.isNull(f) ? QString() : numbers::money(rs.number(f)); };
    return StockHeader{text("ItemID"), text("ProdName"), text("OnHand"), text("Packing"),
                       money("AverageCost"), text("LastInventoryCount"), money("ListCost")};
}

// 5 March 2024 gives "03/05/2024"; an invalid date gives an empty text.
QString mdy(const QDate& d) { return d.toString(u"MM/dd/yyyy"); }

StockCardModel::StockCardModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

const QStringList& StockCardModel::headings()
{
    // The positions are the column numbers text() formats by: 7 is Quantity, 9 to 11 are In, Out
    // and Balance, 12 and 13 Unit Cost and Amount. A column moved here must move there and in the
    // rows read.
    static const QStringList h{"Date          ",
                               "Account       ",
                               "Emp.#         ",
                               "ID #          ",
                               "Patient Name   ",
                               "Ref. #        ",
                               "Transaction Description     ",
                               "Quantity    ",
                               "Clerk       ",
                               "In",
                               "Out",
                               "Balance",
                               "Unit Cost",
                               "Amount",
                               "User                       ",
                               "RR #        ",
                               "Posting Date           "};
    return h;
}

// Reads the first page inside a model reset. If it is empty, clear() also drops the reader, so the
// view asks for no further pages.
bool StockCardModel::list(const db::StockCardPeriod& period)
{
    beginResetModel();
    m_pages = std::make_unique<db::StockCardPages>(mdlMain::conn(), period);
    m_rows = m_pages->next(kPage).rows();
    endResetModel();
    if (m_rows.isEmpty())
        clear();
    return rowCount() > 0;
}

void StockCardModel::clear()
{
    beginResetModel();
    m_pages.reset();
    m_rows.clear();
    endResetModel();
}

int StockCardModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int StockCardModel::columnCount(const QModelIndex& parent) const
{
    // Without rows there are no columns either, so an empty list shows no headings.
    return parent.isValid() || m_rows.isEmpty() ? 0 : int(headings().size());
}

QString StockCardModel::text(int row, int column) const
{
    // The column is checked against the row's own length, which may differ from the number of
    // headings.
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows[row].size())
        return QString();
    const QVariant& v = m_rows[row][column];
    // The figures: whole numbers plain, amounts to the cent.
    if (column >= 9 && column <= 13)
        return column >= 12 ? numbers::format(v.toDouble(), "#,##0.00") : numbers::plain(v.toDouble());
    // A null quantity stays blank, whereas a null in columns 9 to 13 is converted to 0 and shown
    // as a figure.
    if (column == 7)
        return v.isNull() ? QString() : numbers::plain(v.toDouble());
    return v.toString();
}

QVariant StockCardModel::data(const QModelIndex& index, int role) const
{
    // The tooltip of any cell is the text of column 0, the row's date.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return text(index.row(), role == Qt::ToolTipRole ? 0 : index.column());
    if (role == Qt::TextAlignmentRole && index.column() >= 7 && index.column() <= 13)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant StockCardModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role == Qt::DisplayRole && o == Qt::Horizontal && section >= 0 && section < headings().size())
        return headings()[section];
    return {};
}

bool StockCardModel::canFetchMore(const QModelIndex& parent) const
{
    // After clear() there is no reader, and the test of m_pages keeps atEnd() from being called on
    // null.
    return !parent.isValid() && m_pages && !m_pages->atEnd();
}

void StockCardModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    // Read before the insert is announced, because the view must be told the exact range: with 200
    // rows held and a page of 57, rows 200 to 256. An empty page has no valid range and returns
    // first.
    const db::Recordset page = m_pages->next(kPage);
    if (page.isEmpty())
        return;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size()) + page.recordCount() - 1);
    m_rows += page.rows();
    endInsertRows();
}

void PrepareReport(const QString& path, const QVariantList& values)
{
    // The previous report is let go before the next is opened, so if opening throws, CurrentReport
    // is left empty.
    mdlMain::CurrentReport.reset();
    mdlMain::CurrentReport = reportengine::Report::open(path);
    mdlMain::repointReportTables(*mdlMain::CurrentReport, "Inventory");
    int i = 0;
    for (reportengine::ParameterField& field : mdlMain::CurrentReport->parameterFields()) {
        // Values beyond the last field are ignored.
        if (i >= values.size())
            break;
        field.setCurrentValue(values[i++]);
    }
}

QVariantList summaryReportValues(const QStringList& values)
{
    QVariantList out;
    // Each value yields exactly one entry, changed or not, so positions are kept for the report
    // fields.
    for (int i = 0; i < values.size(); ++i) {
        const QString v = values[i];
        double x = 0;
        // Item codes are texts: "00123" is printed as it is.
        if (i == 1 || v.trimmed().isEmpty() || !numbers::isRegionalNumber(QString(v).remove(','), &x)) {
            out << v;
            continue;
        }
        // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
        const long long whole = std::llround(x);
        // 0 and 0.4 give an empty text, but -0.4 gives "0", because only figures that are not
        // negative are blanked.
        out << (whole == 0 && x >= 0 ? QString() : QString::number(whole));
    }
    return out;
}

} // namespace lists
