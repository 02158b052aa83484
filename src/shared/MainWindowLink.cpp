#include "shared/MainWindowLink.h"
#include "app/Globals.h"
#include <QCoreApplication>

namespace {
MainWindowLink* g_link = nullptr;
const bool g_hook = (mdlMain::addResetHook([] { g_link = nullptr; }), true);
}

MainWindowLink* mainWindowLink() { return g_link; }
void setMainWindowLink(MainWindowLink* link) { g_link = link; }

QString MainWindowTitle(int shift)
{
    static const char* const names[] = {"First Shift", "Second Shift", "Third Shift"};
    const QString name = shift >= 1 && shift <= 3 ? QString::fromLatin1(names[shift - 1]) : QString();
    return "Dalvo Vuzerevoze (" + name + ") v." + QCoreApplication::applicationVersion();
}
