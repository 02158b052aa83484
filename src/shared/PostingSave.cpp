#include "shared/PostingSave.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include "shared/ChargeSlipNumbering.h"
#include "shared/StockCard.h"

namespace postingsave {
namespace {

// The first line that may not be posted, named for the clerk; empty when all may.
QString checkLines(PostingPlan& plan)
{
    if (plan.lines.isEmpty() && !plan.writeBacks)
        return QStringLiteral("There is nothing to save.");
    for (PostingLine& line : plan.lines) {
        const QString which = "Line " + QString::number(line.row) + " (" + line.itemId.trimmed() + "): ";
        if (!(line.quantity > 0))
            return which + "the quantity must be above zero. Nothing was saved.";
        if (plan.findItem && !plan.findItem(line))
            return which + "the item is no longer found at this location. Nothing was saved.";
    }
    return {};
}

} // namespace

void writePrintRows(db::Connection& c, const QString& printUser, const QString& patientId, const QString& slipNumber,
                    const QList<PostingLine>& lines)
{
    // Rows left under the same key would print with this slip.
    db::callProcedure(c, "Pharma_EraseCharge",
                      QVariantMap{{"@strUserID", printUser}, {"@strIDNum", patientId}, {"@strRefNum", slipNumber}});
    for (const PostingLine& line : lines) {
        const double unitPrice = line.quantity != 0 ? line.amount / line.quantity : 0.0;
        db::callProcedure(c, "Pharma_AppendCharge",
                          QVariantMap{{"@strUserID", printUser},
                                      {"@strRefNum", slipNumber},
                                      {"@strDescription", line.description.trimmed().left(200)},
                                      {"@intQuantity", line.quantity},
                                      {"@monAmount", line.amount},
                                      {"@strIDNum", patientId},
                                      {"@strItemID", line.itemId.trimmed()},
                                      {"@monUnitPrice", unitPrice},
                                      {"@monDiscount", 0.0},
                                      {"@OrigUnitPrice", unitPrice},
                                      {"@NetAmount", line.amount}});
    }
}

SaveResult postUnderChargeSlip(PostingPlan& plan, db::Connection& c)
{
    SaveResult result;
    result.refusal = checkLines(plan);
    if (!result.refusal.isEmpty())
        return result;

    const QString patient = plan.patientId.trimmed();
    db::Transaction t(c);
    QString slip;
    if (!plan.lines.isEmpty()) {
        // Taken inside the transaction: the number is used only if the lines under it commit.
        slip = mdlMain::TakeChargeSlipNumber(patient, c);
        for (const PostingLine& line : plan.lines) {
            plan.postLine(line, slip);
            if (!plan.verifier.isEmpty())
                stockcard::StampVerifier(plan.verifier, slip, line.itemId.trimmed(), c);
        }
        writePrintRows(c, plan.printUser, patient, slip, plan.lines);
    }
    if (plan.writeBacks)
        plan.writeBacks(c, slip);
    t.commit();
    result.saved = true;
    result.slipNumber = slip;
    return result;
}

} // namespace postingsave
