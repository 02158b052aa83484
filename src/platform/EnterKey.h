#pragma once
// Enter does one thing in every window of the desk:
// - a box with an Enter of its own (a line edit whose Enter, or whose edit coming to an end,
//   something answers) runs it, and the key goes no further: no button is pressed after it;
// - a push button holding the focus is pressed;
// - any other Enter goes to the window, where only a button the window itself makes its
//   default answers it. No push button becomes a default of its own accord, as a dialog
//   would otherwise make its first one (a button box still makes its accept button the
//   default of the message and input boxes it serves).

namespace platform {

// Puts the rule on every window of the program; once, as the program starts.
void keepEnterToOneThing();

} // namespace platform
