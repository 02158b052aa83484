#pragma once
// The employee's charge slip shows the discount credited to billing with it and the net the
// account is charged. Its print rows carry that credit, whether the save or a reprint writes
// them, so that a reprint reads as the slip first printed.
#include <QString>
#include <optional>

namespace db { class Connection; }

namespace mdlMain {

// Shares the slip's credit over one user's print rows of it, in proportion to their amounts,
// in whole centavos that add up to the credit: each row's Discount, and its NetAmount the amount
// less it. With no credit every row's net is its amount.
void ShareSlipDiscount(db::Connection& c, const QString& userID, const QString& idNum, const QString& refNum,
                       double discount);

// The charged account as the employee's slip names it: "(code)name".
QString EmployeeSlipAccount(const QString& code, const QString& name);

// What a reprint of an employee's slip needs besides its lines.
struct EmployeeSlip {
    QString account; // as EmployeeSlipAccount gives it
};
// None when the slip's lines were not charged to an employee's account.
std::optional<EmployeeSlip> EmployeeSlipOf(db::Connection& c, const QString& idNum, const QString& refNum);

} // namespace mdlMain
