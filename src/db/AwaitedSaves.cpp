#include "db/AwaitedSaves.h"
#include "platform/OwnerOnly.h"
#include "platform/RegistryStore.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QThread>
#include <QUuid>
#include <QtGlobal>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db::awaitedsaves {
namespace {
QString folder() { return platform::registryFolder(); }
QByteArray native(const QString& path) { return QFile::encodeName(path); }
QString holderPath(const QString& id) { return file() + QStringLiteral(".desk-") + id; }

QMutex g_noticesLock;
QStringList g_notices;
// Set by another library's start-up: made on first use, never after it is set.
std::function<void(const QString&)>& noticeListener()
{
    static std::function<void(const QString&)> listener;
    return listener;
}

void notice(const QString& text)
{
    const QMutexLocker locked(&g_noticesLock);
    g_notices << text;
}

QString unreadableText(const QString& aside)
{
    return "The answers this workstation awaited from the database server on earlier saves could not be read: the "
           "file that kept them is damaged. It is kept as it was in " +
           QDir::toNativeSeparators(aside) +
           ". Before a save the desk could not confirm is entered again, check whether it went through (a charge "
           "that was saved shows on the patient's posted list).";
}

// The file's lock, between the desks of this user: freed by the system when a program ends
// holding it. Held for one read and write, so the wait for it is short, never endless.
class FileLock {
public:
    FileLock()
    {
        m_fd = ::open(native(file() + ".lock").constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_fd < 0)
            return;
        for (int waited = 0; ::flock(m_fd, LOCK_EX | LOCK_NB) != 0; waited += 10) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= 10000) {
                ::close(m_fd);
                m_fd = -1;
                return;
            }
            QThread::msleep(10);
        }
    }
    ~FileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// A file that cannot be read as marks is put aside whole, under a name of its own, and never
// written over: the marks in it can still be read by hand.
bool setAside()
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    for (int n = 1; n < 100; ++n) {
        const QString aside = QDir(folder()).filePath("Awaited saves, unreadable " + stamp +
                                                      (n > 1 ? " (" + QString::number(n) + ")" : QString()) + ".json");
        struct stat st {};
        if (::lstat(native(aside).constData(), &st) == 0 || errno != ENOENT)
            continue;
        if (::rename(native(file()).constData(), native(aside).constData()) != 0)
            return false;
        notice(unreadableText(aside));
        return true;
    }
    return false;
}

// The marks in the file, none when there is none; nothing when it cannot be read now (it is
// left as it is). A file that is not the user's own plain file of marks is set aside; one found
// readable by others is tightened before it is read.
std::optional<QList<QJsonObject>> readAll()
{
    const int fd = ::open(native(file()).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return QList<QJsonObject>();
        // A link in the file's place is never followed.
        if (errno == ELOOP && setAside())
            return QList<QJsonObject>();
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        if (setAside())
            return QList<QJsonObject>();
        return std::nullopt;
    }
    if ((st.st_mode & 077) != 0)
        ::fchmod(fd, 0600);
    QByteArray bytes;
    char chunk[16384];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.append(chunk, n);
    }
    ::close(fd);
    QList<QJsonObject> marks;
    if (bytes.trimmed().isEmpty())
        return marks;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    const QJsonValue list = doc.object().value(QStringLiteral("marks"));
    if (error.error != QJsonParseError::NoError || !doc.isObject() || !list.isArray()) {
        if (setAside())
            return marks;
        return std::nullopt;
    }
    for (const QJsonValue& v : list.toArray())
        if (v.isObject() && !v.toObject().value("token").toString().isEmpty())
            marks << v.toObject();
    return marks;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        done += n;
    }
    return true;
}

