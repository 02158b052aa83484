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
QString settingsFolder() { return platform::registryFolder(); }
QByteArray native(const QString& path) { return QFile::encodeName(path); }
QString holderPath(const QString& id) { return file() + QStringLiteral(".desk-") + id; }
// A slot's file names the desk that holds it ("<holder>.<slot>.mark"): another desk takes a mark
// up by renaming its slot into its own, which only one can do.
const QString kSlotSuffix = QStringLiteral(".mark");
QString slotPath(const QString& holder, const QString& slot)
{
    return QDir(folder()).filePath((holder.isEmpty() ? QStringLiteral("none") : holder) + u'.' + slot + kSlotSuffix);
}
// A slot is rewritten in place, whole: its size stays, so that a synced rewrite touches no more
// than its own block.
constexpr qsizetype kSlotBytes = 4096;
QByteArray padded(const QByteArray& bytes)
{
    QByteArray page = bytes;
    page.append(QByteArray(page.isEmpty() ? kSlotBytes : (kSlotBytes - page.size() % kSlotBytes) % kSlotBytes, ' '));
    return page;
}
bool isToken(const QString& text) { return QUuid::fromString(text).toString(QUuid::WithoutBraces) == text; }

void syncFolder(const QString& path)
{
    const int dir = ::open(native(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// The settings folder and the marks' folder in it, the user's alone.
bool foldersReady()
{
    if (!platform::createOwnerOnlyFolder(settingsFolder()) || !platform::createOwnerOnlyFolder(folder()))
        return false;
    platform::restrictToOwner(settingsFolder());
    platform::restrictToOwner(folder());
    return true;
}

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

// The earlier version's file's lock, between the desks of this user: freed by the system when a
// program ends holding it. Taken at a sign-in only, never in a save, and not waited for long.
class FileLock {
public:
    FileLock()
    {
        m_fd = ::open(native(file() + ".lock").constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_fd < 0)
            return;
        for (int waited = 0; ::flock(m_fd, LOCK_EX | LOCK_NB) != 0; waited += 10) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= 2000) {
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
bool setAside(const QString& path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    for (int n = 1; n < 100; ++n) {
        const QString aside = QDir(settingsFolder()).filePath("Awaited saves, unreadable " + stamp +
                                                              (n > 1 ? " (" + QString::number(n) + ")" : QString()) + ".json");
        struct stat st {};
        if (::lstat(native(aside).constData(), &st) == 0 || errno != ENOENT)
            continue;
        if (::rename(native(path).constData(), native(aside).constData()) != 0)
            return false;
        notice(unreadableText(aside));
        return true;
    }
    return false;
}

// What reading one file of marks found.
struct Read {
    enum Kind { Missing, Unreadable, SetAside, Bytes } kind = Missing;
    QByteArray bytes;
};

// Reads a file of marks. A file that is not the user's own plain file is set aside, a link in
// its place never followed; one found readable by others is tightened before it is read.
// Unreadable: it cannot be read now, and is left as it is.
Read readFile(const QString& path)
{
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return {};
        return {errno == ELOOP && setAside(path) ? Read::SetAside : Read::Unreadable, {}};
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return {Read::Unreadable, {}};
    }
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return {setAside(path) ? Read::SetAside : Read::Unreadable, {}};
    }
    if ((st.st_mode & 077) != 0)
        ::fchmod(fd, 0600);
    Read read{Read::Bytes, {}};
    char chunk[16384];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return {Read::Unreadable, {}};
        }
        if (n == 0)
            break;
        read.bytes.append(chunk, n);
    }
    ::close(fd);
    return read;
}

// The marks in the earlier version's file, none when there is none; nothing when it cannot be
// read now (it is left as it is). One that cannot be read as marks is set aside.
std::optional<QList<QJsonObject>> readAll()
{
    const Read read = readFile(file());
    if (read.kind == Read::Unreadable)
        return std::nullopt;
    QList<QJsonObject> marks;
    if (read.kind != Read::Bytes || read.bytes.trimmed().isEmpty())
        return marks;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(read.bytes, &error);
    const QJsonValue list = doc.object().value(QStringLiteral("marks"));
    if (error.error != QJsonParseError::NoError || !doc.isObject() || !list.isArray()) {
        if (setAside(file()))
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

// A file made fresh and the user's alone, written and synced: one left in its place (by a desk
// that ended half way, or put there) is removed, never written into, and a link there is not
// followed. False, with nothing left behind, when it could not be.
bool writeNew(const QByteArray& path, const QByteArray& bytes)
{
    const auto create = [&] { return ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600); };
    int fd = create();
    if (fd < 0 && errno == EEXIST && ::unlink(path.constData()) == 0)
        fd = create();
    if (fd < 0)
        return false;
    bool written = ::fchmod(fd, 0600) == 0 && writeAll(fd, bytes) && ::fdatasync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written)
        ::unlink(path.constData());
    return written;
}

// The earlier version's file rewritten: a new file beside it, synced, then put in its place, and
// the folder synced, so that after a power loss it is the old one or the new one, whole.
bool replace(const QList<QJsonObject>& marks)
{
    const QByteArray target = native(file());
    if (marks.isEmpty())
        return ::unlink(target.constData()) == 0 || errno == ENOENT;
    QJsonArray list;
    for (const QJsonObject& m : marks)
        list.append(m);
    const QByteArray temporary = target + ".new";
    if (!writeNew(temporary, QJsonDocument(QJsonObject{{"marks", list}}).toJson()))
        return false;
    if (::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    syncFolder(settingsFolder());
    return true;
}

// Whether the desk holding marks under this id may still run: its holder file is there and
// locked. Whatever cannot be told counts as running, so a live desk's marks are never taken.
bool living(const QString& id)
{
    if (!isToken(id))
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
    for (const QString& name : QDir(settingsFolder()).entryList({prefix + "*"}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString id = name.mid(prefix.size());
        if (isToken(id) && !living(id))
            ::unlink(native(holderPath(id)).constData());
    }
}

// Writes a slot whole at its start and syncs its data; a slot made now is made fresh and the
// user's alone (see writeNew), and the folder is synced for it.
bool writeSlot(const QString& path, const QByteArray& bytes, bool fresh)
{
    if (fresh) {
        if (!writeNew(native(path), bytes))
            return false;
        syncFolder(folder());
        return true;
    }
    // Opened for writing from its start, not truncated: its blocks stay where they are.
    const int fd = ::open(native(path).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, bytes) && ::fdatasync(fd) == 0;
    return ::close(fd) == 0 && written;
}

QByteArray markBytes(const QJsonObject& mark) { return padded(QJsonDocument(mark).toJson(QJsonDocument::Compact)); }

// The marks an earlier version kept in its one file are moved into the folder, each as its own
// file under the desk that held it; those of a desk still running stay in the file, which that
// desk still answers for. Under that file's lock, which only the earlier version's desks take.
void moveEarlierMarks()
{
    struct stat st {};
    if (::lstat(native(file()).constData(), &st) != 0 && errno == ENOENT)
        return;
    const FileLock lock;
    if (!lock.held())
        return;
    std::optional<QList<QJsonObject>> marks = readAll();
    if (!marks || marks->isEmpty())
        return;
    QList<QJsonObject> staying;
    for (const QJsonObject& m : std::as_const(*marks)) {
        const QString by = m.value(QStringLiteral("holder")).toString();
        const QString token = m.value(QStringLiteral("token")).toString();
        if (living(by) || !isToken(token) || !writeNew(native(slotPath(isToken(by) ? by : QString(), token)), markBytes(m)))
            staying << m;
    }
    syncFolder(folder());
    if (staying.size() < marks->size())
        replace(staying);
}
} // namespace

QString folder() { return QDir(settingsFolder()).filePath(QStringLiteral("Awaited saves")); }
QString file() { return QDir(settingsFolder()).filePath(QStringLiteral("Awaited saves.json")); }

Holder::~Holder()
{
    for (const QString& slot : std::as_const(m_free))
        ::unlink(native(slot).constData());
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
        for (const QString& slot : std::as_const(m_free))
            ::unlink(native(slot).constData());
        m_free.clear();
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

QString Holder::newSlot() { return slotPath(m_id, QString::number(++m_slots)); }

bool keep(const QJsonObject& mark, Holder& holder)
{
    const QString token = mark.value(QStringLiteral("token")).toString();
    // The holder first: a mark is never on the disk without its desk's hold.
    bool kept = isToken(token) && foldersReady() && holder.ready();
    if (kept) {
        const QByteArray bytes = markBytes(mark);
        QString slot;
        kept = false;
        // A free slot is rewritten; one that cannot be is let go, and a new one made.
        while (!kept && !holder.m_free.isEmpty()) {
            slot = holder.m_free.takeLast();
            kept = writeSlot(slot, bytes, false);
            if (!kept)
                ::unlink(native(slot).constData());
        }
        if (!kept) {
            slot = holder.newSlot();
            kept = writeSlot(slot, bytes, true);
        }
        if (kept)
            holder.m_busy.insert(token, slot);
    }
    if (!kept)
        qWarning("The mark of a save could not be kept in %s", qPrintable(folder()));
    return kept;
}

void forget(const QString& token, Holder& holder)
{
    const QString slot = holder.m_busy.take(token);
    if (slot.isEmpty())
        return;
    // Blank, not synced: the slot is free for the next mark.
    const int fd = ::open(native(slot).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    const bool cleared = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)
        && writeAll(fd, QByteArray(qsizetype(st.st_size), ' '));
    if (fd >= 0)
        ::close(fd);
    if (cleared)
        holder.m_free << slot;
    else
        ::unlink(native(slot).constData());
}

QList<QJsonObject> takeUp(const QString& server, Holder& holder)
{
    QList<QJsonObject> taken;
    if (!foldersReady())
        return taken;
    moveEarlierMarks();
    sweepHolders();
    const QDir marks(folder());
    for (const QString& name : marks.entryList({"*" + kSlotSuffix}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString by = name.section(u'.', 0, 0);
        const QString slot = name.section(u'.', 1, 1);
        if (slot.isEmpty() || name != by + u'.' + slot + kSlotSuffix || by == holder.id() || living(by))
            continue;
        const QString path = marks.filePath(name);
        const Read read = readFile(path);
        if (read.kind != Read::Bytes)
            continue;
        // A free slot of a desk that ended, or one it made and never wrote: no save in it.
        if (read.bytes.trimmed().isEmpty()) {
            ::unlink(native(path).constData());
            continue;
        }
        QJsonParseError error{};
        QJsonObject m = QJsonDocument::fromJson(read.bytes, &error).object();
        const QString token = m.value(QStringLiteral("token")).toString();
        if (error.error != QJsonParseError::NoError || !isToken(token)) {
            setAside(path);
            continue;
        }
        if (m.value(QStringLiteral("server")).toString() != server)
            continue;
        if (!holder.ready())
            break;
        // Of two desks signing in at once, one renames it into its own slots.
        const QString own = holder.newSlot();
        if (::rename(native(path).constData(), native(own).constData()) != 0)
            continue;
        holder.m_busy.insert(token, own);
        m.insert(QStringLiteral("holder"), holder.id());
        taken << m;
    }
    // A slot made at the sign-in: the first save rewrites it in place.
    if (holder.ready() && holder.m_free.isEmpty()) {
        const QString slot = holder.newSlot();
        if (writeSlot(slot, padded({}), true))
            holder.m_free << slot;
    }
    if (!taken.isEmpty())
        syncFolder(folder());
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
