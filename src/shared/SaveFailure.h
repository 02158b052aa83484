#pragma once
// How every work window tells the clerk that a save did not go through: in the words its
// outcome calls for, never the driver's own, and never "Nothing was saved" for a save that may
// have committed.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QLabel;
class QWidget;

namespace platform { class AppError; }
namespace db { struct UnconfirmedSave; }

namespace savefailure {

// What a window keeps after a save that did not commit, as the clerk reads it.
inline const QString kEntryKept = QStringLiteral("Nothing was saved; the entry is kept so that you can try again.");

// Shows a save's failure: a statement's error (or a lock wait that ran out), the server that
// cannot be reached, a connection lost before the commit (nothing saved), or a commit the
// server could not confirm (the posted list tells; the next save asks first).
void tell(const platform::AppError& e, const QString& kept = kEntryKept);

// A patient or buyer as the clerk knows them: the name, with the number where there is one
// ("DELA CRUZ, JUAN (26001201)"); either alone when the other is empty.
QString nameAndNumber(const QString& name, const QString& number);

// Shows a failure of the desk's surroundings met outside a save (the server away as a window
// loads or reads, a transaction of a window's own, such as a shift change or a revoke, that the
// server did not confirm).
void tellOutside(const platform::AppError& e);

// The entry a work window keeps on screen while it saves it. When the server, asked again after
// a lost connection, says that the entry's save went through, the window that kept it is
// cleared as after its own save, so that the same lines are never posted twice. It is cleared
// only while it still holds an entry of the same subject (the patient, receipt or buyer) as the
// one saved: a window that has moved on to another entry keeps that one.
//
// While the server has not answered for the entry's save, the entry is held: nothing the save
// reads may change (the window refuses every edit and says why), so that what is on screen is
// what the server answers for. It is opened again when the answer is that nothing was saved,
// and cleared when it went through.
class KeptEntry {
public:
    using Subject = std::function<QString()>;
    // Clears the window as after its own save; the number the save took (the slip, memo,
    // assessment or receipt), empty when it took none.
    using Saved = std::function<void(const QString& number)>;
    // Told when the entry is held and when it is opened again.
    using Held = std::function<void(bool held)>;
    using Label = std::function<QString()>;
    KeptEntry(Subject subject, Saved saved, Held held = {}, Label label = {});
    ~KeptEntry();
    KeptEntry(const KeptEntry&) = delete;
    KeptEntry& operator=(const KeptEntry&) = delete;

    QString subject() const { return m_subject ? m_subject() : QString(); }
    // The entry as the clerk names it, by its patient, buyer or number ("the cash assessment of
    // REYES, ANA"): told with the server's answer on its save, also once its window is gone.
    QString label() const;
    void saved(const QString& number) const
    {
        if (m_saved)
            m_saved(number);
    }
    quint64 serial() const { return m_serial; }

    // Whether the entry waits for the server's answer on its save.
    bool held() const { return m_held; }
    void hold(bool held);
    // The window's part, told as the entry is held and opened (a window may set it after the
    // entry's owner is made).
    void setHeldListener(Held held) { m_onHeld = std::move(held); }
    // A change the clerk asks for while the entry is held: refused with kHeldText (true).
    bool refuseChange() const;

private:
    Subject m_subject;
    Label m_label;
    Saved m_saved;
    Held m_onHeld;
    quint64 m_serial;
    bool m_held = false;
};

// Told when the server answers that a held entry's save saved nothing.
inline const QString kReopenedText = QStringLiteral(
    "The earlier save did not go through: nothing of it was saved. Its entry is open again on screen, so that you can "
    "save it.");

// Told when the server answers that nothing of a save was saved whose window was closed while
// it waited for that answer: the entry must be entered again, and is named by when it was made
// and what it held, as the clerk cannot see it any more.
QString closedUnsavedText(const db::UnconfirmedSave& save);

// Told when the server can no longer answer for a save it did not confirm (it keeps the marks of
// saves a month only): whether it went through is unknown, and where to look before the entry
// is made again. The save is named by when it was made and what it held, never by a number
// alone: a save that did not go through gave its number back to the next one.
QString unanswerableText(const db::UnconfirmedSave& save);

// What an entry holds, as the clerk would recognise it: each line's item and quantity
// ("PARACETAMOL 500MG TAB (2); GAUZE 4X4 (10)"), the first few of a long entry.
QString linesHeld(const QList<std::pair<QString, double>>& lines);

// The saves whose answer the server still owes, named as the clerk knows them (told as the
// program closes); empty when none.
QString awaitedAnswersText();

// Told at the Save of a held entry while the server cannot be reached, or cannot tell yet: the
// earlier save may have gone through, so nothing here says that it did not.
inline const QString kHeldAwayText = QStringLiteral(
    "The database server cannot be reached, so the answer on the earlier save of this entry is still unknown. The "
    "entry stays as it is until the server answers.");
// Told after the words of a server that refused the connection, at the Save of a held entry.
inline const QString kHeldRefusedText = QStringLiteral(
    "The answer on the earlier save of this entry is still unknown, so the entry stays as it is until the server "
    "answers.");
inline const QString kHeldUnknownText = QStringLiteral(
    "The database server cannot tell yet whether the earlier save of this entry went through. The entry stays as it "
    "is until the server answers.");

// Why a held entry cannot be changed, as its window shows it.
inline const QString kHeldText = QStringLiteral(
    "The database server has not yet answered whether the earlier save of this entry went through, so the entry "
    "cannot be changed. Press Save to ask the server again.");

// The note a held entry's window shows over the foot of its grid (or another control), saying
// why nothing changes (lblHeld); it follows the control as it moves or is resized.
class HeldNote : public QObject {
public:
    explicit HeldNote(QWidget* over);
    void show(bool shown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    QPointer<QWidget> m_over;
    QPointer<QLabel> m_note;
};

// A window's controls while its entry is held: every box, button and choice in it is closed
// except those that change nothing of the entry (Save and Print, which ask the server again,
// Exit, the lists), and each opens again as it was before. The window's grid is held apart.
class HeldControls {
public:
    HeldControls(QWidget* window, QList<QWidget*> open);
    void hold(bool held);

private:
    QPointer<QWidget> m_window;
    QList<QPointer<QWidget>> m_open;
    QList<QPointer<QWidget>> m_closed;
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
