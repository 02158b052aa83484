#pragma once
// Keys typed ahead reach the box the keys before them led to, on an X screen.
//
// The X server sends each key to the window that had the keyboard when the key was typed. A
// quick clerk or a barcode reader types on while the desk is still working on an earlier key, so
// a key can be addressed to a window that no longer takes it by the time the desk reads it: the
// window under a dialog that key opened (Qt drops keys to a window a modal dialog blocks), or a
// dialog that key closed (its hidden boxes would eat them). Such a key, and every key after it,
// is held until the keyboard has reached the window that now takes the keys, and is then given
// to that window in the order typed, as if it had been typed there.

namespace platform {

// Installed once, as the program starts; nothing on screens other than X.
void keepKeysTypedAhead();

} // namespace platform
