/*
 * Hands the exit code to an installed handler and returns, or else ends the process.
 */
#include "platform/ProgramEnd.h"
#include <cstdlib>
#include <cstdio>

namespace platform {
namespace {
std::function<void(int)> g_handler;
}

void endProgram(int exitCode)
{
    if (g_handler) {
        g_handler(exitCode);
        return;
    }
    // _Exit need not write out buffered output.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

void setProgramEndHandler(std::function<void(int)> handler) { g_handler = std::move(handler); }

} // namespace platform