// A new file beside the old one, synced, then put in its place, and the folder synced: after a
// power loss the file is the old one or the new one, whole. The new file is made fresh and the
// user's alone: a file left in its place (by a desk that ended half way, or put there) is
// removed, never written into, and a link there is not followed.
bool replace(const QList<QJsonObject>& marks)
{
    QJsonArray list;
    for (const QJsonObject& m : marks)
        list.append(m);
    const QByteArray bytes = QJsonDocument(QJsonObject{{"marks", list}}).toJson();
    const QByteArray target = native(file());
    const QByteArray temporary = target + ".new";
    const auto create = [&] { return ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600); };
    int fd = create();
    if (fd < 0 && errno == EEXIST && ::unlink(temporary.constData()) == 0)
        fd = create();
    if (fd < 0)
        return false;
    bool written = ::fchmod(fd, 0600) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    const int dir = ::open(native(folder()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

enum class Edit { None, Write, Fail };

// Every change reads the file and writes it again under the lock: another desk program of this
// user (or another connection of this one) may change it meanwhile.
template <class Change>
bool change(Change&& edit)
{
    if (!platform::createOwnerOnlyFolder(folder()))
        return false;
    platform::restrictToOwner(folder());
    const FileLock lock;
    if (!lock.held())
        return false;
    std::optional<QList<QJsonObject>> marks = readAll();
    if (!marks)
        return false;
    switch (edit(*marks)) {
    case Edit::None:
        return true;
    case Edit::Fail:
        return false;
    case Edit::Write:
        break;
    }
    return replace(*marks);
}

// Whether the desk holding marks under this id may still run: its holder file is there and
// locked. Whatever cannot be told counts as running, so a live desk's marks are never taken.
bool living(const QString& id)
{
    if (QUuid::fromString(id).toString(QUuid::WithoutBraces) != id)
        return false; // none (a mark of an earlier version), or not one of ours
    const int fd = ::open(native(holderPath(id)).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno != ENOENT;
    const bool free = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    ::close(fd);
    return !free;
}

// The holder files of desks that ended without removing theirs (killed, the power lost).
void sweepHolders()
{
    const QString prefix = QFileInfo(holderPath(QString())).fileName();
    for (const QString& name : QDir(folder()).entryList({prefix + "*"}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString id = name.mid(prefix.size());
        if (QUuid::fromString(id).toString(QUuid::WithoutBraces) == id && !living(id))
            ::unlink(native(holderPath(id)).constData());
    }
}
} // namespace

QString file() { return QDir(folder()).filePath(QStringLiteral("Awaited saves.json")); }

Holder::~Holder()
{
    if (m_fd < 0)
        return;
    ::unlink(native(m_path).constData());
    ::close(m_fd);
}

bool Holder::ready()
{
    if (m_fd >= 0 && m_path == holderPath(m_id))
        return true;
    if (m_fd >= 0) {
        // The settings folder moved: the hold goes with it.
        ::unlink(native(m_path).constData());
        ::close(m_fd);
        m_fd = -1;
    }
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString path = holderPath(id);
    const int fd = ::open(native(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        ::unlink(native(path).constData());
        return false;
    }
    m_id = id;
    m_path = path;
    m_fd = fd;
    return true;
}

bool keep(QJsonObject mark, Holder& holder)
{
    const bool kept = change([&](QList<QJsonObject>& marks) {
        if (!holder.ready())
            return Edit::Fail;
        mark.insert(QStringLiteral("holder"), holder.id());
        marks << mark;
        return Edit::Write;
    });
    if (!kept)
        qWarning("The mark of a save the server did not confirm could not be kept in %s", qPrintable(file()));
    return kept;
}

void forget(const QString& token)
{
    struct stat st {};
    if (::lstat(native(file()).constData(), &st) != 0 && errno == ENOENT)
        return;
    change([&](QList<QJsonObject>& marks) {
        return marks.removeIf([&](const QJsonObject& m) { return m.value("token").toString() == token; }) > 0 ? Edit::Write
                                                                                                            : Edit::None;
    });
}

QList<QJsonObject> takeUp(const QString& server, Holder& holder)
{
    QList<QJsonObject> taken;
    const bool held = change([&](QList<QJsonObject>& marks) {
        sweepHolders();
        for (QJsonObject& m : marks) {
            const QString by = m.value("holder").toString();
            if (m.value("server").toString() != server || (!by.isEmpty() && by == holder.id()) || living(by))
                continue;
            if (!holder.ready())
                return Edit::Fail;
            m.insert(QStringLiteral("holder"), holder.id());
            taken << m;
        }
        return taken.isEmpty() ? Edit::None : Edit::Write;
    });
    // A mark is taken up only once this desk's hold on it is on the disk: else another desk
    // could take it too. Left as it was, the next sign-in takes it up.
    if (!held) {
        if (!taken.isEmpty())
            qWarning("The marks of earlier saves in %s could not be taken up", qPrintable(file()));
        taken.clear();
    }
    return taken;
}

void setNoticeListener(std::function<void(const QString& text)> listener) { noticeListener() = std::move(listener); }

bool hasNotices()
{
    const QMutexLocker locked(&g_noticesLock);
    return !g_notices.isEmpty();
}

void tellNotices()
{
    QStringList told;
    {
        const QMutexLocker locked(&g_noticesLock);
        told.swap(g_notices);
    }
    for (const QString& text : told) {
        if (noticeListener())
            noticeListener()(text);
        else
            qWarning("%s", qPrintable(text));
    }
}

} // namespace db::awaitedsaves
