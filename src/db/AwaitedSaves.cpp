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
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace db::awaitedsaves {
namespace {
QString settingsFolder() { return platform::registryFolder(); }
QByteArray native(const QString& path) { return QFile::encodeName(path); }
QString holderPath(const QString& id) { return file() + QStringLiteral(".desk-") + id; }
// A file made under its own name plus this, locked, then put in place.
const QByteArray kMaking = ".new";
// A slot's file names the desk that holds it ("<holder>.<slot>.mark"): another desk takes a mark
// up by renaming its slot into its own, which only one can do.
const QString kSlotSuffix = QStringLiteral(".mark");
QString slotName(const QString& holder, const QString& slot)
{
    return (holder.isEmpty() ? QStringLiteral("none") : holder) + u'.' + slot + kSlotSuffix;
}
// A slot is rewritten in place, whole, at its one block: a synced rewrite touches no more.
constexpr qsizetype kSlotBytes = 4096;
// The earlier version's one file held every mark of the workstation.
constexpr qsizetype kEarlierFileBytes = 1024 * 1024;
QByteArray padded(const QByteArray& bytes)
{
    QByteArray page = bytes;
    page.append(QByteArray(page.isEmpty() ? kSlotBytes : (kSlotBytes - page.size() % kSlotBytes) % kSlotBytes, ' '));
    return page;
}
bool isToken(const QString& text) { return QUuid::fromString(text).toString(QUuid::WithoutBraces) == text; }

std::function<void()>& beforeLockHook()
{
    static std::function<void()> hook;
    return hook;
}

// A file descriptor closed when it goes.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(Fd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd& operator=(Fd&& other) noexcept
    {
        if (this != &other) {
            if (m_fd >= 0)
                ::close(m_fd);
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }
    explicit operator bool() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Whether the open file is the one now at the name (in the folder `dir`, or a path).
bool isAt(int fd, int dir, const QByteArray& name)
{
    struct stat open {}, there {};
    return ::fstat(fd, &open) == 0 && ::fstatat(dir, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
           open.st_dev == there.st_dev && open.st_ino == there.st_ino;
}

// A desk's lock on the marks' folder itself, for as long as it runs: one byte of its own, named by
// its id, held by the folder's descriptor the desk keeps open (freed by the system when that
// closes, the program ending however it ends). No file moved over the desk's holder or slots
// takes its place, so its marks stay its own whatever a restore or sync tool puts there.
struct flock livingByte(const QString& id, short type)
{
    const QByteArray uuid = QUuid::fromString(id).toRfc4122();
    quint64 at = 0;
    for (int i = 0; i < 8; ++i)
        at = (at << 8) | quint8(uuid.at(i));
    struct flock byte {};
    byte.l_type = type;
    byte.l_whence = SEEK_SET;
    byte.l_start = off_t(at & 0x3fffffffffffffffULL);
    byte.l_len = 1;
    return byte;
}

// Where the system has no such lock the files' own locks tell alone.
bool holdLiving(int dir, const QString& id)
{
    struct flock byte = livingByte(id, F_RDLCK);
    return ::fcntl(dir, F_OFD_SETLK, &byte) == 0;
}

bool livingHeld(int dir, const QString& id)
{
    if (!isToken(id))
        return false;
    struct flock byte = livingByte(id, F_WRLCK);
    return ::fcntl(dir, F_OFD_GETLK, &byte) == 0 && byte.l_type != F_UNLCK;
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

// Why what kept the marks could not be read.
enum class Unread { Damaged, FolderLinked };

QString unreadableText(const QString& aside, Unread why)
{
    return "The answers this workstation awaited from the database server on earlier saves could not be read: the " +
           QString(why == Unread::Damaged ? "file that kept them is damaged" : "folder that kept them is a link to another place") +
           ". It is kept as it was in " + QDir::toNativeSeparators(aside) +
           ". Before a save the desk could not confirm is entered again, check whether it went through (a charge "
           "that was saved shows on the patient's posted list).";
}

// What cannot be read as marks is put aside whole (a link as the link, never followed), under a
// name of its own in the settings folder, never written over, and told: the marks in it can
// still be read by hand.
bool setAside(int dir, const QByteArray& name, Unread why = Unread::Damaged)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    for (int n = 1; n < 100; ++n) {
        const QString aside = QDir(settingsFolder()).filePath("Awaited saves, unreadable " + stamp +
                                                              (n > 1 ? " (" + QString::number(n) + ")" : QString()) +
                                                              (why == Unread::Damaged ? ".json" : ""));
        struct stat st {};
        if (::lstat(native(aside).constData(), &st) == 0 || errno != ENOENT)
            continue;
        if (::renameat(dir, name.constData(), AT_FDCWD, native(aside).constData()) != 0)
            return false;
        notice(unreadableText(aside, why));
        return true;
    }
    return false;
}

// What the clerk is told at a sign-in when the marks cannot be kept: the saves go on, each mark
// not kept, until the folder is mended.
QString unusableText()
{
    return "The answer on a save the database server does not confirm cannot be kept on this workstation's disk now: "
           "the desk cannot write in " +
           QDir::toNativeSeparators(folder()) +
           ", which must be a folder of this user's. Until that is mended, such an answer will not outlive the desk: "
           "check whether the save went through before the desk is closed. Please tell the person who looks after "
           "this workstation.";
}

// The settings folder, and the marks' folder in it opened without following a link: made the
// user's alone when missing, tightened when found looser. A link in the marks' folder's place is
// set aside and told, the place it points to never written, read or changed, and a folder made
// in its place. -1 when there is none (anything else in its place is left as it is).
int openFolder()
{
    if (!platform::createOwnerOnlyFolder(settingsFolder()))
        return -1;
    platform::restrictToOwner(settingsFolder());
    const QByteArray path = native(folder());
    for (int tries = 0; tries < 3; ++tries) {
        const int dir = platform::openOwnerOnlyFolder(folder());
        if (dir >= 0)
            return dir;
        if (errno != ELOOP || !setAside(AT_FDCWD, path, Unread::FolderLinked))
            return -1;
    }
    return -1;
}

void syncFolder(int dir)
{
    if (dir >= 0)
        ::fsync(dir);
}

// The names in a folder held open, read through a descriptor of their own.
QStringList namesIn(int dir)
{
    QStringList names;
    const int listed = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0)
        return names;
    DIR* d = ::fdopendir(listed);
    if (!d) {
        ::close(listed);
        return names;
    }
    while (const dirent* e = ::readdir(d))
        names << QFile::decodeName(e->d_name);
    ::closedir(d);
    return names;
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

// What reading one file of marks found.
struct Read {
    enum Kind { Missing, Unreadable, SetAside, Bytes } kind = Missing;
    QByteArray bytes;
};

// Opens a file of marks in the folder, never following a link in its place (set aside).
Fd openMarks(int dir, const QByteArray& name, Read& failed)
{
    Fd fd(::openat(dir, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd)
        failed = {errno == ENOENT ? Read::Missing : errno == ELOOP && setAside(dir, name) ? Read::SetAside : Read::Unreadable, {}};
    return fd;
}

// Reads a file of marks, opened, at most `limit` bytes deep. A file that is not the user's own
// plain file, or is larger than any file of marks, is set aside unread; one found readable by
// others is tightened before it is read. Unreadable: it cannot be read now, and is left as it is.
Read readOpen(int fd, int dir, const QByteArray& name, qsizetype limit)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return {Read::Unreadable, {}};
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_size > limit)
        return {setAside(dir, name) ? Read::SetAside : Read::Unreadable, {}};
    if ((st.st_mode & 077) != 0)
        ::fchmod(fd, 0600);
    Read read{Read::Bytes, QByteArray(limit + 1, Qt::Uninitialized)};
    qsizetype done = 0;
    while (done < read.bytes.size()) {
        const ssize_t n = ::pread(fd, read.bytes.data() + done, size_t(read.bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {Read::Unreadable, {}};
        if (n == 0)
            break;
        done += n;
    }
    // Grown past any mark since it was looked at.
    if (done > limit)
        return {setAside(dir, name) ? Read::SetAside : Read::Unreadable, {}};
    read.bytes.truncate(done);
    return read;
}

// The marks in the earlier version's file, none when there is none; nothing when it cannot be
// read now (it is left as it is). One that cannot be read as marks is set aside.
std::optional<QList<QJsonObject>> readAll()
{
    const QByteArray path = native(file());
    Read read;
    const Fd fd = openMarks(AT_FDCWD, path, read);
    if (fd)
        read = readOpen(fd.get(), AT_FDCWD, path, kEarlierFileBytes);
    if (read.kind == Read::Unreadable)
        return std::nullopt;
    QList<QJsonObject> marks;
    if (read.kind != Read::Bytes || read.bytes.trimmed().isEmpty())
        return marks;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(read.bytes, &error);
    const QJsonValue list = doc.object().value(QStringLiteral("marks"));
    if (error.error != QJsonParseError::NoError || !doc.isObject() || !list.isArray()) {
        if (setAside(AT_FDCWD, path))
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
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        done += n;
    }
    return true;
}

// A file made fresh and the user's alone, written and synced, and locked before it is put in
// its place (in the folder `dir`, or a path), so that no other desk ever sees it there unlocked:
// made under a name of its own first (one left there by a desk that ended half way is removed,
// never written into; a link there is not followed), then linked into place over nothing, or
// renamed over a file that is not this desk's (`over`). The file, open and locked; none, with
// nothing left behind, when it could not be.
Fd makeLocked(int dir, const QByteArray& name, const QByteArray& bytes, bool over = false)
{
    const QByteArray making = name + kMaking;
    for (int tries = 0; tries < 5; ++tries) {
        Fd fd(::openat(dir, making.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd && errno == EEXIST && ::unlinkat(dir, making.constData(), 0) == 0)
            continue;
        if (!fd)
            return Fd();
        if (beforeLockHook())
            beforeLockHook()();
        // Another desk cleaning up found it unlocked and removed it: made again.
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || !isAt(fd.get(), dir, making))
            continue;
        bool made = ::fchmod(fd.get(), 0600) == 0 && (bytes.isEmpty() || (writeAll(fd.get(), bytes) && ::fdatasync(fd.get()) == 0));
        int failed = made ? 0 : errno;
        if (made && (over ? ::renameat(dir, making.constData(), dir, name.constData())
                          : ::linkat(dir, making.constData(), dir, name.constData(), 0)) != 0) {
            made = false;
            failed = errno;
        }
        if (!over || !made)
            ::unlinkat(dir, making.constData(), 0);
        if (made)
            return fd;
        fd = Fd();
        errno = failed;
        if (failed != ENOENT)
            return Fd();
    }
    return Fd();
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
    if (!makeLocked(AT_FDCWD, target, QJsonDocument(QJsonObject{{"marks", list}}).toJson(), true))
        return false;
    const Fd settings(::open(native(settingsFolder()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    syncFolder(settings.get());
    return true;
}

// Whether the holder file of the desk `id` shows that desk may still run: there and locked, or
// there and not to be told. A holder that is not there tells nothing: its desk's slots' own locks
// tell (an earlier version removed a desk's holder as it closed, marks awaited or not).
bool holderHeld(const QString& id)
{
    if (!isToken(id))
        return false; // none (a mark of an earlier version), or not one of ours
    const QByteArray path = native(holderPath(id));
    const Fd fd(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd)
        return errno != ENOENT;
    return !(::flock(fd.get(), LOCK_SH | LOCK_NB) == 0 && isAt(fd.get(), AT_FDCWD, path));
}

// The holder files of desks that ended without removing theirs (killed, the power lost, or
// closed with marks awaited), once none of their slots is left, and the files a desk ended in
// the making of. Each is removed only under its lock, won on the file really at its place.
void sweepHolders(const QStringList& slotsLeft)
{
    const QString prefix = QFileInfo(holderPath(QString())).fileName();
    for (const QString& name : QDir(settingsFolder()).entryList({prefix + "*"}, QDir::Files | QDir::Hidden | QDir::System)) {
        QString id = name.mid(prefix.size());
        const bool making = id.endsWith(QString::fromLatin1(kMaking));
        if (making)
            id.chop(kMaking.size());
        if (!isToken(id) || (!making && std::any_of(slotsLeft.cbegin(), slotsLeft.cend(), [&](const QString& slot) {
                return slot.startsWith(id + u'.');
            })))
            continue;
        const QByteArray path = native(QDir(settingsFolder()).filePath(name));
        const Fd fd(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (fd && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 && isAt(fd.get(), AT_FDCWD, path))
            ::unlink(path.constData());
    }
}

QByteArray markBytes(const QJsonObject& mark) { return padded(QJsonDocument(mark).toJson(QJsonDocument::Compact)); }

// The marks an earlier version kept in its one file are moved into the folder, each as its own
// file under the desk that held it; those of a desk still running stay in the file, which that
// desk still answers for. Under that file's lock, which only the earlier version's desks take.
void moveEarlierMarks(int dir)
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
        if (holderHeld(by) || !isToken(token) || !makeLocked(dir, native(slotName(isToken(by) ? by : QString(), token)), markBytes(m)))
            staying << m;
    }
    syncFolder(dir);
    if (staying.size() < marks->size())
        replace(staying);
}
} // namespace

QString folder() { return QDir(settingsFolder()).filePath(QStringLiteral("Awaited saves")); }
QString file() { return QDir(settingsFolder()).filePath(QStringLiteral("Awaited saves.json")); }

void Holder::dropFree()
{
    for (const Slot& slot : std::as_const(m_free)) {
        ::unlinkat(m_folder, native(slot.name).constData(), 0);
        ::close(slot.fd);
    }
    m_free.clear();
}

Holder::~Holder()
{
    dropFree();
    // A mark still awaited stays for the next sign-in here, and its holder with it: that sign-in
    // takes the mark up once it has won the holder's lock.
    for (const Slot& slot : std::as_const(m_busy))
        ::close(slot.fd);
    if (m_folder >= 0)
        ::close(m_folder);
    if (m_fd < 0)
        return;
    if (m_busy.isEmpty() && isAt(m_fd, AT_FDCWD, native(m_path)))
        ::unlink(native(m_path).constData());
    ::close(m_fd);
}

bool Holder::ready()
{
    if (!holdFiles())
        return false;
    if (!m_living)
        m_living = holdLiving(m_folder, m_id);
    return true;
}

bool Holder::holdFiles()
{
    // The marks' folder: opened anew, so that one moved or replaced (a link set aside) is not
    // written into; the free slots made in another are let go.
    Fd dir(openFolder());
    if (!dir)
        return false;
    struct stat now {}, held {};
    if (::fstat(dir.get(), &now) != 0)
        return false;
    if (m_folder < 0 || ::fstat(m_folder, &held) != 0 || held.st_dev != now.st_dev || held.st_ino != now.st_ino) {
        if (m_folder >= 0) {
            dropFree();
            ::close(m_folder);
        }
        m_folder = dir.release();
        m_living = false;
    }
    if (m_fd >= 0 && m_path == holderPath(m_id)) {
        if (isAt(m_fd, AT_FDCWD, native(m_path)))
            return true;
        // Removed or replaced under this desk: made again under its name, before any mark.
        struct stat there {};
        const bool replaced = ::lstat(native(m_path).constData(), &there) == 0;
        Fd fd = makeLocked(AT_FDCWD, native(m_path), {}, replaced);
        if (!fd && !replaced && errno == EEXIST)
            fd = makeLocked(AT_FDCWD, native(m_path), {}, true);
        if (!fd)
            return false;
        ::close(m_fd);
        m_fd = fd.release();
        return true;
    }
    if (m_fd >= 0) {
        // The settings folder moved: the hold goes with it.
        if (m_busy.isEmpty() && isAt(m_fd, AT_FDCWD, native(m_path)))
            ::unlink(native(m_path).constData());
        ::close(m_fd);
        m_fd = -1;
    }
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString path = holderPath(id);
    Fd fd = makeLocked(AT_FDCWD, native(path), {});
    if (!fd)
        return false;
    m_id = id;
    m_path = path;
    m_fd = fd.release();
    m_living = false;
    return true;
}

QString Holder::newSlot() { return slotName(m_id, QString::number(++m_slots)); }

bool keep(const QJsonObject& mark, Holder& holder)
{
    const QString token = mark.value(QStringLiteral("token")).toString();
    // A mark is one block: what it held, should it not fit, goes before the mark does.
    QJsonObject kept = mark;
    if (QJsonDocument(kept).toJson(QJsonDocument::Compact).size() > kSlotBytes)
        kept.remove(QStringLiteral("contents"));
    const QByteArray bytes = markBytes(kept);
    // The holder first: a mark is never on the disk without its desk's hold.
    bool done = isToken(token) && bytes.size() == kSlotBytes && holder.ready();
    if (done) {
        Holder::Slot slot;
        done = false;
        // A free slot is rewritten while it is the file at its name; one replaced under the desk (a
        // copy moved over it), removed, or that cannot be written is let go, what stands at its
        // name with it, and a new one made: a mark is kept only where a sign-in looks for it.
        while (!done && !holder.m_free.isEmpty()) {
            slot = holder.m_free.takeLast();
            done = isAt(slot.fd, holder.m_folder, native(slot.name)) && writeAll(slot.fd, bytes) && ::fdatasync(slot.fd) == 0;
            if (!done) {
                ::unlinkat(holder.m_folder, native(slot.name).constData(), 0);
                ::close(slot.fd);
            }
        }
        if (!done) {
            slot = {holder.newSlot(), -1, true};
            Fd fd = makeLocked(holder.m_folder, native(slot.name), bytes);
            done = bool(fd);
            if (done) {
                slot.fd = fd.release();
                syncFolder(holder.m_folder);
            }
        }
        if (done)
            holder.m_busy.insert(token, slot);
    }
    if (!done)
        qWarning("The mark of a save could not be kept in %s", qPrintable(folder()));
    return done;
}

void forget(const QString& token, Holder& holder)
{
    const auto it = holder.m_busy.constFind(token);
    if (it == holder.m_busy.cend())
        return;
    const Holder::Slot slot = *it;
    holder.m_busy.erase(it);
    // Blank, not synced: the slot is free for the next mark. One replaced under the desk goes,
    // with the copy at its name, so that no answered mark is left to be told again.
    if (slot.writable && isAt(slot.fd, holder.m_folder, native(slot.name)) && writeAll(slot.fd, QByteArray(kSlotBytes, ' '))) {
        holder.m_free << slot;
        return;
    }
    ::unlinkat(holder.m_folder, native(slot.name).constData(), 0);
    ::close(slot.fd);
}

QList<QJsonObject> takeUp(const QString& server, Holder& holder)
{
    QList<QJsonObject> taken;
    if (!holder.ready()) {
        notice(unusableText());
        return taken;
    }
    const int dir = holder.m_folder;
    moveEarlierMarks(dir);
    QStringList left;
    for (const QString& name : namesIn(dir)) {
        // A slot a desk ended in the making of: removed under its lock.
        if (name.endsWith(kSlotSuffix + QString::fromLatin1(kMaking)) && !name.startsWith(holder.id() + u'.')) {
            const QByteArray making = QFile::encodeName(name);
            const Fd fd(::openat(dir, making.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            if (fd && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 && isAt(fd.get(), dir, making))
                ::unlinkat(dir, making.constData(), 0);
            continue;
        }
        if (!name.endsWith(kSlotSuffix))
            continue;
        const QString by = name.section(u'.', 0, 0);
        const QString slot = name.section(u'.', 1, 1);
        if (slot.isEmpty() || name != slotName(by, slot) || by == holder.id())
            continue;
        left << name;
        const QByteArray native = QFile::encodeName(name);
        Read read;
        Fd fd = openMarks(dir, native, read);
        if (!fd) {
            if (read.kind == Read::SetAside)
                left.removeLast();
            continue;
        }
        // No desk makes anything but a plain file of one block: anything else is set aside at
        // once, unread, whatever its name says.
        struct stat st {};
        if (::fstat(fd.get(), &st) == 0 && (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_size > kSlotBytes)) {
            if (setAside(dir, native))
                left.removeLast();
            continue;
        }
        // Its desk ended: the slot's lock won, on the file at its place, and its holder's, and its
        // lock on the folder gone.
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || !isAt(fd.get(), dir, native) || holderHeld(by) || livingHeld(dir, by))
            continue;
        read = readOpen(fd.get(), dir, native, kSlotBytes);
        if (read.kind != Read::Bytes)
            continue;
        // A free slot of a desk that ended, or one it made and never wrote: no save in it.
        if (read.bytes.trimmed().isEmpty()) {
            ::unlinkat(dir, native.constData(), 0);
            left.removeLast();
            continue;
        }
        QJsonParseError error{};
        QJsonObject m = QJsonDocument::fromJson(read.bytes, &error).object();
        const QString token = m.value(QStringLiteral("token")).toString();
        if (error.error != QJsonParseError::NoError || !isToken(token)) {
            if (setAside(dir, native))
                left.removeLast();
            continue;
        }
        if (m.value(QStringLiteral("server")).toString() != server)
            continue;
        // Of two desks signing in at once, only the one holding its lock renames it into its own.
        const QString own = holder.newSlot();
        if (::renameat(dir, native.constData(), dir, QFile::encodeName(own).constData()) != 0)
            continue;
        left.removeLast();
        holder.m_busy.insert(token, {own, fd.release(), false});
        m.insert(QStringLiteral("holder"), holder.id());
        taken << m;
    }
    sweepHolders(left);
    // A slot made at the sign-in: the first save rewrites it in place.
    if (holder.m_free.isEmpty()) {
        const QString name = holder.newSlot();
        if (Fd fd = makeLocked(dir, QFile::encodeName(name), padded({})))
            holder.m_free << Holder::Slot{name, fd.release(), true};
        else
            notice(unusableText());
    }
    syncFolder(dir);
    return taken;
}

void setBeforeLockHook(std::function<void()> hook) { beforeLockHook() = std::move(hook); }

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
