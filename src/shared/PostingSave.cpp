#include "shared/PostingSave.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include "platform/AppError.h"
#include "platform/Prompter.h"
#include "shared/ChargeSlipNumbering.h"
#include "shared/SaveFailure.h"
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

    db::Transaction t(c);
    if (plan.prepare)
        plan.prepare(c);
    const QString patient = plan.patientId.trimmed();
    QString slip;
    if (!plan.lines.isEmpty() || !plan.writeBacks) {
        // Taken inside the transaction: the number is used only if the lines under it commit.
        slip = plan.takeNumber ? plan.takeNumber(c)
               : plan.counter  ? mdlMain::TakeFreeNumber(c, plan.counter(c), [&c](const QString& n) { return mdlMain::ChargeSlipExists(n, c); })
                               : mdlMain::TakeChargeSlipNumber(plan.counterKey.isEmpty() ? patient : plan.counterKey.trimmed(), c);
        for (const PostingLine& line : plan.lines) {
            plan.postLine(line, slip);
            if (!plan.verifier.isEmpty())
                stockcard::StampVerifier(plan.verifier, slip, line.itemId.trimmed(), c);
        }
        if (plan.finishRows)
            plan.finishRows(c, slip);
        else if (plan.printRows)
            writePrintRows(c, plan.printUser, patient, slip, plan.lines);
    }
    if (plan.writeBacks)
        plan.writeBacks(c, slip);
    t.commit();
    result.saved = true;
    result.slipNumber = slip;
    return result;
}

Posted postAndReport(PostingPlan& plan, QString* number)
{
    if (!savefailure::mayRepeat())
        return Posted::Refused;
    SaveResult result;
    try {
        result = postUnderChargeSlip(plan);
    } catch (const platform::AppError& e) {
        savefailure::tell(e);
        return Posted::Failed;
    }
    if (!result.saved) {
        platform::msgBox(result.refusal, platform::BoxIcon::Exclamation);
        return Posted::Refused;
    }
    if (number)
        *number = result.slipNumber;
    return Posted::Saved;
}

} // namespace postingsave
