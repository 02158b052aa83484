#pragma once
#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TitleBand;

// One patient's admission and discharge notice, and the supply room's clearance of the
// patient with a remark. A notice already cleared shows its clearance and takes no other.
class frmClearPatient : public QDialog {
    Q_OBJECT
public:
    explicit frmClearPatient(QWidget* parent = nullptr);
    static frmClearPatient& defaultInstance();

    // The admission to show; set before the window is shown.
    QString IDNum;

    // Loads the patient and shows the window modally.
    void Show();
    void Form_Load();

    TitleBand* picTitle;
    QLineEdit* txtSname;
    QLineEdit* txtFname;
    QLineEdit* txtMname;
    QLineEdit* txtHospNo;
    QLineEdit* txtAdmNo;
    QLineEdit* txtAdmDate;
    QLineEdit* txtRoomNo;
    QLineEdit* txtDoctor;
    QLineEdit* txtNoticeDate;
    QLineEdit* txtOrderDate;
    QLineEdit* txtDischargeNurse;
    QPlainTextEdit* txtRemarks;
    QLineEdit* txtClearedBy;
    QLineEdit* txtClearDate;
    QPlainTextEdit* txtClearRemarks;
    QPushButton* cmdSave;
    QPushButton* cmdIgnore;

public slots:
    void cmdSave_Click();
    void cmdIgnore_Click();
};
