#pragma once
// The reprint of a cash assessment's slip from the work queue's cash lists: the lines read
// back from billing, the slip's print rows written again, and "AssessSlip.rpt" printed once.
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace reportengine { class Report; }

namespace cashqueue {

// Reads the assessment's lines by its number, or by the buyer's name when the number is
// empty, and writes them again as the slip's print rows under "CASH" and the number, in one
// transaction: every row of that document is erased first, whoever wrote it. Returns the
// first line's user (the slip's print user); empty when no line came back, and then no print
// row is touched.
QString RewriteAssessmentPrintRows(const QString& refNum, const QString& buyerName);

// The slip's parameter fields (trimmed upper-case names) and their values, in order.
QList<QPair<QString, QVariant>> AssessSlipParameters(const QString& buyerName, const QString& printUser,
                                                     const QString& refNum);
// Fills those of the report's parameter fields; the others keep what the file holds.
void FillAssessSlip(reportengine::Report& report, const QString& buyerName, const QString& printUser,
                    const QString& refNum);

// Prints "AssessSlip.rpt" once on the default printer, without dialog or preview. Failures
// are raised again as frmPharma.ReprintPrintAssessSlip's.
void ReprintPrintAssessSlip(const QString& buyerName, const QString& printUser, const QString& refNum);

} // namespace cashqueue
