#pragma once
#include "platform/AppError.h"
#include "platform/Prompter.h"

// Runs a handler whose failure the clerk can recover from (a report file missing, a list that
// will not load, a statement the server refuses): the error is shown in the "Application
// Error" box with where it happened, and the desk goes on. Returns false when it failed.
template <class F>
bool shownFailure(const char* owner, const char* routine, F&& body)
{
    platform::Line line;
    try {
        body(line);
        return true;
    } catch (...) {
        // The server away is told in the desk's words, never as a routine's error.
        const platform::AppError e = platform::currentError();
        if (!platform::tellOutsideFailure(e))
            platform::msgBox(e.description() + "\n" + platform::errorLocation(owner, routine, line),
                             platform::BoxIcon::Exclamation, platform::BoxButtons::Ok, QStringLiteral("Application Error"));
        return false;
    }
}
