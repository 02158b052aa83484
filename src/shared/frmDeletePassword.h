#pragma once
#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;

// "Access Code Entry": a supervisor signs in to approve what the desk's user is about to do.
// Each showing is a fresh window; OKCharge and VerifyID outlive it until the next showing.
//
//   frmDeletePassword dlg;
//   dlg.setHeightTwips(2400);          // on a save: without the note about billed accounts
//   platform::showModal(dlg);
//   if (frmDeletePassword::OKCharge()) stamp(frmDeletePassword::VerifyID());
//
// A save stamps only the approval given for it: use askApproval, which never hands back an
// approval left over from an earlier showing.
class frmDeletePassword : public QDialog {
    Q_OBJECT
public:
    explicit frmDeletePassword(QWidget* parent = nullptr);

    // True when an approver signed in during the last showing.
    static bool OKCharge();
    static void setOKCharge(bool v);
    // That approver's user code, trimmed; empty otherwise.
    static QString VerifyID();
    static void setVerifyID(const QString& v);

    // True when the code belongs to an approver (department '15' or '00', rights 'A' and 'S')
    // whose stored password is this one, letter case counting.
    static bool GetPassword(const QString& userCode, const QString& password);

    // The window's height in twips; the full height shows the note about a billed account.
    static constexpr int kFullHeight = 3660;
    static constexpr int kSaveHeight = 2400;
    void setHeightTwips(int twips);
    int heightTwips() const;

    // Shows the dialog (short form for a save, full form with the note for a billed patient)
    // and gives the approver's code when someone approved in this showing.
    static std::optional<QString> askApproval(bool forSave, QWidget* parent = nullptr);

    QLineEdit* txtUserID = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdEnter = nullptr;
    QLabel* lblNote = nullptr;

public slots:
    void cmdEnter_Click();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Activate();
};
