/*
 * Offers three ways to go on when stock is short, by mouse or by a keyboard highlight, with both
 * ending in choose, which records the answer and closes the dialog.
 */
#include "posting/frmOverStock.h"
#include "platform/AppError.h"
#include "posting/DialogPictures.h"
#include <QKeyEvent>

frmOverStock::frmOverStock(QWidget* parent)
    : DecisionDialog("frmOverStock", QSize(4695, 2445), posting::overStockBackground(), parent)
{
    const QColor blue(0, 0, 200), red(210, 0, 0);
    imgProceed = addOption("imgProceed", "Proceed with transaction.", blue, QRect(1320, 960, 3015, 285),
                           [this] { choose("1"); });
    imgFind = addOption("imgFind", "Find substitute drug.", blue, QRect(1320, 1380, 2475, 330), [this] { choose("2"); });
    imgCancel = addOption("imgCancel", "Cancel", red, QRect(1320, 1860, 885, 300), [this] { choose("X"); });
}

void frmOverStock::Form_Load()
{
    // Proceed is highlighted at every showing.
    m_highlight = 0;
    // Position 0 is no option: one step down from it lands on 1 and lights the pictures in the
    // same call.
    UpDown(false);
}

void frmOverStock::UpDown(bool upOrDown)
{
    // The positions run 1 to 3 and wrap: up from 1 gives 3, down from 3 gives 1.
    if (upOrDown)
        m_highlight = m_highlight <= 1 ? 3 : m_highlight - 1;
    else
        m_highlight = m_highlight >= 3 ? 1 : m_highlight + 1;
    imgProceed->setLit(m_highlight == 1);
    imgFind->setLit(m_highlight == 2);
    imgCancel->setLit(m_highlight == 3);
}

bool frmOverStock::event(QEvent* e)
{
    // Key preview: the window takes every key, Tab included, before any focus move.
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        platform::handlerGuard("frmOverStock", "Form_KeyDown", [&](platform::Line&) { Form_KeyDown(key); });
        return true;
    }
    return DecisionDialog::event(e);
}

void frmOverStock::Form_KeyDown(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Down: UpDown(false); break;
    case Qt::Key_Up: UpDown(true); break;
    case Qt::Key_Escape: choose("X"); break;
    case Qt::Key_Return:
    // Enter answers with the highlighted option; a position other than 1 or 2 counts as cancel.
    case Qt::Key_Enter: choose(m_highlight == 1 ? "1" : m_highlight == 2 ? "2" : "X"); break;
    default: break;
    }
}

void frmOverStock::choose(const QString& choice)
{
    // Cancel also closes through accept, so the caller must look at Choice, not at the dialog's
    // result.
    m_choice = choice;
    accept();
}
