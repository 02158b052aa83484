#pragma once
// An Alt-letter never types. Held with Alt, a letter (or any character key) presses the enabled
// button, or opens the menu, whose letter it is; one that reaches none of them does nothing: no
// box, cell or list takes it as a character typed.

namespace platform {

// Puts the rule on every window of the program; once, as the program starts.
void keepAltLettersFromTyping();

} // namespace platform
