/*
 * Finds the price of an item under the general, HMO, VA and Korvata rules, and turns quantity and
 * price into a line amount. ClientName and HMOMarkupPriceSwitch, both set elsewhere, choose the
 * columns and procedures used. A price look-up that finds no row answers 0. Failures differ: the
 * look-ups wrapped in orBox show the error and return a neutral value, while GetItemPrice and the
 * class look-ups let the exception reach the caller. The special prices are rounded to cents, but
 * GetItemPrice returns the column's number unrounded.
 */
#include "shared/PriceRules.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include "platform/AppError.h"
#include "platform/Prompter.h"
#include "shared/Numbers.h"
#include "shared/mdlMain.h"

namespace mdlMain {
namespace {

// A numeric id is an admission, any other id an out-patient visit.
bool isAdmissionId(const QString& patientId) { return numbers::isRegionalNumber(patientId); }

// A column read as a number: a null or a non-number fails as the conversion would.
double toNumber(const QVariant& v)
{
    // Tested before converting because a typed null QVariant can convert to 0 with ok set, and
    // would then pass as a price of zero.
    if (v.isNull())
        throw platform::AppError(94, platform::kProjectName, "Invalid use of Null");
    bool ok = false;
    const double x = v.toDouble(&ok);
    if (!ok)
        throw platform::AppError(13, platform::kProjectName, "Type mismatch");
    return x;
}

// Special prices are shown and charged to the cent.
double roundedPrice(const db::Recordset& rs, const QString& field)
{
    // A stored 2.675 becomes 2.68.
    return numbers::roundDecimal(toNumber(rs.value(field)), 2);
}

// The look-ups that answer a failure with its description and a neutral result.
template <class T, class F>
T orBox(T neutral, F&& body)
{
    // The caller cannot tell a failure from a real 0 or false, since both arrive as the neutral
    // value; only the message box marks the difference.
    try {
        return body();
    } catch (...) {
        platform::msgBox(platform::currentError().description(), platform::BoxIcon::None, platform::BoxButtons::Ok,
                         platform::kProgramTitle);
        return neutral;
    }
}

double korvataPrice(const QString& itemCode, const QString& locationCode, platform::Line& line)
{
    // The line value is set ahead of each step, so when a step throws it still holds that step's
    // number: 106 for the look-up, 110 for reading the price.
    line = 106;
    db::Recordset rs = db::openProcedure(conn(), "PharmaDalvo_GetKorvataPrice", {itemCode, locationCode});
    line = 108;
    if (rs.isEmpty()) {
        line = 112;
        return 0;
    }
    line = 110;
    return roundedPrice(rs, "KorvataPrice");
}

} // namespace

double GetItemPrice(const QString& itemCode, const QString& locationCode, const QString& roomOrOP,
                    const QString& companyAccount, bool& sellingPriceFlag, bool& inPatientPriceFlag)
{
    db::Recordset rs = db::openProcedure(conn(), "Drug_GetCSPrice", {itemCode.trimmed(), locationCode, roomOrOP});
    if (rs.isEmpty())
        return 0;
    // Decided before the company class is looked up, so this client costs no second query and
    // leaves inPatientPriceFlag as it was.
    if (ClientName == "KORB")
        return toNumber(rs.value(sellingPriceFlag ? "SellingPriceIn" : "CompanyPrice"));
    const QString cls = GetCompanyClass(companyAccount);
    // The flag is the caller's own variable: once switched on for a class "I" account it stays on,
    // and a later call with the same variable takes the in-patient price whatever the account.
    if (ClientName == "DRASK" && !inPatientPriceFlag && cls == "I")
        inPatientPriceFlag = true;
    return toNumber(rs.value(inPatientPriceFlag ? "SellingPriceIn" : "SellingPriceOut"));
}

QString GetCompanyClass(const QString& accountNum)
{
    // A null class reads as empty, the same answer as an account with no row.
    db::Recordset rs = conn().query("SELECT COALESCE(Class, '') AS class FROM Build_File.tbCoCompany WHERE AccountNum = ?",
                                    {accountNum});
    return rs.isEmpty() ? QString() : rs.text("class");
}

bool IsCompanyCodeShort(const QString& patientId)
{
    if (ClientName != "KORB")
        return false;
    db::Recordset rs = db::openProcedure(conn(), "Pharma_GetCompany", {patientId});
    if (rs.isEmpty())
        return false;
    const QVariant company = rs.value("Company");
    // A visit without a row is simply not short, but a row with a null company is an error.
    if (company.isNull())
        throw platform::AppError(94, platform::kProjectName, "Invalid use of Null");
    // Blanks around the code do not count: " 12345 " is short, "123456" is not.
    return company.toString().trimmed().size() < 6;
}

QString GetHMOClass(const QString& patientId)
{
    db::Recordset rs = db::openProcedure(conn(), "Radiology_CheckIfHMO", {patientId});
    return !rs.isEmpty() && rs.text("Class") == "P" ? QStringLiteral("HMO") : QString();
}

double GetHMOPrice(const QString& patientId, const QString& itemCode, const QString& locationCode)
{
    return orBox(0.0, [&] {
        db::Recordset rs;
        if (HMOMarkupPriceSwitch) {
            // A column name cannot be a bound parameter, so it is joined into the SQL from one of
            // two fixed names, while the ids stay bound. Patient "100106" reads HMOMarkupInPrice,
            // "100106X" reads HMOMarkupOutPrice.
            const QString column = isAdmissionId(patientId) ? "HMOMarkupInPrice" : "HMOMarkupOutPrice";
            rs = conn().query("SELECT COALESCE(" + column + ", 0) AS HMOPrice FROM tbInvent WHERE ItemID = ? AND LocationID = ?",
                              {itemCode, locationCode});
        } else {
            rs = db::openProcedure(conn(), "PharmaDalvo_GetHMOPrice", {itemCode, locationCode});
        }
        return rs.isEmpty() ? 0.0 : roundedPrice(rs, "HMOPrice");
    });
}

bool IsVAAccount(const QString& patientId)
{
    return orBox(false, [&] {
        const QString table = isAdmissionId(patientId) ? "PATIENT_DATA.tbPatient" : "PATIENT_DATA.tbOutPatient";
        db::Recordset rs = conn().query("SELECT COALESCE(AccountNum, '') AS AccountNum FROM " + table + " WHERE IDNum = ?",
                                        {patientId});
        return !rs.isEmpty() && rs.text("AccountNum") == "VA";
    });
}

double GetVAPrice(const QString& patientId, const QString& itemCode, const QString& locationCode)
{
    return orBox(0.0, [&] {
        db::Recordset rs = db::openProcedure(conn(), "sp_Inv_GetVAPrice", {patientId, itemCode, locationCode});
        return rs.isEmpty() ? 0.0 : roundedPrice(rs, "VASellingPrice");
    });
}

bool IsKorvataPatient(const QString& patientId)
{
    db::Recordset rs = db::openProcedure(conn(), "sp_Bui_GetKorvataPatient", {patientId.trimmed()});
    return !rs.isEmpty() && db::toBool(rs.value("Korvata"));
}

double GetKorvataPriceOld(const QString& itemCode, const QString& locationCode)
{
    // korvataPrice needs somewhere to record its step; here the record is dropped and a failure
    // goes straight to the caller, without the sharedRoutine wrapper used by GetKorvataPrice.
    platform::Line unused;
    return korvataPrice(itemCode, locationCode, unused);
}

double GetKorvataPrice(const QString& itemCode, const QString& locationCode)
{
    return platform::sharedRoutine("mdlMain", "GetKorvataPrice",
                                   [&](platform::Line& line) { return korvataPrice(itemCode, locationCode, line); });
}

QString LineAmount(double quantity, double unitPrice, const QString& stationId)
{
    // Rounded to cents before any surcharge, so the surcharge is worked on the amount as
    // formatted, not on the raw product.
    const QString amount = numbers::format(quantity * unitPrice, "###0.00");
    const QString station = stationId.trimmed();
    if (ClientName != "VONT" || (station != "3D" && station != "3E"))
        return amount;
    // The mask writes "." as decimal point and numberAtStart reads it so, whatever the regional
    // settings. The result is not rounded to cents again: 3 at 1.50 gives "4.50", then "6.075" for
    // these stations, and 100.00 becomes "135".
    return numbers::plain(numbers::numberAtStart(amount) * 1.35);
}

} // namespace mdlMain
