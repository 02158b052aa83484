#pragma once
#include <QtGlobal>
#include <optional>

namespace platform {

// The workstation's idle clock: a 32-bit millisecond tick count that wraps after about 49.7
// days (GetTickCount) and the tick of the last key or mouse input (GetLastInputInfo), which an
// application event filter notes.

// On X11 with the screen-saver extension the last input is the X server's, so input in other
// programs counts; elsewhere it is the last input this program received.
bool idleTimeFromX11();

// Installs the event filter on the running application (once; later calls do nothing).
void installIdleClock();

// Milliseconds since the clock started, modulo 2^32.
quint32 tickCount();
// The tick count at the last key or mouse input (the tick at installation before any input).
quint32 lastInputTick();
// Notes an input now.
void noteInput();

// Idle milliseconds between two tick counts, taken modulo 2^32 so a wrap in between is no error.
quint32 idleMilliseconds(quint32 now, quint32 lastInput);
// Idle time now, in whole seconds (rounded).
qint64 idleSeconds();

// Tests fix the tick count (nullopt returns to the real clock) and the last input.
void setTickCount(std::optional<quint32> tick);
void setLastInputTick(quint32 tick);

} // namespace platform
