#pragma once
// The numbers returns post under: credit memos and adjustment slips from the drug
// component's counters, skipping numbers the stock card or the oxygen records carry.
#include <QString>

namespace db {
class Connection;
}

namespace returns {

enum class MemoKind { CreditMemo, AdjustmentSlip };

// The counter's current number; read only, nothing is taken.
QString forecastMemoNumber(MemoKind kind);

// Takes the number inside the save's transaction on `c`: `first` when given and free (a
// station's own memo number), else the counter's first free number; the counter is left one
// past the number used.
QString takeMemoNumber(db::Connection& c, MemoKind kind, const QString& first = {});

} // namespace returns
