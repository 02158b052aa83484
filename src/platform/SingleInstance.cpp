/*
 * Names a lock file in the constructor, then tries for it once without waiting; the lock is held
 * while the object lives.
 */
#include "platform/SingleInstance.h"
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace platform {

SingleInstance::SingleInstance(const QString& name)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    m_path = dir + "/" + name + ".lock";
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryAcquire()
{
    m_lock = std::make_unique<QLockFile>(m_path);
    // Zero turns off staleness by age, so a long-running holder keeps its lock.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return true;
    m_lock.reset();
    return false;
}

} // namespace platform
