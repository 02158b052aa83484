#pragma once
#include "shared/MainWindowLink.h"
#include <QMainWindow>

class QLabel;

// The main window, as far as start-up needs it: built from the globals, shown after the
// splash, asked for the shift at its first activation, and the program's one orderly end
// when it unloads.
class frmPharma : public QMainWindow, public MainWindowLink {
    Q_OBJECT
public:
    explicit frmPharma(QWidget* parent = nullptr);

    // Makes start-up create this window as the main window.
    static void registerAsMainWindow();

    QWidget* widget() override { return this; }
    void Load() override;
    void tmrCriticalStocks_Timer() override;
    void tmrExpiringstocks_Timer() override;

    QLabel* lblHospital = nullptr;
    QLabel* lblUser = nullptr;
    QLabel* lblServer = nullptr;
    QLabel* lblDate = nullptr;

public slots:
    void Form_Activate();
    void Form_Unload();

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
};
