#pragma once
#include <QWidget>
#include <functional>

// What start-up and the shift dialog call on the one main window. The main-window folder
// implements it and registers how to make one, so the lower folders never include it.
class MainWindowLink {
public:
    virtual ~MainWindowLink() = default;
    virtual QWidget* widget() = 0;
    // Builds the window from the globals that start-up has filled.
    virtual void Load() = 0;
    // The stock checks the shift dialog's OK runs once.
    virtual void tmrCriticalStocks_Timer() = 0;
    virtual void tmrExpiringstocks_Timer() = 0;
};

namespace mdlMain {

using MainWindowMaker = std::function<MainWindowLink*()>;
// The main-window folder registers its maker; tests register a recording one.
void registerMainWindow(MainWindowMaker maker);
// Creates the one main window (into MainWindow); null when no maker is registered.
MainWindowLink* createMainWindow();
// The main window start-up created; null before, and after resetGlobals.
MainWindowLink* mainWindowLink();

} // namespace mdlMain
