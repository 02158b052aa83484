#pragma once
// The one instance of a window that the desk shows through its default instance: created on
// first use, kept (with its property values) for the rest of the run, dropped by resetGlobals.
#include "app/Globals.h"

template <class T>
T& defaultInstance()
{
    static T* instance = nullptr;
    if (!instance) {
        static const bool hooked = (mdlMain::addResetHook(+[] {
                                        delete instance;
                                        instance = nullptr;
                                    }),
                                    true);
        Q_UNUSED(hooked);
        instance = new T;
    }
    return *instance;
}
