#pragma once
#include <QString>

namespace mdlMain {

// How many copies of a slip this workstation prints: the stored whole number from 1 to 99;
// an absent or any other stored value reads as 1, so a slip is never printed zero times.
// The argument is kept for the callers and changes nothing.
short GetChargeSlipCopies(bool flag);

// The stored value read as a number of copies (the rule above).
short slipCopiesFromText(const QString& stored);

// The stored value converted to a whole number as it stands ("1" when absent), halves to the
// even neighbour: a value that is no number fails ("Type mismatch"), one beyond the range
// ("Overflow"); 0 and below are kept, so the caller prints none.
short storedSlipCopies();

} // namespace mdlMain
