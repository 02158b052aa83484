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

// Gives an employee's issue lines that lack their charge (saved by a desk of an earlier version,
// which kept none) what their slip charged them: the slip's credit in billing shared over them as
// a save shares it. `where` narrows the lines looked at (a condition on the stock card named s,
// its values bound); empty, every line. Returns how many lines were given their charge. Whatever
// reads what a line was charged runs this first over the lines it reads.
int fillMissingCharges(Connection& c, const QString& where = {}, const QVariantList& values = {});

// Gives every line that lacks its charge its charge, and tells how many employee lines were given
// theirs since the program started: by the schema step that first kept the charge where an open
// applied it, and here. For dbinit, which opens the databases once.
int giveMissingCharges(Connection& c);

} // namespace db
