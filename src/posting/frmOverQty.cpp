/*
 * Lays out the yes/no question about a large entry, fills it from the inputs set beforehand, and
 * turns a click or Esc into a choice number that the caller reads after the dialog closes.
 */
#include "posting/frmOverQty.h"
#include "platform/AppError.h"
#include "platform/Twips.h"
#include "posting/DialogPictures.h"
#include "shared/Numbers.h"
#include <QKeyEvent>
#include <QLabel>

using platform::twipsToPixels;

frmOverQty::frmOverQty(QWidget* parent)
    : DecisionDialog("frmOverQty", QSize(5970, 4815), posting::overQtyBackground(), parent,
                     platform::AnsweredBy::EscOnly)
{
    // Index 0 is the item name, 1 to 3 are the captions and 4 to 6 the values beside them, so
    // caption i pairs with value i + 3.
    for (int i = 0; i < 7; ++i) {
        lblLabel[i] = new QLabel(this);
        lblLabel[i]->setObjectName(QString("lblLabel(%1)").arg(i));
    }
    QFont big = font();
    big.setPointSizeF(13.5);
    big.setBold(true);
    lblLabel[0]->setFont(big);
    lblLabel[0]->setWordWrap(true);
    lblLabel[0]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblLabel[0]->setGeometry(platform::twipsRect(1320, 1740, 3900, 825));
    const char* captions[] = {"Quantity       :", "Unit Price    :", "Total values:"};
    QFont bold = font();
    bold.setBold(true);
    for (int i = 0; i < 3; ++i) {
        lblLabel[1 + i]->setText(captions[i]);
        lblLabel[1 + i]->setFont(bold);
        lblLabel[1 + i]->move(twipsToPixels(1320), twipsToPixels(2640 + 300 * i));
        lblLabel[1 + i]->adjustSize();
        lblLabel[4 + i]->setFont(bold);
        lblLabel[4 + i]->move(twipsToPixels(2820), twipsToPixels(2640 + 300 * i));
    }
    const QColor blue(0, 0, 200), red(210, 0, 0);
    imgYes = addOption("imgYes", "YES", blue, QRect(2040, 4140, 750, 450), [this] { choose(1); });
    imgNo = addOption("imgNo", "NO", red, QRect(3480, 4140, 750, 450), [this] { choose(2); });
}

void frmOverQty::Form_Load()
{
    allNormal();
    lblLabel[0]->setText(m_drugName);
    lblLabel[4]->setText(numbers::plain(m_quantity));
    lblLabel[5]->setText(numbers::format(m_unitPrice, "#######.00"));
    // The amount is worked out here and is not an input: 12 at 2.50 shows 30.00.
    lblLabel[6]->setText(numbers::format(m_quantity * m_unitPrice, "#######.00"));
    // The value labels get their text only here, so they must be resized now or a longer number
    // would be cut off.
    for (int i = 4; i < 7; ++i)
        lblLabel[i]->adjustSize();
}

bool frmOverQty::event(QEvent* e)
{
    // Key preview: Esc answers no; every other key, Enter included, does nothing.
    if (e->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
            platform::handlerGuard("frmOverQty", "Form_KeyDown", [&](platform::Line&) { choose(2); });
        // Returning true ends the key's handling, so a focused child or the base dialog cannot act
        // on it.
        return true;
    }
    return DecisionDialog::event(e);
}

void frmOverQty::choose(short choice)
{
    // Both answers close through accept, so the caller tells yes from no by Choice and not by the
    // dialog's result.
    m_choice = choice;
    accept();
}
