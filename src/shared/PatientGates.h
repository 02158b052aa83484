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

} // namespace mdlMain
