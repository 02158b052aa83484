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
// A box that tells something (an outage, a refusal, a question) takes no key typed before it was
// on the screen: the keys typed ahead of it are dropped with it, so that the clerk sees it and
// answers it with a key typed after it came.

class QWidget;

namespace platform {

// Installed once, as the program starts. The order of the keys is kept on X screens only; a
// button's Alt-letter clicks it at once everywhere.
void keepKeysTypedAhead();

// The box, once shown, takes only keys typed after it was on the screen.
void takesOnlyKeysTypedAfterShown(QWidget& box);

} // namespace platform
