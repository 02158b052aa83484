#pragma once
// The statements the desk runs on the stock card (tbInvStockCard) besides the drug
// component's postings: the verifier and remarks stamps, and the readers that decide
// whether a number is taken, whose a slip is and where a line came from.
#include "app/Globals.h"
#include <QString>
#include <optional>

namespace stockcard {

// Stamps the verifier on every row of that slip and item (an empty verifier too).
void StampVerifier(const QString& verifier, const QString& refNum, const QString& itemId,
                   db::Connection& c = mdlMain::conn());
// The return forms' stamp: the rows of that slip, item and memo.
void StampVerifier(const QString& verifier, const QString& refNum, const QString& itemId, const QString& creditMemoNum);
// Stores the remarks typed for a posted station return; nothing when none were typed.
void StampReturnRemarks(const QString& remarks, const QString& creditMemoNum);

// A slip number (trimmed) found in any row, whatever its summary code.
bool SlipOnCard(const QString& refNum, db::Connection& c = mdlMain::conn());
// The patient id of the slip's first row; "" when there is none.
QString SlipIdNum(const QString& refNum, db::Connection& c = mdlMain::conn());
// The patient of a slip, cash sales left out; none: "Slip # not found!" ("MESSAGE").
std::optional<QString> SlipPatient(const QString& refNum);
// A memo number (trimmed) found in CreditMemoNum.
bool CreditMemoOnCard(const QString& creditMemoNum, db::Connection& c = mdlMain::conn());
// A memo number (as given) that has rows: the memo was saved.
bool MemoSaved(const QString& creditMemoNum, db::Connection& c = mdlMain::conn());
// The cash buyer of a slip: its CashIDnum, "CASH" when null or when there is no row.
QString SlipCashBuyer(const QString& refNum);
// Where a line of a slip was charged from: the newest issue or return row of that item and
// patient; StockLocationID when there is none.
QString ChargedFromLocation(const QString& refNum, const QString& itemId, const QString& idNum);
// True when the slip's item (slip trimmed) has a return row.
bool ItemReturnedOnSlip(const QString& refNum, const QString& itemId);

} // namespace stockcard
