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

const QString kNothingToSave = QStringLiteral("There is nothing to save.");

// The first line whose quantity may not be posted, named for the clerk; empty when all may.
QString checkQuantities(const PostingPlan& plan)
{
    if (plan.lines.isEmpty() && !plan.writeBacks)
        return kNothingToSave;
    for (const PostingLine& line : plan.lines)
        if (!(line.quantity > 0))
            return lineName(line.row, line.itemId) + "the quantity must be above zero. Nothing was saved.";
    return {};
}

// The first line whose item is no longer at the location; run inside the save's transaction.
QString checkItems(PostingPlan& plan)
{
    if (plan.findItem)
        for (PostingLine& line : plan.lines)
            if (!plan.findItem(line))
                return lineName(line.row, line.itemId) + "the item is no longer found at this location. Nothing was saved.";
    return {};
}

} // namespace

QString lineName(int row, const QString& itemId) { return "Line " + QString::number(row) + " (" + itemId.trimmed() + "): "; }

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

namespace {

// The save's one transaction: the items checked, the number taken, the lines and the window's
// own rows written. Leaves result.refusal set, and commits nothing, when it is refused.
void postInTransaction(PostingPlan& plan, db::Connection& c, SaveResult& result)
{
    db::Transaction t(c);
    result.refusal = checkItems(plan);
    if (!result.refusal.isEmpty())
        return;
    if (plan.prepare)
        plan.prepare(c);
    const QString patient = plan.patientId.trimmed();
    QString slip;
    if (!plan.lines.isEmpty()) {
        // Taken inside the transaction: the number is used only if the lines under it commit.
        slip = plan.takeNumber ? plan.takeNumber(c)
               : plan.counter  ? mdlMain::TakeFreeNumber(c, plan.counter(c), [&c](const QString& n) { return mdlMain::ChargeSlipExists(n, c); })
                               : mdlMain::TakeChargeSlipNumber(plan.counterKey.isEmpty() ? patient : plan.counterKey.trimmed(), c);
        // A memo or advise taking its own number has named itself already.
        c.noteDocument("charge slip", slip, plan.shownIn);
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
    const bool changed = plan.writeBacks && plan.writeBacks(c, slip);
    // Nothing posted and nothing changed: not a save, whatever the plan held.
    if (plan.lines.isEmpty() && !changed) {
        result.refusal = kNothingToSave;
        return;
    }
    t.commit();
    result.saved = true;
    result.slipNumber = slip;
}

} // namespace

SaveResult postUnderChargeSlip(PostingPlan& plan, db::Connection& c)
{
    SaveResult result;
    result.refusal = checkQuantities(plan);
    if (!result.refusal.isEmpty()) {
        // No transaction follows: the entry noted for it is not the next one's.
        c.noteEntry(0, QString());
        return result;
    }
    QList<std::pair<QString, double>> held;
    for (const PostingLine& line : plan.lines)
        held.append({line.description.trimmed().isEmpty() ? line.itemId : line.description, line.quantity});
    c.noteContents(savefailure::linesHeld(held), plan.shownIn);
    try {
        postInTransaction(plan, c, result);
    } catch (const Refusal& r) {
        result.refusal = r.text;
    }
    return result;
}

Posted postAndReport(PostingPlan& plan, QString* number, const QString& kept)
{
    if (!savefailure::mayRepeat(plan.entry))
        return Posted::Refused;
    SaveResult result;
    try {
        result = postUnderChargeSlip(plan);
    } catch (const platform::AppError& e) {
        savefailure::tell(e, kept);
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
