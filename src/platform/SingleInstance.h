#pragma once
#include <QString>
#include <memory>

class QLockFile;

namespace platform {

// One running copy per workstation: a lock file in the user's runtime folder.
class SingleInstance {
public:
    explicit SingleInstance(const QString& name);
    ~SingleInstance();
    // True when no other copy holds the lock (and this one now does).
    bool tryAcquire();
    QString path() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace platform
