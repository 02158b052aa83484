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
// by a key typed on its own once it could be seen. Keys that follow each other without a pause form
// one run (a scan, a line typed from paper without looking); no key of a run answers a box, whether
// the run began before the box came or after it: its keys are dropped whole and the box stands.

#include <QtGlobal>
#include <optional>

class QWidget;

namespace platform {

// Installed once, as the program starts. The order of the keys is kept on X screens only; a
// button's Alt-letter clicks it at once everywhere.
void keepKeysTypedAhead();

// The box, once shown, is answered only by a key typed on its own once it could be seen.
void takesOnlyKeysTypedAfterShown(QWidget& box);

// Which key answers a box that tells something, by the X server's clock (milliseconds, wrapping).
// Keys typed before it came are dropped. After it came, a key typed within kPause of the key
// before it (or of the box's coming: nobody reads a box that fast) belongs to that run and is
// dropped; a key after a pause answers the box only when no key follows it within kPause either,
// since it may be the first key of a scan.
class UnseenKeys {
public:
    static constexpr quint32 kPause = 500;
    enum class Verdict { Drop, Give, Wait };

    void boxCame(quint32 cameAt);
    void boxGone() { m_up = false; }
    bool up() const { return m_up; }
    // The key pressed at `typedAt`, the next one to reach the standing box. `nextTyped` is when the
    // key pressed after it was typed, if one has been read; `now` the server's time, if known.
    // Wait: it cannot be told yet whether a key follows; ask again with a later `now`.
    Verdict judge(quint32 typedAt, std::optional<quint32> nextTyped, std::optional<quint32> now);
    // How long after `now` a key waiting on its judgement is known to stand alone.
    quint32 aloneIn(quint32 typedAt, quint32 now) const;

private:
    bool m_up = false;
    quint32 m_cameAt = 0;
    quint32 m_last = 0; // the last key pressed after the box came, or its coming
};

} // namespace platform
