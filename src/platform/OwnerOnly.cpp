#include "platform/OwnerOnly.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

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

bool createOwnerOnlyFile(const QString& path)
{
    if (QFileInfo::exists(path))
        return true;
    QFile f(path);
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
