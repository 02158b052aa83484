#pragma once
// What a charge slip's issue lines were charged, as every income report and every return reads
// it. The stock card keeps an employee's slip undiscounted and billing holds the slip's discount
// as one credit under the slip's number, so an employee's line is charged its amount less its
// share of that credit; any other line is charged what it was carded at.
#include <QString>

namespace db {

// The SQL figure of an issue line of the stock card, named s in the statement: what was charged
// for it. Each line of an employee's slip takes the credit times the slip's running gross up to
// the line, to the centavo, less the same up to the line before, so that the slip's lines add up
// to its Net Amt. (A function: statements kept in other files' constants are built from it at
// start-up.)
QString chargedAmount();

} // namespace db
