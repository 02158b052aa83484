#pragma once
// What a charge slip's issue lines were charged, as every income report, return and reprint
// reads it. The stock card keeps an employee's slip undiscounted and billing holds the slip's
// discount as one credit under the slip's number; what each of her lines was charged, its amount
// less its share of that credit, is fixed on the line when the slip is saved. Any other line was
// charged what it was carded at.
#include <QList>
#include <QString>

namespace db {

class Connection;

// The SQL figure of an issue line of the stock card, named s in the statement: what was charged
// for it. (A function: statements kept in other files' constants are built from it at start-up.)
QString chargedAmount();

// A slip's discount shared over its lines in proportion to their amounts, in whole centavos
// that add up to the discount: each line's share, in the lines' order.
QList<double> discountShares(const QList<double>& amounts, double discount);

// Fixes what each issue line of a slip just saved under `refNum` for `idNum` was charged: its
// amount less its share of `discount`, shared as the slip's print rows share it.
void fixSlipCharges(Connection& c, const QString& idNum, const QString& refNum, double discount);

} // namespace db
