#pragma once
#include <QDialog>

class EntryGrid;
class QGroupBox;
class QLabel;
class QPushButton;

// A plain window carrying the entry grid with the manual posting windows' column table and a
// few sample items, for trying the grid by hand and in tests before the posting windows are
// there. It posts nothing.
class EntryTrialWindow : public QDialog {
    Q_OBJECT
public:
    explicit EntryTrialWindow(QWidget* parent = nullptr);

    QGroupBox* Frame1;
    EntryGrid* grid;
    QLabel* lblTotalCaption;
    QLabel* lblTotal; // "lblPatInfo(6)"
    QPushButton* cmdClearRow;
    QPushButton* cmdPrintSave;
    QPushButton* cmdSave;
    QPushButton* cmdClose;

    void cmdClose_Click();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool lookUpItem(int row, QString& code);
    bool commitQuantity(int row, const QString& text);
    bool m_started = false;
};
