// The X server's own idle time, so input in other programs on the display counts as well.
// Kept apart from the Qt code: the X headers define macros that clash with Qt's names.
#include "platform/IdleClockX11.h"
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <cstdlib>

namespace platform::x11 {
namespace {

Display* g_display = nullptr;
bool g_tried = false;

} // namespace

bool openScreenSaverExtension()
{
    if (g_tried)
        return g_display != nullptr;
    g_tried = true;
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    int event = 0, error = 0;
    if (!XScreenSaverQueryExtension(d, &event, &error)) {
        XCloseDisplay(d);
        return false;
    }
    g_display = d;
    return true;
}

std::optional<unsigned long> idleMilliseconds()
{
    if (!g_display)
        return std::nullopt;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!info)
        return std::nullopt;
    std::optional<unsigned long> idle;
    if (XScreenSaverQueryInfo(g_display, DefaultRootWindow(g_display), info))
        idle = info->idle;
    XFree(info);
    return idle;
}

} // namespace platform::x11
