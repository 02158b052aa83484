/*
 * Keeps one process-wide list of step names in the order they were noted; the mutex admits one
 * note at a time.
 */
#include "db/SchemaSteps.h"
#include <QMutex>

namespace db {
namespace {
QStringList& steps()
{
    static QStringList applied;
    return applied;
}
QMutex& guard()
{
    static QMutex m;
    return m;
}
} // namespace

void noteStepApplied(const QString& step)
{
    const QMutexLocker lock(&guard());
    steps() << step;
}

const QStringList& stepsApplied() { return steps(); }

} // namespace db
