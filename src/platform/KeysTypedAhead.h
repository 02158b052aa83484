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
// A box that tells or asks something (an outage, a refusal, a warning, a question) takes only keys
// typed once it could have been seen: those typed before it came, and those typed on in the same
// burst just after it came, are dropped with it, so that the clerk sees it and answers it with a
// key typed after it came.

#include <QtGlobal>
#include <optional>

class QWidget;

namespace platform {

// Installed once, as the program starts. The order of the keys is kept on X screens only; a
// button's Alt-letter clicks it at once everywhere.
void keepKeysTypedAhead();

// The box, once shown, takes only keys typed once it could have been seen.
void takesOnlyKeysTypedAfterShown(QWidget& box);

// Which keys a box that tells something drops, by the X server's clock (milliseconds, wrapping).
// Every key typed before it came. And when it came in the middle of a burst (a key typed within
// kBurst before it came), every key typed within kBurst after it came: nobody reads a box that
// fast, so such a key was meant for the window before it.
class UnseenKeys {
public:
    static constexpr quint32 kBurst = 500;

    // The box came at `cameAt`; `lastTyped` is when the key typed last before it was typed.
    void boxCame(quint32 cameAt, std::optional<quint32> lastTyped);
    void boxGone() { m_up = false; }
    bool drops(quint32 typedAt) const;

private:
    bool m_up = false;
    bool m_inBurst = false;
    quint32 m_cameAt = 0;
};

} // namespace platform
