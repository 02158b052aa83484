#pragma once
#include <optional>

namespace platform::x11 {

// Opens a display connection of its own and checks for the screen-saver extension (once);
// false when there is no X display or it lacks the extension.
bool openScreenSaverExtension();
// Milliseconds since the last input anywhere on the display; none without the extension.
std::optional<unsigned long> idleMilliseconds();

} // namespace platform::x11
