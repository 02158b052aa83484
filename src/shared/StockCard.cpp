/*
 * Runs single statements on tbInvStockCard: stamps that update rows, and readers that fetch at
 * most one row to answer a question about a slip or memo. Functions that take a connection work on
 * the caller's, so they see and join its open transaction; the others use mdlMain::conn(). No
 * state is kept between calls, so each answer holds only for the moment of its query.
 */
#include "shared/StockCard.h"
#include "db/Connection.h"
#include "platform/Prompter.h"

namespace stockcard {
namespace {
bool hasRows(const QString& sql, const db::Params& params, db::Connection& c = mdlMain::conn())
{
    return !c.query(sql, params).isEmpty();
}
}

void StampVerifier(const QString& verifier, const QString& refNum, const QString& itemId, db::Connection& c)
{
    c.execute("UPDATE tbInvStockCard SET VerifyID = ? WHERE RefNum = ? AND ItemID = ?",
              {verifier, refNum, itemId});
}

void StampVerifier(const QString& verifier, const QString& refNum, const QString& itemId, const QString& creditMemoNum)
{
    // The memo number keeps returns apart: with an item returned from one slip under memos 10 and
    // 11, stamping 11 leaves the verifier of 10 alone.
    mdlMain::conn().execute("UPDATE tbInvStockCard SET VerifyID = ? WHERE RefNum = ? AND ItemID = ? AND CreditMemoNum = ?",
                            {verifier, refNum, itemId, creditMemoNum});
}

void StampReturnRemarks(const QString& remarks, const QString& creditMemoNum)
{
    // Without this test an empty text would overwrite remarks already stored for the memo.
    if (remarks.isEmpty())
        return;
    mdlMain::conn().execute("UPDATE tbInvStockCard SET Remarks = ? WHERE CreditMemoNum = ?", {remarks, creditMemoNum});
}

bool SlipOnCard(const QString& refNum, db::Connection& c)
{
    // Trimmed here, so " 123 " finds slip 123; SlipIdNum, SlipPatient and SlipCashBuyer match the
    // number as given.
    return hasRows("SELECT 1 FROM tbInvStockCard WHERE RefNum = ? LIMIT 1", {refNum.trimmed()}, c);
}

QString SlipIdNum(const QString& refNum, db::Connection& c)
{
    return c.scalar("SELECT IdNum FROM tbInvStockCard WHERE RefNum = ? ORDER BY StockCardID LIMIT 1", {refNum}).toString();
}

std::optional<QString> SlipPatient(const QString& refNum)
{
    // A row with a null IdNum is left out too, because NOT (NULL = 'CASH') is not true in SQL.
    const db::Recordset rs = mdlMain::conn().query(
        "SELECT COALESCE(IdNum, '') AS IdNum FROM tbInvStockCard WHERE RefNum = ? AND SummaryCode IN ('CS', 'CC') "
        "AND NOT IdNum = 'CASH' ORDER BY StockCardID LIMIT 1",
        {refNum});
    if (rs.isEmpty()) {
        platform::msgBox("Slip # not found!", platform::BoxIcon::Information, platform::BoxButtons::Ok, "MESSAGE");
        return std::nullopt;
    }
    return rs.text("IdNum");
}

bool CreditMemoOnCard(const QString& creditMemoNum, db::Connection& c) { return MemoSaved(creditMemoNum.trimmed(), c); }

bool MemoSaved(const QString& creditMemoNum, db::Connection& c)
{
    return hasRows("SELECT 1 FROM tbInvStockCard WHERE CreditMemoNum = ? LIMIT 1", {creditMemoNum}, c);
}

QString SlipCashBuyer(const QString& refNum)
{
    const db::Recordset rs = mdlMain::conn().query(
        "SELECT COALESCE(CashIDnum, 'CASH') AS CashIDnum FROM tbInvStockCard WHERE RefNum = ? ORDER BY StockCardID LIMIT 1",
        {refNum});
    // COALESCE covers a null CashIDnum and this covers a missing row; an empty CashIDnum comes
    // back empty.
    return rs.isEmpty() ? QStringLiteral("CASH") : rs.text("CashIDnum");
}

QString ChargedFromLocation(const QString& refNum, const QString& itemId, const QString& idNum)
{
    // StockCardID settles equal dates: of rows 40 and 41 with the same TransDate, 41 gives the
    // location.
    const db::Recordset rs = mdlMain::conn().query(
        "SELECT LocationID FROM tbInvStockCard WHERE RefNum = ? AND ItemID = ? AND IdNum = ? "
        "AND SummaryCode IN ('CS', 'CC') ORDER BY TransDate DESC, StockCardID DESC LIMIT 1",
        {refNum, itemId, idNum});
    return rs.isEmpty() ? mdlMain::StockLocationID : rs.text("LocationID");
}

bool ItemReturnedOnSlip(const QString& refNum, const QString& itemId)
{
    return hasRows("SELECT 1 FROM tbInvStockCard WHERE RefNum = ? AND ItemID = ? AND SummaryCode = 'CC' LIMIT 1",
                   {refNum.trimmed(), itemId});
}

} // namespace stockcard
