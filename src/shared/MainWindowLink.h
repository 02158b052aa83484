#pragma once
// What the shared dialogs need of the main window, which lives in a higher folder: the main
// window implements this and registers itself once it is loaded.
#include <QString>

class MainWindowLink {
public:
    virtual ~MainWindowLink() = default;
    // The critical-stocks and expiring-stocks checks; a failure reaches the caller.
    virtual void tmrCriticalStocks_Timer() = 0;
    virtual void tmrExpiringstocks_Timer() = 0;
};

// The registered main window, or null before it is loaded (and after resetGlobals).
MainWindowLink* mainWindowLink();
void setMainWindowLink(MainWindowLink* link);

// The main window's title once the shift is chosen: "Dalvo Vuzerevoze (First Shift) v." and
// the program's version.
QString MainWindowTitle(int shift);
