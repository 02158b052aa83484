#pragma once
// An Alt-letter never types. Held with Alt, a letter (or any character key) presses the enabled
// button, or opens the menu, whose letter it is; one that reaches none of them does nothing: no
// box, cell or list takes it as a character typed.
//
// A letter names one thing. Where two of a window's captions share it, it presses the command
// button among them, never just moves the keyboard; in an open menu it takes the first item that
// has it, in the menu's order.

class QKeySequence;
class QPushButton;
class QWidget;

namespace platform {

// Puts the rule on every window of the program; once, as the program starts.
void keepAltLettersFromTyping();

// The command button that a letter shared by captions of `inWindow`'s window presses: the one
// enabled button shown with that letter; where several are, a button of the window itself before
// one inside a frame, then the first as the clerk reads the window. Null where no button has it.
QPushButton* commandButtonOfLetter(const QWidget& inWindow, const QKeySequence& letter);

} // namespace platform
