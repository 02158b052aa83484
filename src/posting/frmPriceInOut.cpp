/*
 * Shows an entered line with its old price and takes a new one, which must pass newPriceValid
 * before it is stored. Leaving the price box or pressing Enter in it runs txtNewPrice_Validate,
 * which only refreshes the displayed total. Proceeding checks the price again, writes it and the
 * total to the properties, and closes the dialog. The caller sets the properties before showing
 * and reads ItemPrice and TotalAmount afterwards.
 */
#include "posting/frmPriceInOut.h"
#include "platform/AppError.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "posting/DialogPictures.h"
#include "posting/SelectingEdit.h"
#include "shared/Numbers.h"
#include <QKeyEvent>
#include <QLabel>

using platform::twipsToPixels;
using platform::twipsRect;

namespace {
QLabel* whiteLabel(QWidget* parent, const QString& name, const QString& text, int left, int top)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAutoFillBackground(true);
    l->move(twipsToPixels(left), twipsToPixels(top));
    return l;
}

// The designed type sizes assume a narrow face; a wider one is made smaller until the text fits.
void fitText(QLabel* label)
{
    QFont f = label->font();
    // Fitting starts from the design size and not the current one, so a short text shown after a
    // long one returns to full size.
    f.setPointSizeF(label->property("designSize").toDouble());
    // Shrinks by half a point until the text fits or the size is 7 or less: from 12 it can end at
    // 7, from 15.75 at 6.75. Text still too wide at that size stays so.
    while (f.pointSizeF() > 7 && QFontMetrics(f).horizontalAdvance(label->text()) > label->width())
        f.setPointSizeF(f.pointSizeF() - 0.5);
    label->setFont(f);
}
} // namespace

