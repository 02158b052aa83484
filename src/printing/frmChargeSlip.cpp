/*
 * Lets the user change the stored number of slip copies through one text box. The constructor
 * builds the fixed-size window and fills the box from the setting, and cmdOK_Click checks the text
 * and writes it back. Closing the window without OK leaves the setting as it was.
 */
#include "printing/frmChargeSlip.h"
#include "platform/AppError.h"
#include "platform/CharacterLimit.h"
#include "platform/Prompter.h"
#include "platform/RegistryStore.h"
#include "platform/Twips.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

frmChargeSlip::frmChargeSlip(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName("frmChargeSlip");
    setWindowTitle("Charge Slip");
    using platform::twipsToPixels;
    setFixedSize(twipsToPixels(3000), twipsToPixels(1290));
    lblCopies = new QLabel("# of Copies:", this);
    lblCopies->setObjectName("lblCopies");
    lblCopies->setGeometry(twipsToPixels(240), twipsToPixels(300), twipsToPixels(1200), twipsToPixels(285));
    txtCopies = new QLineEdit(this);
    txtCopies->setObjectName("txtCopies");
    platform::limitCharacters(txtCopies, 2);
    txtCopies->setGeometry(twipsToPixels(1500), twipsToPixels(255), twipsToPixels(600), twipsToPixels(315));
    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setGeometry(twipsToPixels(1500), twipsToPixels(720), twipsToPixels(1215), twipsToPixels(375));
    connect(cmdOK, &QPushButton::clicked, this, &frmChargeSlip::cmdOK_Click);

    platform::handlerGuard("frmChargeSlip", "Form_Load", [&](platform::Line& line) {
        line = 100;
        // The stored text goes into the box without a check here; cmdOK_Click judges it together
        // with whatever is typed.
        txtCopies->setText(platform::GetSetting("Dalvo Module", "Settings", "ChargeSlipCopies", "1"));
    });
}

void frmChargeSlip::cmdOK_Click()
{
    platform::handlerGuard("frmChargeSlip", "cmdOK_Click", [&](platform::Line& line) {
        line = 100;
        // Only a whole number of copies from 1 to 99 is kept, stored without blanks or
        // leading zeros.
        static const QRegularExpression whole("^[0-9]{1,2}$");
        const QString typed = txtCopies->text().trimmed();
        const int n = typed.toInt();
        // Both tests are needed: toInt would read "+5" as 5, which the pattern refuses, while "00"
        // fits the pattern and fails as below 1. "07" passes and is stored as "7".
        if (!whole.match(typed).hasMatch() || n < 1) {
            platform::msgBox("Plese enter a number!", platform::BoxIcon::Critical);
            // Leaving here skips both the save and accept, so the dialog stays open for another
            // try.
            return;
        }
        line = 102;
        platform::SaveSetting("Dalvo Module", "Settings", "ChargeSlipCopies", QString::number(n));
        accept();
    });
}
