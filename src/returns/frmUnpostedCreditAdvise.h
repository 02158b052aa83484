#pragma once
#include <QDialog>

class QPushButton;
namespace platform {
class FlexGrid;
}

// "Unposted Credit Advise": the advise lines of a receipt's item that the cashier has not
// posted yet, and the reprint of a listed advise's slip.
class frmUnpostedCreditAdvise : public QDialog {
    Q_OBJECT
public:
    explicit frmUnpostedCreditAdvise(QWidget* parent = nullptr);

    QString ItemID;
    QString ORNumber;

    platform::FlexGrid* fgList;
    QPushButton* cmdReprint;

    // Lists the lines, then shows the window modally.
    void Show();
    void Form_Load();
    // Reprints the slip of the advise on the current row; true when it printed.
    bool cmdReprint_Click();
};
