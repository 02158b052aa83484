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

// Before a save, for a save the server did not confirm: the server is asked again. Went
// through: the clerk is told which document it saved and where it shows, and this save posts
// nothing (false). Nothing of it saved: true. Only while the server cannot tell is the clerk
// asked whether to save anyway.
bool mayRepeat();

// Where the clerk sees a posted charge slip or memo, for naming a save the server confirmed late.
inline const QString kPostedList = QStringLiteral("the patient's posted list");

} // namespace savefailure
