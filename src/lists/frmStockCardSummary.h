#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The movements of the stock card's item and period totalled by kind, printed with Print (or
// Esc). The stock card sets its properties and shows it modally.
class frmStockCardSummary : public QDialog {
    Q_OBJECT
public:
    explicit frmStockCardSummary(QWidget* parent = nullptr);

    QString ItemID, LocationID, StartDate, EndDate;
    QString DateRange, Location, ProductCode, ProductName, ReportPeriod, StockOnHand, Packing, AverageCost, ListCost;

    QLabel* lblTitle;
    QLineEdit* txtQuantity[8];
    QLineEdit* txtCost[9];
    QLineEdit* txtSales[4];
    QPushButton* cmdPrint;
    QPushButton* cmdClose;

    // Reads the figures and shows the window; one whose figures could not be read is not shown.
    void Show();
    // Reads the figures into the boxes: false when they could not be read (the clerk was told).
    bool Form_Activate();
    void cmdPrint_Click();
    // The 28 report values in their order (texts of the boxes and properties).
    QStringList reportValues() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};
