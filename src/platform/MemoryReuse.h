#pragma once

namespace platform {

// Keeps memory the program frees for its own reuse instead of handing it back to the system at
// once. Printing or exporting a long report frees and takes again the same large blocks for
// every page; given back each time, every page paid for fresh memory from the system.
void keepFreedMemoryForReuse();

} // namespace platform
