/*
 * Creates files and folders closed to group and others, or narrows ones already there, through
 * Qt's permissions where a path is enough and through POSIX calls where a descriptor is handed
 * back. The two create functions leave the mode of what exists as it is; restrictToOwner is the
 * step that narrows it.
 */
#include "platform/OwnerOnly.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {
constexpr QFile::Permissions kOwner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                       QFile::WriteOther | QFile::ExeOther;
}

bool createOwnerOnlyFolder(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.isDir();
    const QString absolute = info.absoluteFilePath();
    return QDir().mkpath(QFileInfo(absolute).path()) && QDir().mkdir(absolute, kOwner);
}

int openOwnerOnlyFolder(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // Whatever already has the name passes here and is judged by the open below.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return -1;
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // A link to a folder is refused as not a folder: told as the link it is.
        struct stat st {};
        if (errno == ENOTDIR && ::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode))
            errno = ELOOP;
        return -1;
    }
    // Owner and mode are read from the descriptor, so they belong to the very folder opened,
    // whatever the path names later.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) {
        ::close(fd);
        // Set after close, which may change errno itself.
        errno = EPERM;
        return -1;
    }
    // A mode of 0750 is cut to 0700; 0500 has no outside bits and stays.
    if ((st.st_mode & 077) != 0)
        ::fchmod(fd, st.st_mode & 0700);
    return fd;
}

bool createOwnerOnlyFile(const QString& path)
{
    if (QFileInfo::exists(path))
        return true;
    QFile f(path);
    // NewOnly makes the open fail if the file appeared since the check above.
    return f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner);
}

void restrictToOwner(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return;
    const QFile::Permissions p = info.permissions();
    if (p & kOthers)
        QFile::setPermissions(path, p & kOwner);
}

} // namespace platform
