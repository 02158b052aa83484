/*
 * Asks for an approver's code and password in a frameless modal window and keeps the outcome in
 * two file-level variables that outlive the window. cmdEnter_Click passes the two boxes to
 * GetPassword; a match stores the flag and the code and closes the window, while a mismatch leaves
 * it open for another try. The outcome is cleared when a window is built and again when it is
 * shown, so a caller reads it after the modal call returns. askApproval wraps that sequence and
 * returns the code as an optional.
 */
#include "shared/frmDeletePassword.h"
#include "app/Globals.h"
#include "components/modEncryption.h"
#include "db/Connection.h"
#include "platform/AppError.h"
#include "platform/ModalDisplay.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "shared/ScramblerSettings.h"
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using platform::twipsRect;

namespace {
// Kept at file level so that both values can still be read once the dialog object is destroyed.
// The code means something only while the flag is true.
bool g_okCharge = false;
QString g_verifyId;

void resetApproval()
{
    g_okCharge = false;
    g_verifyId.clear();
}
// A bare call cannot stand at namespace scope, so the hook is registered as a side effect of
// initialising this constant.
const bool g_resetRegistered = (mdlMain::addResetHook(&resetApproval), true);

// The parent widget owns the label and deletes it, so callers may ignore the returned pointer.
QLabel* label(QWidget* parent, const QString& text, const QRect& where, const QString& style)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(where);
    l->setStyleSheet(style);
    return l;
}
} // namespace

frmDeletePassword::frmDeletePassword(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName("frmDeletePassword");
    setWindowTitle("Access Code Entry");
    // The width stays fixed, while the height has its own setter because askApproval shortens the
    // window for a save.
    setFixedWidth(platform::twipsToPixels(3705));
    setHeightTwips(kFullHeight);
    setStyleSheet("frmDeletePassword { border: 1px solid #1c3f94; background: palette(window); }");

    auto* heading = label(this, "Access Code Entry", twipsRect(0, 0, 3705, 435),
                          "background: #1c3f94; color: white; font-family: 'Segoe UI'; font-size: 12pt; "
                          "padding-left: 6px;");
    heading->setObjectName("lblHeading");

    // The panel has to be created before the labels and boxes that lie on it, because Qt stacks
    // later siblings above earlier ones.
    auto* panel = new QFrame(this);
    panel->setGeometry(twipsRect(90, 480, 3525, 1785));
    panel->setStyleSheet("background: #e4e4e4; border: 1px solid #b0b0b0;");
    label(this, "Please sign in to validate user...", twipsRect(180, 540, 3400, 255), "color: black;");

    label(this, "User Code / ID", twipsRect(180, 840, 1350, 285), "color: blue;");
    txtUserID = new QLineEdit(this);
    txtUserID->setObjectName("txtUserID");
    txtUserID->setGeometry(twipsRect(1560, 810, 1635, 345));
    txtUserID->setStyleSheet("font-family: 'Segoe UI'; font-size: 11.25pt; font-weight: bold;");

    label(this, "User Password", twipsRect(180, 1350, 1350, 285), "color: blue;");
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName("txtPassword");
    txtPassword->setGeometry(twipsRect(1560, 1320, 1650, 345));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setStyleSheet("font-size: 12pt; lineedit-password-character: 8226;");

    cmdEnter = new QPushButton("&OK", this);
    cmdEnter->setObjectName("cmdEnter");
    cmdEnter->setGeometry(twipsRect(2730, 1770, 645, 435));

    // The note's text starts at 2490 twips. At kSaveHeight (2400) it falls below the window's
    // bottom edge, so the short form needs no hiding of widgets.
    auto* note = new QFrame(this);
    note->setGeometry(twipsRect(120, 2370, 3525, 1230));
    note->setStyleSheet("background: palette(tooltip-base); border: 1px solid #a0a0a0; border-radius: 8px;");
    lblNote = label(this,
                    "* Patients account was already discharged and billed. Please contact your EDP or Supervisor "
                    "for password verification.",
                    twipsRect(240, 2490, 3285, 990), "color: black;");
    lblNote->setObjectName("lblNote");
    lblNote->setAlignment(Qt::AlignCenter);
    lblNote->setWordWrap(true);

    connect(cmdEnter, &QPushButton::clicked, this, &frmDeletePassword::cmdEnter_Click);
    // The filter gives Enter its meaning in the two boxes; QDialog would otherwise answer it by
    // pressing its default button.
    txtUserID->installEventFilter(this);
    txtPassword->installEventFilter(this);
    // Merely building a window drops an earlier approval, so OKCharge and VerifyID must be read
    // before another one is created.
    Form_Activate();
}

