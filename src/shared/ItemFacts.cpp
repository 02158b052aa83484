/*
 * Reads one value per call with a fresh query and keeps no cache, so a change in the tables shows
 * at the next call. The location prices come from tbInvent, the other facts from tbInvMaster. Item
 * codes are passed as bound parameters. Routines that go through sharedRoutine set a step number
 * before each step, so an error can be tied to where it happened; the fixed prices and the barcode
 * look-up run without it.
 */
#include "shared/ItemFacts.h"
#include "db/Connection.h"
#include "platform/AppError.h"
#include "shared/Numbers.h"
#include "shared/mdlMain.h"

namespace mdlMain {
namespace {

// Money columns hold four decimals.
double money(const db::Recordset& rs, const QString& field) { return numbers::roundDecimal(rs.number(field), 4); }

// The item's row at the dispensing location, not whichever location comes first.
double fixedAtDispensingLocation(const QString& column, const QString& itemCode)
{
    // The column name is joined into the SQL text because a parameter cannot stand for a name.
    // Pass only names written in the code here, not input.
    db::Recordset rs = conn().query("SELECT COALESCE(" + column + ", 0) AS " + column +
                                        " FROM tbInvent WHERE ItemID = ? AND LocationID = ?",
                                    {itemCode, RuzoderoduLocationID});
    return rs.isEmpty() ? 0.0 : money(rs, column);
}

// One column of the item's master row, under the shared-routine error form.
template <class T, class Read>
T masterFact(const char* routine, const QString& sql, const QString& itemCode, T noRow, Read read)
{
    // Runs `sql` with the item code as its one parameter and hands the row to `read`. With no row,
    // `noRow` is returned and `read` is not called, so a reader may count on a current row.
    return platform::sharedRoutine("mdlMain", routine, [&](platform::Line& line) {
        line = 106;
        db::Recordset rs = conn().query(sql, {itemCode});
        line = 108;
        if (rs.isEmpty())
            return noRow;
        line = 110;
        return read(rs);
    });
}

} // namespace

double GetFixedCharge(const QString& itemCode) { return fixedAtDispensingLocation("FixedCharge", itemCode); }

double GetFixedPrice(const QString& itemCode) { return fixedAtDispensingLocation("FixedPrice", itemCode); }

double GetFixedEmpPrice(const QString& itemCode)
{
    db::Recordset rs = conn().query("SELECT COALESCE(FixedEmp, 0) AS FixedEmp FROM tbInvMaster WHERE ItemID = ?", {itemCode});
    // The employee price has no location: it stands once per item in the master table.
    return rs.isEmpty() ? 0.0 : money(rs, "FixedEmp");
}

short isMDRP(const QString& itemCode)
{
    // This routine opens without asking for a cursor first, so its steps come one number earlier.
    return platform::sharedRoutine("mdlMain", "isMDRP", [&](platform::Line& line) -> short {
        line = 104;
        db::Recordset rs = conn().query("SELECT COALESCE(isMDRP, 0) AS isMDRP FROM tbInvMaster WHERE ItemID = ?", {itemCode});
        line = 106;
        if (rs.isEmpty())
            return 0;
        line = 108;
        return db::toBool(rs.value("isMDRP")) ? 1 : 0;
    });
}

double GetMDRPPrice(const QString& itemCode)
{
    // Unlike the fixed prices, this one is returned as stored, without rounding to four decimals.
    return masterFact("GetMDRPPrice", "SELECT COALESCE(MDRPDrugPrice, 0) AS MDRPDrugPrice FROM tbInvMaster WHERE ItemID = ?",
                      itemCode, 0.0, [](const db::Recordset& rs) { return rs.number("MDRPDrugPrice"); });
}

bool CheckVATExempt(const QString& itemCode)
{
    return masterFact("CheckVATExempt", "SELECT COALESCE(isVATExempt, 0) AS isVATExempt FROM tbInvMaster WHERE ItemID = ?",
                      itemCode, false, [](const db::Recordset& rs) { return db::toBool(rs.value("isVATExempt")); });
}

QString GetBrandName(const QString& itemCode)
{
    return masterFact("GetBrandName", "SELECT BrandName FROM tbInvMaster WHERE ItemID = ?", itemCode, QString(),
                      [](const db::Recordset& rs) { return rs.text("BrandName"); });
}

QString GetUOM(const QString& itemCode)
{
    // The left join keeps an item that has no unit, which then reads as "0". An inner join would
    // drop its row and make it look like an unknown item.
    return masterFact("GetUOM",
                      "SELECT COALESCE(B.UnitOfMeasure, '0') AS UnitOfMeasure FROM tbInvMaster A "
                      "LEFT JOIN tbInvUnitOfMeasure B ON B.UnitOfMeasureID = A.UnitOfMeasureID WHERE A.ItemID = ?",
                      itemCode, QString(), [](const db::Recordset& rs) { return rs.text("UnitOfMeasure"); });
}

QString BarcodeToItemID(const QString& code)
{
    // An empty text is returned without a query, since it could otherwise match an item whose
    // barcode is empty.
    if (code.isEmpty())
        return code;
    db::Recordset rs = conn().query("SELECT ItemID FROM tbInvMaster WHERE Barcode = ?", {code});
    // Returning the text itself lets a caller pass a typed item code or a scan through the same
    // call.
    return rs.isEmpty() ? code : rs.text("ItemID");
}

} // namespace mdlMain