frmPriceInOut::frmPriceInOut(QWidget* parent)
    // The new price is typed in: a run begun once the dialog could be seen is the clerk's typing.
    : DecisionDialog("frmPriceInOut", QSize(4710, 2805), posting::overStockBackground(), parent,
                     platform::AnsweredBy::Typing)
{
    QFont captionFont = font();
    captionFont.setPointSizeF(15.75);
    captionFont.setBold(true);
    captionFont.setItalic(true);
    lblCaption = whiteLabel(this, "lblCaption", {}, 750, 60);
    lblCaption->setFont(captionFont);
    lblCaption->setProperty("designSize", 15.75);
    // The label needs a fixed width, because fitText measures the text against it; adjustSize here
    // would defeat the fitting.
    lblCaption->resize(twipsToPixels(3750), twipsToPixels(390));
    QFont descFont = captionFont;
    descFont.setPointSizeF(12);
    lblDesc = whiteLabel(this, "lblDesc", {}, 870, 480);
    lblDesc->setFont(descFont);
    lblDesc->setProperty("designSize", 12.0);
    lblDesc->resize(twipsToPixels(3630), twipsToPixels(390));

    Label1[0] = whiteLabel(this, "Label1(0)", " Qty.", 990, 930);
    lblQuantity = whiteLabel(this, "lblQuantity", {}, 1530, 930);
    Label1[1] = whiteLabel(this, "Label1(1)", " Actual Price", 2250, 930);
    lblOldPrice = whiteLabel(this, "lblOldPrice", {}, 3480, 930);
    Label1[2] = whiteLabel(this, "Label1(2)", "New Price", 1110, 1440);
    Label1[3] = whiteLabel(this, "Label1(3)", "Total Amount", 1110, 1830);
    for (auto* l : Label1)
        l->adjustSize();
    // Beside their boxes, on the boxes' middle line.
    for (auto* l : {Label1[2], Label1[3]}) {
        // 375 twips is the height of the two edit boxes, so vertical centring lines the captions
        // up with them.
        l->resize(l->width(), twipsToPixels(375));
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

    QFont boxFont = font();
    boxFont.setPointSize(12);
    txtNewPrice = new posting::SelectingEdit(this);
    txtNewPrice->setObjectName("txtNewPrice");
    txtNewPrice->setGeometry(twipsRect(2760, 1440, 1725, 375));
    txtTotalAmount = new posting::SelectingEdit(this);
    txtTotalAmount->setObjectName("txtTotalAmount");
    txtTotalAmount->setGeometry(twipsRect(2760, 1830, 1725, 375));
    txtTotalAmount->setReadOnly(true);
    for (auto* box : {txtNewPrice, txtTotalAmount}) {
        box->setFont(boxFont);
        box->setAlignment(Qt::AlignCenter);
        // The filter lets the dialog see Enter and loss of focus before the box does.
        box->installEventFilter(this);
    }
    setTabOrder(txtNewPrice, txtTotalAmount);

    imgProceed = addOption("imgProceed", "Proceed with transaction.", QColor(0, 0, 200), QRect(1665, 2430, 3015, 285),
                           [this] { imgProceed_Click(); });
}

void frmPriceInOut::Form_Load()
{
    allNormal();
    lblCaption->setText("Change In-Patient Price");
    lblDesc->setText(m_itemDesc);
    for (auto* l : {lblCaption, lblDesc})
        fitText(l);
    // This text is also what refuseNewPrice puts back into the price box, so it must be a price
    // the box accepts.
    lblOldPrice->setText(numbers::format(m_itemPrice, "######00.00"));
    lblOldPrice->adjustSize();
    lblQuantity->setText(numbers::format(m_itemQuantity, "######0"));
    lblQuantity->adjustSize();
    txtNewPrice->setText(numbers::format(m_newItemPrice, "#######0.00"));
    txtTotalAmount->setText(numbers::format(m_totalAmount, "######0.00"));
    txtNewPrice->setFocus();
}

// Returns true only for a price that may be stored. The out value can be written even when the
// result is false, so callers use it only on success. The line amount is checked as well as the
// price: 12.50 at quantity 3 must pass as 37.50.
bool frmPriceInOut::newPriceValid(double* price) const
{
    // A plain decimal number above 0 with at most two decimals, read whole (never a number from
    // the front of a longer text, nor "1,250.00"); the price and the line's amount stay within
    // what a money column holds.
    const numbers::TypedNumber typed = numbers::readTyped(txtNewPrice->text(), numbers::moneyField());
    if (!typed.ok())
        return false;
    *price = typed.value;
    return *price > 0 && numbers::inMoneyRange(*price * m_itemQuantity);
}

void frmPriceInOut::refuseNewPrice()
{
    platform::msgBox("Please enter valid amount.", platform::BoxIcon::Information, platform::BoxButtons::Ok, "Message");
    // The rejected text is replaced by the old price and selected, so the clerk's next typing
    // overwrites it.
    txtNewPrice->setText(lblOldPrice->text());
    txtNewPrice->setFocus();
    txtNewPrice->selectAll();
}

bool frmPriceInOut::txtNewPrice_Validate()
{
    double price = 0;
    if (!newPriceValid(&price)) {
        refuseNewPrice();
        return false;
    }
    // Works from the quantity as displayed and changes no property: quantity 3 at 12.5 shows
    // 37.50.
    const double quantity = numbers::numberAtStart(lblQuantity->text());
    txtTotalAmount->setText(numbers::format(quantity * price, "########00.00"));
    return true;
}

void frmPriceInOut::imgProceed_Click()
{
    double price = 0;
    // The price is checked again because proceeding does not depend on the price box having been
    // validated first.
    if (!newPriceValid(&price)) {
        refuseNewPrice();
        return;
    }
    const double total = price * m_itemQuantity;
    txtTotalAmount->setText(numbers::plain(total));
    // The accepted price replaces ItemPrice; NewItemPrice keeps the value the caller set. Both
    // results are stored before accept, so they are ready when the dialog closes.
    m_itemPrice = price;
    m_totalAmount = total;
    accept();
}

bool frmPriceInOut::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == txtNewPrice)
                platform::handlerGuard("frmPriceInOut", "txtNewPrice_KeyPress", [&](platform::Line&) {
                    // Enter moves on to the total only after a valid price, and a second Enter
                    // there proceeds. This setFocus carries Qt's "other" reason, so the focus-out
                    // branch below does not validate a second time.
                    if (txtNewPrice_Validate())
                        txtTotalAmount->setFocus();
                });
            else if (watched == txtTotalAmount)
                platform::handlerGuard("frmPriceInOut", "txtTotalAmount_KeyPress",
                                       [&](platform::Line&) { imgProceed_Click(); });
            // Enter is consumed here in either box, so it does not go on to the dialog's own key
            // handling.
            return true;
        }
    } else if (e->type() == QEvent::FocusOut && watched == txtNewPrice) {
        // The clerk leaving the box by key or mouse; not the focus going to a message box.
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason)
            platform::handlerGuard("frmPriceInOut", "txtNewPrice_Validate",
                                   [&](platform::Line&) { txtNewPrice_Validate(); });
    }
    return DecisionDialog::eventFilter(watched, e);
}

void frmPriceInOut::keyPressEvent(QKeyEvent* e)
{
    // Esc cancels nothing here.
    if (e->key() == Qt::Key_Escape)
        return;
    DecisionDialog::keyPressEvent(e);
}
