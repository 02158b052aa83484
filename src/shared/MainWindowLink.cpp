/*
 * Holds the registered maker and the window it made. The window is owned here and deleted by the
 * reset hook; the maker survives a reset, so createMainWindow can be called again.
 */
#include "shared/MainWindowLink.h"
#include "app/Globals.h"

namespace mdlMain {
namespace {
MainWindowMaker g_maker;
MainWindowLink* g_link = nullptr;
const bool g_hook = (addResetHook([] {
                         delete g_link;
                         g_link = nullptr;
                     }),
                     true);
}

void registerMainWindow(MainWindowMaker maker) { g_maker = std::move(maker); }

MainWindowLink* createMainWindow()
{
    if (!g_maker)
        return nullptr;
    g_link = g_maker();
    MainWindow = g_link ? g_link->widget() : nullptr;
    return g_link;
}

MainWindowLink* mainWindowLink() { return g_link; }

} // namespace mdlMain
