#pragma once
#include <QDialog>

class QDateEdit;
class QGroupBox;
class QPushButton;
class QRadioButton;
namespace platform { class FlexGrid; }

// "Package Request Status": the day's package requests with their lines; Process issues the
// current request on the server and shows its charge slip.
class frmRequestVurm : public QDialog {
    Q_OBJECT
public:
    explicit frmRequestVurm(QWidget* parent = nullptr);

    // Loads the day's requests and shows the window modally.
    void Show();
    void Form_Load();
    void Load_VurmRequest();
    void Load_VurmRequestDetails(const QString& chargeSlip);
    // False when the server refused or failed the processing (the error was shown).
    bool SavePackage(const QString& chargeSlip);

    platform::FlexGrid* grdList;
    platform::FlexGrid* grdDetails;
    QRadioButton* optPending0; // "Pendings"
    QRadioButton* optPending1; // "Show all"
    QPushButton* cmdProcess;
    QPushButton* cmdExit;
    QGroupBox* fraDate; // never shown
    QDateEdit* dtTransDate;
    QPushButton* cmdRefresh;

public slots:
    void cmdProcess_Click();
    void optPending_Click();
    void grdList_EnterCell();

private:
    // Column 4 of grdList's current row: the request every action works on.
    QString currentSlip() const;
};
