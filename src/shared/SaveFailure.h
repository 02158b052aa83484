#pragma once
// How every work window tells the clerk that a save did not go through: in the words its
// outcome calls for, never the driver's own, and never "Nothing was saved" for a save that may
// have committed.
#include <QString>

namespace platform { class AppError; }

namespace savefailure {

// What a window keeps after a save that did not commit, as the clerk reads it.
inline const QString kEntryKept = QStringLiteral("Nothing was saved; the entry is kept so that you can try again.");

// Shows a save's failure: a statement's error (or a lock wait that ran out), the server that
// cannot be reached, a connection lost before the commit (nothing saved), or a commit the
// server could not confirm (the posted list tells; the next save asks first).
void tell(const platform::AppError& e, const QString& kept = kEntryKept);

// Before a save: false when the last save's outcome is unknown and the clerk does not confirm
// saving again.
bool mayRepeat();

// Forgets an unconfirmed save (a fresh desk).
void reset();

} // namespace savefailure
