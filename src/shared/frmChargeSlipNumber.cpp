/*
 * Shows a charge slip number in large red type in a small modal dialog. The constructor only
 * creates the controls; ShowModal sizes them and fills in the number on each showing, so the
 * number has to be set before that call.
 */
#include "shared/frmChargeSlipNumber.h"
#include "platform/AppError.h"
#include "platform/ModalDisplay.h"
#include "platform/Twips.h"
#include <QLabel>
#include <QPushButton>

using platform::twipsToPixels;

frmChargeSlipNumber::frmChargeSlipNumber(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName("frmChargeSlipNumber");
    setWindowTitle("Chargeslip Number");
    setModal(true);
    lblChargeslip = new QLabel(this);
    lblChargeslip->setObjectName("lblChargeslip");
    lblChargeslip->setAlignment(Qt::AlignCenter);
    lblChargeslip->setFrameStyle(QFrame::Box | QFrame::Plain);
    QPalette pal = lblChargeslip->palette();
    // A plain frame is drawn in the same palette colour as the text, so the box turns red too.
    pal.setColor(QPalette::WindowText, Qt::red);
    lblChargeslip->setPalette(pal);
    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    connect(cmdOK, &QPushButton::clicked, this, &frmChargeSlipNumber::cmdOK_Click);
}

int frmChargeSlipNumber::ShowModal()
{
    // Clears the result of an earlier showing, so an old OK is not carried over.
    setResult(QDialog::Rejected);
    Form_Load();
    return platform::showModal(*this);
}

void frmChargeSlipNumber::Form_Load()
{
    platform::handlerGuard("frmChargeSlipNumber", "Form_Load", [&](platform::Line& line) {
        line = 100;
        QFont f = lblChargeslip->font();
        f.setPointSize(48);
        lblChargeslip->setFont(f);
        // The height follows the font's real metrics. The button is placed below the label and the
        // window ends below the button, so the three must be laid out in this order.
        const int labelHeight = QFontMetrics(f).height() + twipsToPixels(120);
        lblChargeslip->setGeometry(twipsToPixels(45), twipsToPixels(60), twipsToPixels(8220), labelHeight);
        line = 102;
        cmdOK->setGeometry(twipsToPixels(3255), lblChargeslip->geometry().bottom() + twipsToPixels(120), twipsToPixels(1215),
                           twipsToPixels(435));
        setFixedSize(twipsToPixels(8430 - 90), cmdOK->geometry().bottom() + twipsToPixels(120));
        line = 104;
        lblChargeslip->setText(m_chargeslip);
    });
}

void frmChargeSlipNumber::cmdOK_Click() { done(QDialog::Accepted); }
