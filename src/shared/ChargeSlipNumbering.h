#pragma once
// Charge-slip numbers: the per-user counter, the checks whether a slip or memo number is
// taken, the stock-card look-ups by slip number, and taking the next free number in a save.
#include "app/Globals.h"
#include <QString>
#include <functional>

namespace db { class Connection; }

namespace mdlMain {

// The signed-in user's next per-user number, "C" + counter + "C" (a null counter reads 1).
QString GetNextChargeSlipNo(db::Connection& c = conn());
// Moves the signed-in user's counter on by one.
void IncrementChargeSlipNo(db::Connection& c = conn());

// Whether a slip number is taken on the stock card (through the validation procedure for
// JEM_old) or by an oxygen record; the number is trimmed.
bool ChargeSlipExists(const QString& slipNumber, db::Connection& c = conn());
// Whether a credit-memo number is taken on the stock card or by an oxygen record; trimmed.
bool CreditMemoExists(const QString& memoNumber, db::Connection& c = conn());

// The location of the newest issued or returned line of a slip, item and patient;
// StockLocationID when there is none. The values are used as given.
QString GetStockCardLocation(const QString& slipNumber, const QString& itemId, const QString& patientId);
// The patient id of a slip's first stock-card line, empty when none.
QString GetStockCardIdNum(const QString& slipNumber);
QString GetIdNumByRefNum(db::Connection& c, const QString& slipNumber);

// A number counter: its current number and the step to the next.
struct NumberCounter {
    std::function<QString()> current;
    std::function<void()> advance;
};

// Takes the first free number at or after the counter's current one and leaves the counter
// one past it, inside the transaction of the save that posts under the number: the counter
// moves only if the save commits, and a second desk waits until it has. Refused (throws,
// nothing taken) when the connection has no transaction open.
QString TakeFreeNumber(db::Connection& c, const NumberCounter& counter,
                       const std::function<bool(const QString&)>& isTaken);

// The counter a posting's charge slip comes from, on the given connection: the user's own for
// JEM_old, otherwise the drug component's (kept per patient id while desk switch 22 is on).
NumberCounter ChargeSlipCounter(const QString& patientId, db::Connection& c = conn());

// The drug component's charge-slip counter on the given connection (kept per patient id while
// desk switch 22 is on, read at every turn).
NumberCounter DrugChargeSlipCounter(const QString& patientId, db::Connection& c = conn());

// The charge-slip number for a save: TakeFreeNumber over ChargeSlipCounter, skipping numbers
// that ChargeSlipExists reports as taken.
QString TakeChargeSlipNumber(const QString& patientId, db::Connection& c = conn());

} // namespace mdlMain
