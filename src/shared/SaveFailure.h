#pragma once
// How every work window tells the clerk that a save did not go through: in the words its
// outcome calls for, never the driver's own, and never "Nothing was saved" for a save that may
// have committed.
#include <QString>
#include <functional>

namespace platform { class AppError; }

namespace savefailure {

// What a window keeps after a save that did not commit, as the clerk reads it.
inline const QString kEntryKept = QStringLiteral("Nothing was saved; the entry is kept so that you can try again.");

// Shows a save's failure: a statement's error (or a lock wait that ran out), the server that
// cannot be reached, a connection lost before the commit (nothing saved), or a commit the
// server could not confirm (the posted list tells; the next save asks first).
void tell(const platform::AppError& e, const QString& kept = kEntryKept);

// The entry a work window keeps on screen while it saves it. When the server, asked again after
// a lost connection, says that the entry's save went through, the window that kept it is
// cleared as after its own save, so that the same lines are never posted twice. It is cleared
// only while it still holds an entry of the same subject (the patient, receipt or buyer) as the
// one saved: a window that has moved on to another entry keeps that one.
class KeptEntry {
public:
    using Subject = std::function<QString()>;
    // Clears the window as after its own save; the number the save took (the slip, memo,
    // assessment or receipt), empty when it took none.
    using Saved = std::function<void(const QString& number)>;
    KeptEntry(Subject subject, Saved saved);
    ~KeptEntry();
    KeptEntry(const KeptEntry&) = delete;
    KeptEntry& operator=(const KeptEntry&) = delete;

    QString subject() const { return m_subject ? m_subject() : QString(); }
    void saved(const QString& number) const
    {
        if (m_saved)
            m_saved(number);
    }
    quint64 serial() const { return m_serial; }

private:
    Subject m_subject;
    Saved m_saved;
    quint64 m_serial;
};

// Before a save. A save the server did not confirm is settled first, by what that save wrote:
// it went through: the clerk is told which document it saved and where it shows, its window is
// cleared, and this save goes on only when it is of another entry (false for the same one);
// nothing of it was saved: true. While the server cannot be reached or cannot tell yet, the
// clerk is told so and nothing is saved (false): the earlier save is settled by the server
// alone. `entry` is the window's entry being saved; none for a save that keeps no entry.
bool mayRepeat(KeptEntry* entry = nullptr);
// The same settling at the start of a save, before the window's own checks read the database
// (which would settle it there and clear the window under them); the entry is noted for the
// save's transaction by mayRepeat.
bool settleFirst(KeptEntry* entry);

// Where the clerk sees a posted charge slip or memo, for naming a save the server confirmed late.
inline const QString kPostedList = QStringLiteral("the patient's posted list");

} // namespace savefailure
