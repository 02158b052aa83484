#pragma once
#include "posting/EntryGrid.h"
#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;

// A plain window carrying the entry grid with a column table (the manual posting windows' by
// default) and a few sample items, for driving the grid in tests. It posts nothing. The code
// and quantity columns commit as a posting window's do; every other open column takes what
// was typed.
class EntryTrialWindow : public QDialog {
    Q_OBJECT
public:
    explicit EntryTrialWindow(posting::EntryTable table = posting::manualPostingTable(), QWidget* parent = nullptr);

    QGroupBox* Frame1;
    EntryGrid* grid;
    QLabel* lblTotalCaption;
    QLabel* lblTotal; // "lblPatInfo(6)"
    QPushButton* cmdClearRow;
    QPushButton* cmdPrintSave;
    QPushButton* cmdSave;
    QPushButton* cmdClose;

    // The station of the patient on the window, which the amount rule reads.
    QString station;

    void cmdClose_Click();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool lookUpItem(int row, QString& code);
    bool commitQuantity(int row, const QString& text);
    bool m_started = false;
};
