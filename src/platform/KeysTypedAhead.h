#pragma once
// Keys typed ahead reach the box they would have reached typed slowly, on an X screen.
//
// The X server sends each key to the window that had the keyboard when the key was typed, and
// Qt gives it to the window it believes has the keyboard when it reads the key. A quick clerk or
// a barcode reader types on while the desk is still working on an earlier key: the search that
// key ran, the dialog it opened or closed, the keyboard on its way to another window, the move to
// the next cell. So the keys go on one at a time: each waits until the desk has done all that
// the key before it asked and the keyboard has reached the window that takes keys then, and is
// then given to that window in the order typed, as if it had been typed there.
//
// Between one window leaving and the next coming (the sign-in gone, the shift window not yet up)
// the desk keeps the keyboard, so that a window manager, which takes it meanwhile, takes no key;
// the keys typed then go to the next window once the keyboard reaches it.
//
// A box that tells or asks something (an outage, a refusal, a warning, a question) is answered only
// by the clerk, once it could be seen. Keys that follow each other without a pause form one run (a
// scan, a line typed from paper without looking). A run that began before the box came, or whose
// first key answers nothing there (a scan's digits), is dropped whole and the box stands. A run
// begun after a pause, once the box could be seen, whose first key answers the box (Enter, Esc, the
// letter of one of its buttons) answers it with that key; the rest of that run then goes on as keys
// typed ahead, to the window the answer leaves the keyboard in.

#include <QtGlobal>

class QWidget;

namespace platform {

// Installed once, as the program starts. The order of the keys is kept on X screens only; a
// button's Alt-letter (or a message box's letter) clicks it at once everywhere.
void keepKeysTypedAhead();

// Which keys answer a box.
enum class AnsweredBy {
    EnterEscOrLetter, // Enter, Esc, or the letter of one of its buttons (typed alone in a message box)
    EscOnly,          // Esc alone: every other key does nothing there
    Typing,           // every key: the box is filled in (a figure typed), the whole run with it
};

// The box, once shown, is answered only by a run of keys begun once it could be seen.
void takesOnlyKeysTypedAfterShown(QWidget& box, AnsweredBy answeredBy = AnsweredBy::EnterEscOrLetter);

// Which keys reach a box that tells something, by the X server's clock (milliseconds, wrapping).
// Keys typed before it came are dropped. After it came, a key typed within kPause of the key
// before it (or of the box's coming: nobody reads a box that fast) belongs to that key's run; a key
// after a pause begins a run of its own.
class UnseenKeys {
public:
    static constexpr quint32 kPause = 500;
    enum class Verdict { Drop, Give };

    // `filledIn`: the box takes the whole run its first key answered (it is typed into).
    void boxCame(quint32 cameAt, bool filledIn = false);
    void boxGone() { m_up = false; }
    bool up() const { return m_up; }
    // The key pressed at `typedAt`, the next one to reach the standing box; `answers` whether it
    // is a key that answers the box. The first key of a run is given when it answers the box, and
    // the run is dropped whole when it does not. The rest of a run its first key answered waits for
    // the box to be gone (it is dropped while the box still stands), but for a box filled in, which
    // takes it.
    Verdict judge(quint32 typedAt, bool answers);

private:
    bool m_up = false;
    bool m_filledIn = false;
    quint32 m_cameAt = 0;
    quint32 m_last = 0;         // the last key pressed after the box came, or its coming
    bool m_runAnswered = false; // the run of that key began with a key that answered the box
};

} // namespace platform
