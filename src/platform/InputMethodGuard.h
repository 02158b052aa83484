#pragma once
// A greyed or read-only box takes nothing, an input method's or a dead key's character
// included. Qt's own read-only line edit takes an input method's commit and tells input methods
// it takes them; the guard, one for the whole desk, keeps every such character from every
// greyed or read-only text box, spin box and date box, and tells input methods those boxes
// take none (so that a dead key then arrives as keys, which the box refuses).

namespace platform {

// Puts the guard on every window of the program; once, as the program starts.
void keepInputMethodsOutOfClosedBoxes();

} // namespace platform
