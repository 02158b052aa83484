/*
 * Asks statfs() for the type of the file system under a folder and looks that number up in a fixed
 * table. An empty answer also stands for a type the table lacks, a folder statfs() fails on and a
 * platform other than Linux.
 */
#include "db/DataFolder.h"
#include <QFile>
#ifdef Q_OS_LINUX
#include <sys/vfs.h>
#endif

namespace db {

QString networkFileSystemName(qint64 type)
{
    // The kernel's magic numbers (linux/magic.h) of the file systems that live on another machine.
    switch (quint32(type)) {
    case 0x6969: return QStringLiteral("NFS");
    case 0x517B: return QStringLiteral("SMB");
    // The switch works on 32 bits, so a type with the top bit set still matches when it arrives
    // sign-extended as a negative qint64.
    case 0xFF534D42: return QStringLiteral("CIFS");
    case 0xFE534D42: return QStringLiteral("SMB2");
    case 0x5346414F:
    case 0x6B414653: return QStringLiteral("AFS");
    case 0x73757245: return QStringLiteral("Coda");
    case 0x564C: return QStringLiteral("NCP");
    case 0x01021997: return QStringLiteral("9P");
    case 0x00C36400: return QStringLiteral("Ceph");
    default: return {};
    }
}

QString networkFileSystem(const QString& folder)
{
#ifdef Q_OS_LINUX
    struct statfs fs {};
    if (statfs(QFile::encodeName(folder).constData(), &fs) == 0)
        return networkFileSystemName(qint64(fs.f_type));
#else
    Q_UNUSED(folder);
#endif
    return {};
}

} // namespace db
