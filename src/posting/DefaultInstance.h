#pragma once
#include "app/Globals.h"

namespace posting {

// The one shared instance of a window, created on first use. It keeps its properties from one
// showing to the next; resetting the globals drops it, so the next use starts afresh.
template <class T>
T& defaultInstance()
{
    static T* instance = nullptr;
    static bool hooked = false;
    if (!hooked) {
        mdlMain::addResetHook([] {
            delete instance;
            instance = nullptr;
        });
        hooked = true;
    }
    if (!instance)
        instance = new T;
    return *instance;
}

} // namespace posting
