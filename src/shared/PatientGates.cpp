/*
 * Decides, from database look-ups, whether supplies may be charged to an admission or an
 * out-patient visit, and brings in a supervisor where the bill is closed. The yes-or-no questions
 * query the shared connection afresh on each call and keep no state here. PassAdmissionGates runs
 * the admission's checks in order and ApproveVisitCharge does the same for a visit. In the
 * optional strings of the approval functions, no value is a refusal the clerk has already been
 * shown, and an empty string means no approval was needed.
 */
#include "shared/PatientGates.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include "db/ServerFunctions.h"
#include "platform/AppError.h"
#include "shared/frmDeletePassword.h"
#include "shared/mdlMain.h"
#include "platform/Prompter.h"

namespace mdlMain {

bool IsBillingDateToday(const QString& admissionId)
{
    // Both sides are cut to MM/dd/yyyy text, so a bill closed at any hour of the server's day
    // matches.
    const QString today = ServerNow().date().toString("MM/dd/yyyy");
    db::Recordset rs = conn().query("SELECT BillingDate FROM PATIENT_DATA.tbPatient WHERE IDNum = ?", {admissionId});
    if (rs.isEmpty() || rs.isNull("BillingDate"))
        return false;
    return db::fromDbDateTime(rs.value("BillingDate")).date().toString("MM/dd/yyyy") == today;
}

bool HasLateChargesIPD(const QString& admissionId)
{
    // The DcrDate condition makes an empty result mean "not discharged", which counts as open
    // below; an id without a row gets the same answer.
    db::Recordset rs = conn().query("SELECT LateCharges FROM PATIENT_DATA.tbPatient WHERE IDNum = ? AND DcrDate IS NOT NULL",
                                    {admissionId});
    return rs.isEmpty() || rs.boolean("LateCharges");
}

bool HasLateChargesOPD(const QString& visitId)
{
    db::Recordset rs = conn().query("SELECT LateCharges FROM PATIENT_DATA.tbOutPatient WHERE IDNum = ?", {visitId});
    // Unlike the admission check, a missing row here means not open.
    return !rs.isEmpty() && rs.boolean("LateCharges");
}

bool IsOPDAdmittedToday(const QString& visitId)
{
    db::Recordset rs = db::openProcedure(conn(), "Pharma_GetOpdAdmissionDate", {visitId});
    // Both dates come from the procedure's own row, so the workstation's clock plays no part.
    return !rs.isEmpty() && rs.value("AdmDate") == rs.value("DateToday");
}

bool OkeyCharge(const QString& admissionId)
{
    return platform::plainReraise("mdlMain", "OkeyCharge", [&](platform::Line&) {
        db::Recordset rs = db::openProcedure(conn(), "Pharma_OkeyCharge", {admissionId});
        // Only a recorded zero blocks the charge; no row or a null lets it through.
        if (rs.isEmpty() || rs.isNull("OKDalvo"))
            return true;
        return rs.number("OKDalvo") != 0;
    });
}

bool IsOkeyChargeOPD(const QString& visitId)
{
    // A failure reads as a visit that may not be charged; the form then asks for late charges.
    try {
        // The presence of a row is the whole answer; its columns are not read.
        return !db::openProcedure(conn(), "Pharma_OkeyChargeOPD", {visitId}).isEmpty();
    } catch (...) {
        return false;
    }
}

bool IsERPatient(const QString& visitId)
{
    db::Recordset rs = conn().query("SELECT COALESCE(ERNum, 0) AS ERNum FROM PATIENT_DATA.tbOutPatient WHERE IDNum = ?", {visitId});
    return !rs.isEmpty() && rs.number("ERNum") != 0;
}

bool IsCompanyClassS(const QString& accountNum)
{
    db::Recordset rs = conn().query("SELECT Class FROM Build_File.tbCoCompany WHERE AccountNum = ?", {accountNum});
    return !rs.isEmpty() && rs.text("Class") == "S";
}

QString GetAccountCompany(const QString& visitId)
{
    db::Recordset rs = db::openProcedure(conn(), "Pharma_GetAccountCompany", {visitId});
    return rs.isEmpty() ? QStringLiteral("PERSONAL") : rs.text("AccountNum");
}

QString GetExecutivePackage(const QString& admissionId)
{
    db::Recordset rs = db::openProcedure(conn(), "sp_Build_GetExecutivePackage", {admissionId});
    return rs.isEmpty() ? QString() : rs.text("Package");
}

namespace {
const QString kMessage = QStringLiteral("MESSAGE");

// A closed bill is charged only with a supervisor's approval.
std::optional<QString> ApproveClosedBill()
{
    const std::optional<QString> approver = frmDeletePassword::askApproval(false);
    if (!approver)
        platform::msgBox("Patient bill is closed.  You are not allowed to enter charges.", platform::BoxIcon::Information,
                         platform::BoxButtons::Ok, kMessage);
    return approver;
}
} // namespace

void ShowNotOpenForLateCharges()
{
    platform::msgBox("The Patient's account is not open for Late Charges. Kindly coordinate with the Vesk Section!",
                     platform::BoxIcon::Information, platform::BoxButtons::Ok, kMessage);
}

std::optional<QString> ApproveBilledCharge(const QString& billed)
{
    // The date is compared as text, so callers must pass exactly this form: "1/1/1900" would count
    // as billed and bring up the supervisor prompt.
    if (billed.isEmpty() || billed == QLatin1String("01/01/1900"))
        return QString();
    return ApproveClosedBill();
}

AdmissionGate PassAdmissionGates(const QString& admissionId, const QString& admissionNumber, const QString& billed,
                                 QString& approver)
{
    // Cleared before the first gate, so a refusal cannot leave an approver from an earlier charge
    // in the caller's variable.
    approver.clear();
    if (IsBillingDateToday(admissionNumber)) {
        platform::msgBox("Patient's bill has been closed today.  Please verify with Billing section.",
                         platform::BoxIcon::Information, platform::BoxButtons::Ok, kMessage);
        return AdmissionGate::Refused;
    }
    if (!HasLateChargesIPD(admissionId)) {
        ShowNotOpenForLateCharges();
        return AdmissionGate::Refused;
    }
    // Asked last, so no supervisor is called for an account the earlier gates turn away.
    const std::optional<QString> approval = ApproveBilledCharge(billed);
    if (!approval)
        return AdmissionGate::OverrideRefused;
    approver = *approval;
    return AdmissionGate::Passed;
}

std::optional<QString> ApproveVisitCharge(const QString& visitId)
{
    const bool lateCharges = HasLateChargesOPD(visitId);
    const bool today = IsOPDAdmittedToday(visitId);
    if (!lateCharges && !today) {
        ShowNotOpenForLateCharges();
        return std::nullopt;
    }
    // Registered today needs no approval, whether or not late charges are on; only late charges on
    // an earlier day's visit reach the supervisor.
    if (lateCharges && !today)
        return ApproveClosedBill();
    return QString();
}

} // namespace mdlMain
