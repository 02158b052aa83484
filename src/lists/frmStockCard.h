#pragma once
#include "lists/StockCardMonitor.h"
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

// "Stock Card": the movements of one item at one location over a period, non-modal beside
// the main window, with its prints and the summary.
class frmStockCard : public QDialog {
    Q_OBJECT
public:
    explicit frmStockCard(QWidget* parent = nullptr);
    ~frmStockCard() override;

    QComboBox* cboLocation;
    QLineEdit* txtProdCode;
    QLineEdit* txtProdName;
    QLineEdit* txtOnHand;
    QLineEdit* txtAveCons;
    QLineEdit* txtAveCost;
    QLineEdit* txtListCost;
    QLineEdit* txtLastInvCount;
    QDateEdit* txtStartDate;
    QDateEdit* txtEndDate;
    QPushButton* cmdOK;
    QPushButton* cmdClose;
    QTableView* grdStock;
    QRadioButton* optDESC;
    QRadioButton* optASC;
    QCheckBox* chkTabular;
    QPushButton* cmdPrint;
    QPushButton* cmdSummary;
    QPushButton* cmdMasterInvList;

    lists::StockCardModel& movements() { return *m_model; }
    // The accepted location's id (the box's tag).
    QString locationTag;

    void LoadLocation(QComboBox* box, bool loadDefault);
    // Leaving the location box: false keeps the focus there.
    bool cboLocation_Validate();
    // Leaving the code box (Enter included): the item's header, or the product search.
    void txtProdCode_Validate();
    void cmdOK_Click();
    void cmdPrint_Click();
    void cmdMasterInvList_Click();
    void cmdSummary_Click();

protected:
    void changeEvent(QEvent* e) override;

private:
    void Form_Load();
    void showHeader(const lists::StockHeader& h);
    // The code's search as the clerk leaves the box; one the server stopped keeps the focus in
    // the box, and the next Enter runs it again.
    void searchCode();
    // OK only for the item whose header is shown.
    void offerOK();
    QString start() const;
    QString end() const;

    lists::StockCardModel* m_model;
    QString m_defaultLocation;
    QDate m_serverDate;
    // The code of the item whose header is shown; empty when none is.
    QString m_loadedCode;
    // The code's search met the server away, and the code is as it was then.
    bool m_searchStopped = false;
    bool m_searching = false;
};