bool frmDeletePassword::OKCharge() { return g_okCharge; }
void frmDeletePassword::setOKCharge(bool v) { g_okCharge = v; }
QString frmDeletePassword::VerifyID() { return g_verifyId; }
void frmDeletePassword::setVerifyID(const QString& v) { g_verifyId = v; }

void frmDeletePassword::setHeightTwips(int twips) { setFixedHeight(platform::twipsToPixels(twips)); }
int frmDeletePassword::heightTwips() const { return platform::pixelsToTwips(height()); }

void frmDeletePassword::Form_Activate()
{
    // Only the shared outcome is cleared here; text already in the boxes stays.
    resetApproval();
    txtUserID->setFocus();
}

void frmDeletePassword::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Centred at show time, since the height may have changed after construction.
    platform::centreOnScreen(*this);
    Form_Activate();
}

bool frmDeletePassword::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == txtUserID)
                txtPassword->setFocus();
            else if (watched == txtPassword)
                cmdEnter_Click();
            // Swallows the key, so the dialog does not handle the same Enter a second time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmDeletePassword::cmdEnter_Click()
{
    platform::handlerGuard("frmDeletePassword", "cmdEnter_Click", [&](platform::Line& line) {
        line = 100;
        // Checked ahead of GetPassword, which also returns false without a key and would lead to
        // the "Password not valid!" message.
        if (!passwords::scramblerKeyOrRefuse(true))
            return; // nothing can be matched; the box said why
        const QString code = txtUserID->text().trimmed();
        if (GetPassword(code, txtPassword->text().trimmed())) {
            // Both values are stored before accept() ends the modal loop, because askApproval
            // reads them straight afterwards.
            g_okCharge = true;
            g_verifyId = code;
            accept();
            return;
        }
        line = 102;
        platform::msgBox("Password not valid!", platform::BoxIcon::Information, platform::BoxButtons::Ok,
                         platform::kProgramTitle);
        txtPassword->setFocus();
    });
}

bool frmDeletePassword::GetPassword(const QString& userCode, const QString& password)
{
    const auto key = passwords::scramblerKeyOrRefuse(true);
    if (!key)
        return false;
    // The typed password is scrambled and compared in that form by the query. Neither argument is
    // trimmed here; cmdEnter_Click does that beforehand.
    const QString encoded = modEncryption::ScrambleText("E", *key, password);
    return !mdlMain::conn()
                .query("SELECT EmployeeId, Password FROM PASSWORD.tbpasswordmain WHERE departmentid IN ('15', '00') "
                       "AND Right_Code1 = 'A' AND Right_Code2 = 'S' AND EmployeeId = ? AND Password = ?",
                       {userCode, encoded})
                .isEmpty();
}

std::optional<QString> frmDeletePassword::askApproval(bool forSave, QWidget* parent)
{
    resetApproval();
    frmDeletePassword dlg(parent);
    if (forSave)
        dlg.setHeightTwips(kSaveHeight);
    platform::showModal(dlg);
    // Closing the window without a match leaves the flag false, so the modal result itself need
    // not be examined.
    if (!g_okCharge)
        return std::nullopt;
    return g_verifyId;
}
