#pragma once
// The marks of saves whose commit a server has not confirmed, kept on the workstation until that
// server has answered for them: written before the save's transaction begins (so never while the
// hospital's save lock is held), so the answer outlives the desk (closed, killed, the power lost)
// and is told at the next sign-in here. Each mark is a file of its own in a folder the
// workstation's user alone may read (0600 in 0700). A desk keeps its marks in slots of its own,
// each a file rewritten in place: keeping a mark is one synced write of one block, waiting on no
// lock and on no other desk, and forgetting it is an unsynced rewrite (a mark that comes back
// after a power cut is asked again and told truly).
#include <QHash>
#include <QJsonObject>
#include <QStringList>
#include <QList>
#include <QString>
#include <functional>

namespace db::awaitedsaves {

// The folder of the marks, in the workstation user's settings folder.
QString folder();
// The one file an earlier version kept every mark in: its marks are moved into the folder as a
// desk signs in.
QString file();

// A desk's hold on the marks it keeps: a holder file locked for as long as the desk runs (the
// system frees the lock when the program ends, however it ends), a lock on each of its slots,
// and one on the marks' folder itself, named by the desk. A mark is taken up by another desk only
// when its slot's lock and its holder's are both won on the files really at their places and its
// desk's lock on the folder is gone: a mark whose desk still lives is never taken (that desk
// answers for it, and its COMMIT may still be under way), whatever was moved over its files.
// Neither a holder nor a slot is ever in its place unlocked: each is made and locked under a name
// of its own first.
class Holder {
public:
    Holder() = default;
    ~Holder();
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    QString id() const { return m_id; }
    // Its holder file in place and locked, and its marks' folder open and locked by it; a holder
    // found removed or replaced (a desk never sees its own go) is made again, under the same
    // name, so that the desk's marks stay its own.
    bool ready();

private:
    friend bool keep(const QJsonObject& mark, Holder& holder);
    friend void forget(const QString& token, Holder& holder);
    friend QList<QJsonObject> takeUp(const QString& server, Holder& holder);
    // A slot of this desk's: its file's name in the folder, and the file held open and locked.
    // Writable: one of its own, rewritten in place; else one taken up, removed once answered.
    struct Slot {
        QString name;
        int fd = -1;
        bool writable = true;
    };
    bool holdFiles();  // the holder file and the folder of ready(), without the folder's lock
    QString newSlot(); // the name of a slot not made yet
    void dropFree();   // lets go of the free slots (removed from the folder)
    QString m_id;
    QString m_path;    // the holder file
    int m_fd = -1;
    int m_folder = -1; // the marks' folder the slots are in, held open
    bool m_living = false; // this desk's lock on that folder held
    QHash<QString, Slot> m_busy; // the slot of each mark kept, by its token
    QList<Slot> m_free;          // the slots made and free for the next mark
    int m_slots = 0;
};

// Keeps a mark (its "token", a UUID, names it) held by the holder, written and synced to the disk
// before this returns; false when it could not be.
bool keep(const QJsonObject& mark, Holder& holder);
// Forgets the mark of a save the server has answered for (or that never reached it).
void forget(const QString& token, Holder& holder);
// The marks kept for one server and database ("server" of each mark) that no living desk holds,
// held by this one from now on: of two desks signing in at once, one takes each mark.
QList<QJsonObject> takeUp(const QString& server, Holder& holder);

// What the clerk must hear of the file itself (a damaged one set aside), told when nothing waits
// on the clerk's answer: no save is open.
void setNoticeListener(std::function<void(const QString& text)> listener);
bool hasNotices();
void tellNotices();

// Tests only: run between the making of a holder file or a slot and its lock, to widen that
// moment. Empty: none.
void setBeforeLockHook(std::function<void()> hook);

} // namespace db::awaitedsaves
