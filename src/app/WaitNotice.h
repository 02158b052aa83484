#pragma once
// While the desk waits on another desk (a save behind another's save, a sign-in behind another
// desk's upgrade) or on another program's hold on the embedded engine's files, the event loop
// waits too: the wait pointer and a line saying why are drawn without it
// (platform::DrawnWhileBlocked), so that the window does not seem frozen and nothing the clerk
// does meanwhile is acted on before the wait ends.

namespace app {

// Installs the notice as the database layer's wait listener.
void installWaitNotice();

} // namespace app
