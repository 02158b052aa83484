#pragma once
#include <QFile>
#include <QString>
#include <sys/stat.h>

namespace testsupport {

// The permission bits of a file or folder (0644, 0700, ...); -1 when it is missing.
inline int modeBits(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}
inline void setModeBits(const QString& path, int bits) { ::chmod(QFile::encodeName(path).constData(), mode_t(bits)); }

// The usual umask for as long as the object lives, so that files are created group- and
// world-readable unless the code says otherwise.
class UsualUmask {
public:
    UsualUmask() : m_old(::umask(022)) {}
    ~UsualUmask() { ::umask(m_old); }
    UsualUmask(const UsualUmask&) = delete;
    UsualUmask& operator=(const UsualUmask&) = delete;

private:
    mode_t m_old;
};

} // namespace testsupport
