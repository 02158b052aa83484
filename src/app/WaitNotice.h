#pragma once
// While the desk waits on another desk (a save behind another's save, a sign-in behind another
// desk's upgrade), the event loop waits too: the wait pointer and a line saying why are drawn at
// once, so that the window does not seem frozen.

namespace app {

// Installs the notice as the database layer's wait listener.
void installWaitNotice();

} // namespace app
