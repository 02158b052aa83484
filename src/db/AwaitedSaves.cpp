#include "db/AwaitedSaves.h"
#include "platform/OwnerOnly.h"
#include "platform/RegistryStore.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QtGlobal>
#include <fcntl.h>
#include <unistd.h>

namespace db::awaitedsaves {
namespace {
QString folder() { return platform::registryFolder(); }

QList<QJsonObject> readAll()
{
    QFile f(file());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QJsonObject> marks;
    for (const QJsonValue& v : QJsonDocument::fromJson(f.readAll()).object().value("marks").toArray())
        if (v.isObject() && !v.toObject().value("token").toString().isEmpty())
            marks << v.toObject();
    return marks;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0)
            return false;
        done += n;
    }
    return true;
}

// A new file beside the old one, synced, then put in its place, and the folder synced: after a
// power loss the file is the old one or the new one, whole.
bool replace(const QList<QJsonObject>& marks)
{
    QJsonArray list;
    for (const QJsonObject& m : marks)
        list.append(m);
    const QByteArray bytes = QJsonDocument(QJsonObject{{"marks", list}}).toJson();
    const QByteArray target = QFile::encodeName(file());
    const QByteArray temporary = target + ".new";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    const int dir = ::open(QFile::encodeName(folder()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// Every change reads the file and writes it again under a lock: another desk program of this
// user (or another connection of this one) may change it meanwhile.
template <class Change>
bool change(Change&& edit)
{
    if (!platform::createOwnerOnlyFolder(folder()))
        return false;
    platform::restrictToOwner(folder());
    QLockFile lock(file() + ".lock");
    lock.setStaleLockTime(10000);
    if (!lock.lock())
        return false;
    QList<QJsonObject> marks = readAll();
    if (!edit(marks))
        return true;
    return replace(marks);
}
} // namespace

QString file() { return QDir(folder()).filePath(QStringLiteral("Awaited saves.json")); }

bool keep(const QJsonObject& mark)
{
    const bool kept = change([&](QList<QJsonObject>& marks) {
        marks << mark;
        return true;
    });
    if (!kept)
        qWarning("The mark of a save the server did not confirm could not be kept in %s", qPrintable(file()));
    return kept;
}

void forget(const QString& token)
{
    if (!QFile::exists(file()))
        return;
    change([&](QList<QJsonObject>& marks) {
        return marks.removeIf([&](const QJsonObject& m) { return m.value("token").toString() == token; }) > 0;
    });
}

QList<QJsonObject> of(const QString& server)
{
    QList<QJsonObject> mine;
    for (const QJsonObject& m : readAll())
        if (m.value("server").toString() == server)
            mine << m;
    return mine;
}

} // namespace db::awaitedsaves
