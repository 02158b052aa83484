#pragma once
#include <functional>

namespace platform {

// "The program ends" goes through here. The real end exits the process at once, without
// running any window's closing steps. A test replaces it and checks that it was reached;
// callers therefore return right after calling it.
void endProgram(int exitCode = 0);
void setProgramEndHandler(std::function<void(int)> handler); // empty restores the real end

} // namespace platform
