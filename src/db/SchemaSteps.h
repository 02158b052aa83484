#pragma once
// The schema steps the databases were brought up to date with by this program's opens, so that
// dbinit can tell what it changed.
#include <QStringList>

namespace db {

// Noted by the open that applied the step (its file name), once committed.
void noteStepApplied(const QString& step);
// Every step applied since the program started.
const QStringList& stepsApplied();

} // namespace db
