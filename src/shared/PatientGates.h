#pragma once
// The questions a form asks before it lets a clerk charge supplies to an admission or a visit.
#include <QString>
#include <optional>

namespace mdlMain {

// The admission's bill was closed today (by the server's date).
bool IsBillingDateToday(const QString& admissionId);
// An admission still in the hospital is open; a discharged one only with late charges on.
bool HasLateChargesIPD(const QString& admissionId);
bool HasLateChargesOPD(const QString& visitId);
bool IsOPDAdmittedToday(const QString& visitId);
// False for a cash-basis admission.
bool OkeyCharge(const QString& admissionId);
// False also when the look-up fails.
bool IsOkeyChargeOPD(const QString& visitId);
bool IsERPatient(const QString& visitId);
// The company account is an employee account (class "S").
bool IsCompanyClassS(const QString& accountNum);
// The visit's company account; "PERSONAL" when the visit has none on record.
QString GetAccountCompany(const QString& visitId);
QString GetExecutivePackage(const QString& admissionId);

// A billed admission (billing date other than "01/01/1900") is charged only with a
// supervisor's approval, asked here. Nothing when it was refused ("Patient bill is closed."
// shown); otherwise the approver, empty when the admission is not billed.
std::optional<QString> ApproveBilledCharge(const QString& billed);

// The refusal of a patient whose account is closed to late charges.
void ShowNotOpenForLateCharges();

// The gates an admission passes before a posting window charges it, each refusal shown: the
// bill closed today, late charges not open, a billed account not approved by a supervisor
// (OverrideRefused). The cash-basis gate is each window's own. `approver` is the supervisor
// who let a billed account be charged, empty when none was asked.
enum class AdmissionGate { Passed, Refused, OverrideRefused };
AdmissionGate PassAdmissionGates(const QString& admissionId, const QString& admissionNumber, const QString& billed,
                                 QString& approver);

// A visit is charged when it is open for late charges or was registered today; one reopened
// for late charges on an earlier day only with a supervisor's approval. Nothing when refused
// (the refusal shown); otherwise the approver, empty when none was asked.
std::optional<QString> ApproveVisitCharge(const QString& visitId);

} // namespace mdlMain
