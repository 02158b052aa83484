// Hospital profile, discount rates and flags, read once at start.
#include "db/Connection.h"
#include "platform/AppError.h"
#include "shared/mdlMain.h"

namespace mdlMain {

// Fills the hospital globals from the first row. Without a row it returns false before any
// assignment, so they keep their earlier values. It must run before LoadHospitalFlags, which tests
// ClientName.
bool LoadHospitalInfo()
{
    auto& c = conn();
    db::Recordset rs = c.query(
        "SELECT GETDATE() AS ServerDate, COALESCE(Company, '') AS Company, COALESCE(Address1, '') AS Address, "
        "COALESCE(ClientName, '') AS ClientName, COALESCE(AllowZeroOnHand, 0) AS AllowZeroOnHand, "
        "COALESCE(AllowPriceChange, 0) AS AllowPriceChange, COALESCE(isPharmaOptDiscountType, 0) AS isPharmaOptDiscountType "
        "FROM PATIENT_DATA.tbHospitalInfo LIMIT 1");
    if (rs.isEmpty())
        return false;
    HospitalCompany = rs.text("Company");
    HospitalAddress1 = rs.text("Address");
    ClientName = rs.text("ClientName");
    AllowZeroOnHand = rs.boolean("AllowZeroOnHand");
    AllowPriceChange = rs.boolean("AllowPriceChange");
    isPharmaOptDiscountType = rs.boolean("isPharmaOptDiscountType");
    // Some installations lack the column: read the whole row and take it where it stands.
    db::Recordset whole = c.query("SELECT * FROM PATIENT_DATA.tbHospitalInfo LIMIT 1");
    // A missing column and a null value both come out as false here; naming the column in the
    // query above would make the whole read fail where it does not exist.
    isMarkUpGroup = db::toBool(GetFieldOrDefault(whole, "isMarkUpGroup", false));
    return true;
}

void LoadDiscountRates()
{
    db::Recordset rs = conn().query(
        "SELECT COALESCE(SeniorCitizen, 0) AS SeniorCitizen, COALESCE(Cash, 0) AS Cash, "
        "COALESCE(Employee, 0) AS Employee, COALESCE(VAT, 0) AS VAT FROM tbPharmaDiscountType");
    // Without a row the rates stay as they were instead of being set to 0.
    if (rs.isEmpty())
        return;
    SeniorCitizenRate = rs.number("SeniorCitizen");
    VATRate = rs.number("VAT");
}

void LoadHospitalFlags()
{
    db::Recordset rs = conn().query("SELECT * FROM tbHospitalInfo");
    if (rs.isEmpty())
        return;
    auto flag = [&](const char* name) { return db::toBool(rs.value(name)); };
    isSocializePricing = flag("isSocializePricing");
    IsSeparateER = flag("IsSeparateER");
    IsDalvoPackageRequest = flag("IsDalvoPackageRequest");
    PresetDiscPercent = flag("PresetDiscPercent");
    // This flag is read for one client only and is false for the others, so ClientName has to be
    // loaded by now.
    IsKorvata = ClientName == "GASKOLM" ? flag("IsKorvata") : false;
    IsHasValidation = flag("IsHasValidation");
    IsHasAutoDetectShift = flag("IsHasAutoDetectShift");
    IsHasHMOMarkup = flag("IsHasHMOMarkup");
}

// Looks the column up by name without regard to case, so "ismarkupgroup" finds "isMarkUpGroup".
// The default stands in both for a column the recordset lacks and for one that holds null.
QVariant GetFieldOrDefault(const db::Recordset& rs, const QString& fieldName, const QVariant& defaultValue)
{
    const QString wanted = fieldName.toUpper();
    for (int i = 0; i < rs.fieldCount(); ++i) {
        if (rs.fields()[i].toUpper() == wanted) {
            const QVariant v = rs.value(i);
            return v.isNull() ? defaultValue : v;
        }
    }
    return defaultValue;
}

bool ColumnExists(const QString& tableName, const QString& columnName)
{
    // Set only once the look-up has returned, so the answer stays false if the guarded step does
    // not finish.
    bool result = false;
    platform::handlerGuard("mdlMain", "ColumnExists", [&](platform::Line& line) {
        line = 100;
        result = conn().columnExists(tableName, columnName, "main");
    });
    return result;
}

} // namespace mdlMain
