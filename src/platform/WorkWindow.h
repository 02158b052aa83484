#pragma once
// What every work window does alike, whatever it posts: it opens with the focus in the box the
// clerk fills first, and Esc closes through the window's own close, so the window's question is
// never gone round. Enter keeps the rule of every window (platform/EnterKey.h): it presses a
// button only when the clerk has put the focus on it. A window kept open through a queue is
// ready for its next entry after each save, print or clear, as it was when it opened.
#include <QObject>
#include <QPointer>
#include <functional>

class QDialog;
class QWidget;

namespace platform {

// The question a work window asks before it closes while something could be saved, for the
// windows that have no question of their own.
inline const char* const kUnsavedEntryQuestion = "You have unsaved entry.  Do you wish to exit?";
// The same question while the entry's save waits for the server's answer: the entry may be
// saved already, and the answer reaches the clerk with the window closed.
inline const char* const kHeldEntryQuestion =
    "The earlier save of this entry is still waiting for the database server's answer. The desk tells you that "
    "answer when it comes, also with this window closed.  Do you wish to exit?";

class WorkWindow : public QObject {
public:
    // `firstBox` takes the focus each time the window is shown. `unsaved`, when given, is asked
    // before every close; while it answers true (or `held` does) the clerk confirms the close
    // first.
    WorkWindow(QDialog* window, QWidget* firstBox, std::function<bool()> unsaved = {}, std::function<bool()> held = {});

    // Asks the unsaved-entry question, or the held one while the entry's save awaits the
    // server's answer; true when the clerk lets the window close.
    static bool confirmClose(bool held = false);

    QWidget* firstBox() const { return m_firstBox; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDialog* m_window;
    QPointer<QWidget> m_firstBox;
    std::function<bool()> m_unsaved;
    std::function<bool()> m_held;
};

// The keyboard on the window's first box, the box's text selected so that what is typed next
// replaces it: the box its WorkWindow names, else the first box in its focus order that takes
// typing. Every window or dialog kept open through a queue calls it once an entry is saved,
// printed or cleared, and as it is shown. A window not active yet gets the keyboard on that box
// once it is active again (a box or report window closing over it).
void readyForNextEntry(QWidget& window);

} // namespace platform
