/*
 * Builds the dialog for returning items of a paid receipt and passes the user's actions to
 * m_advise, which works on the entry grid's cells. The grid starts disabled and is opened by the
 * receipt lookup; from then on a finished cell goes through the commit callback to m_advise. In
 * the other direction m_advise reaches the window through the functions set in the constructor:
 * clearing, focus, the total and the held state. After a posted save ClearAll brings back the
 * opening state, so one window can serve several receipts in a row.
 */
#include "returns/frmReturnCash.h"
#include "app/Globals.h"
#include "mainwindow/WaitPointer.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/PlacedControls.h"
#include "platform/Twips.h"
#include "platform/WorkWindow.h"
#include "returns/ValueLabel.h"
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using platform::twipsRect;

namespace {
// Serves as the window's object name and as the owner passed to the entry grid and to
// handlerGuard.
constexpr const char* kOwner = "frmReturnCash";
} // namespace

frmReturnCash::frmReturnCash(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(kOwner);
    setWindowTitle("Credit Advise");
    setFont(QFont("Segoe UI", 9));

    auto* info = new QGroupBox("Patient Information", this);
    info->setObjectName("fraPatInfo");
    info->setGeometry(twipsRect(120, 120, 12000, 1200));
    txtORNumber = new QLineEdit(info);
    txtORNumber->setObjectName("txtORNumber");
    txtORNumber->setGeometry(twipsRect(1500, 300, 1800, 330));
    platform::placedCaption(info, "OR Number:", twipsRect(120, 300, 1350, 330), txtORNumber);
    cmdORNumber = platform::placedButton(info, "cmdORNumber", "...", twipsRect(3330, 300, 375, 330));
    lblPayee = returns::valueLabel(info, "lblPayee", twipsRect(5100, 300, 4000, 330));
    platform::placedCaption(info, "Payee Name:", twipsRect(3900, 300, 1200, 330));
    lblTotal = returns::valueLabel(info, "lblTotal", twipsRect(10500, 300, 1380, 330));
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    platform::placedCaption(info, "Total Charges:", twipsRect(9200, 300, 1300, 330));
    txtRemarks = new QLineEdit(info);
    txtRemarks->setObjectName("txtRemarks");
    txtRemarks->setGeometry(twipsRect(1500, 720, 10380, 330));
    lblRemarks = platform::placedCaption(info, "Remaks:", twipsRect(120, 720, 1350, 330), txtRemarks);
    // The remarks field is shown for a single client. For the others it is still created and
    // merely hidden, so code that uses txtRemarks needs no null check.
    const bool reason = mdlMain::ClientName == "MOVREL";
    txtRemarks->setVisible(reason);
    lblRemarks->setVisible(reason);

    auto* frame = new QGroupBox("List Of Posted Medicines for CM", this);
    frame->setObjectName("Frame1");
    frame->setGeometry(twipsRect(120, 1380, 12000, 3960));
    grid = new EntryGrid(frame, kOwner);
    grid->flexMSEntry->setGeometry(twipsRect(120, 240, 11745, 3615));

    // Top edge of the button row in twips, 120 below the grid's frame (1380 + 3960 = 5340). The
    // window height follows from it: 5460 + 390 + 120 = 5970 twips.
    const int buttons = 5460;
    cmdRemoveLine = platform::placedButton(this, "cmdRemoveLine", "Remove Line", twipsRect(120, buttons, 1500, 390));
    cmdPrintSave = platform::placedButton(
        this, "cmdPrintSave", "&Print", twipsRect(8340, buttons, 1215, 390), "Print/Save Entry");
    cmdSave = platform::placedButton(this, "cmdSave", "&Save", twipsRect(9615, buttons, 1215, 390), "Save Entry");
    cmdClose
        = platform::placedButton(this, "cmdClose", "E&xit", twipsRect(10890, buttons, 1215, 390), "Close this Window");
    setFixedSize(platform::twipsToPixels(12240), platform::twipsToPixels(buttons + 390 + 120));

    // CreditAdvise gets the grid by reference, so the grid must be built first. As a member it is
    // destroyed before the base class deletes the child widgets.
    m_advise = std::make_unique<returns::CreditAdvise>(*grid->flexMSEntry);
    m_advise->clearAll = [this] { ClearAll(); };
    // Qt gives no focus to a disabled widget, and the grid is disabled until a receipt has been
    // looked up.
    m_advise->focusGrid = [this] {
        if (grid->flexMSEntry->isEnabled())
            grid->flexMSEntry->setFocus();
    };
    m_advise->focusRemarks = [this] { txtRemarks->setFocus(); };
    m_advise->totalChanged = [this] { lblTotal->setText(" " + grid->TotalCharges()); };
    // Save and Print ask the server again; Exit changes nothing.
    m_heldControls
        = std::make_unique<savefailure::HeldControls>(this, QList<QWidget*> { cmdSave, cmdPrintSave, cmdClose });
    // The window's controls and the entry grid follow the same flag, so they close and open
    // together.
    m_advise->heldChanged = [this](bool held) {
        m_heldControls->hold(held);
        grid->setHeld(held);
    };
    // No button for clearing a row is given here; this window takes out whole lines through
    // cmdRemoveLine.
    grid->setButtons(cmdSave, cmdPrintSave, nullptr);
    grid->setTable(returns::CreditAdvise::table());
    // accepted starts as false, so a step that fails inside the guard, or a column other than code
    // and quantity, refuses the entry.
    grid->setCommit([this](int row, int col, QString& text) {
        bool accepted = false;
        platform::handlerGuard(kOwner, "txtEntry_DblClick", [&](platform::Line&) {
            if (col == returns::CreditAdvise::kQuantity)
                accepted = m_advise->commitQuantity(row, text);
            else if (col == returns::CreditAdvise::kCode) {
                // pickItem is given just the row, so the editor's text is read back from the cell
                // afterwards, also when the pick was refused.
                accepted = m_advise->pickItem(row);
                text = grid->flexMSEntry->TextMatrix(row, col);
            }
        });
        return accepted;
    });

    // Wraps a member function in handlerGuard under the given routine name. The name is kept as a
    // bare pointer, so pass string literals.
    const auto guarded = [this](const char* routine, void (frmReturnCash::*slot)()) {
        return [this, routine, slot] {
            platform::handlerGuard(kOwner, routine, [&](platform::Line&) { (this->*slot)(); });
        };
    };
    // The code comes from the receipt's lines only.
    connect(grid->txtEntry, &QLineEdit::textEdited, this, [this] {
        // Qt emits textEdited for typing but not for setText or clear, so a code set by the
        // program stays and this clear does not trigger itself.
        if (grid->flexMSEntry->Col() == returns::CreditAdvise::kCode)
            grid->txtEntry->clear();
    });
    connect(cmdORNumber, &QPushButton::clicked, this, guarded("cmdORNumber_Click", &frmReturnCash::cmdORNumber_Click));
    connect(cmdRemoveLine, &QPushButton::clicked, this,
        guarded("cmdRemoveLine_Click", &frmReturnCash::cmdRemoveLine_Click));
    connect(cmdSave, &QPushButton::clicked, this, guarded("cmdSave_Click", &frmReturnCash::cmdSave_Click));
    // Print/Save reports its own failures and keeps the window open.
    connect(cmdPrintSave, &QPushButton::clicked, this, [this] { cmdPrintSave_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    connect(txtRemarks, &QLineEdit::textChanged, this, [this](const QString& t) { m_advise->remarks = t; });
    txtORNumber->installEventFilter(this);
    // Returned lines ready to advise are not dropped by Esc, Exit or the close box without a word.
    new platform::WorkWindow(
        this, txtORNumber, [this] { return !mdlMain::ExitConfirmed && grid->CanSave(); },
        [this] { return !mdlMain::ExitConfirmed && m_advise->entryHeld(); });

    // ClearAll ends in this same state; change both together.
    grid->flexMSEntry->setEnabled(false);
    cmdSave->setEnabled(false);
    cmdPrintSave->setEnabled(false);
}

frmReturnCash::~frmReturnCash() = default;

// Copies the header one way, from m_advise to the widgets, so callers change m_advise first. The
// receipt field is locked while orFixed is set. The total shown here is replaced by the grid's own
// sum once totalChanged runs.
void frmReturnCash::showHeader()
{
    txtORNumber->setText(m_advise->orNumber);
    txtORNumber->setEnabled(!m_advise->orFixed);
    lblPayee->setText(m_advise->payee);
    lblTotal->setText(m_advise->total);
}

void frmReturnCash::cmdORNumber_Click()
{
    const bool found = m_advise->lookupOR(txtORNumber->text());
    if (found)
        showHeader();
    grid->hideEditor();
    grid->flexMSEntry->setEnabled(true);
    grid->flexMSEntry->setCurrentCell(1, returns::CreditAdvise::kCode);
    grid->flexMSEntry->setFocus();
}

// Rows() counts the heading row: with 4 rows there are three lines and one may go, with 3 rows the
// two remaining lines stay and the click does nothing.
void frmReturnCash::cmdRemoveLine_Click()
{
    // At least two lines stay.
    if (grid->flexMSEntry->Rows() < 4)
        return;
    grid->hideEditor();
    m_advise->removeLine(grid->flexMSEntry->Row());
}

// Lines are cleared here for the result Posted alone; after another result this handler leaves
// them on screen.
void frmReturnCash::cmdSave_Click()
{
    const WaitPointer busy;
    if (m_advise->save() == returns::CreditAdvise::Saved::Posted)
        ClearAll();
}

// Print is disabled before the work starts, so a second click cannot begin another run. After a
// failure it opens again if the grid still has something to save; after a success it is left as it
// is.
void frmReturnCash::cmdPrintSave_Click()
{
    const WaitPointer busy;
    cmdPrintSave->setEnabled(false);
    if (!m_advise->printSave())
        cmdPrintSave->setEnabled(grid->CanSave());
}

void frmReturnCash::ClearAll()
{
    platform::FlexGrid& g = *grid->flexMSEntry;
    for (int r = 1; r < g.Rows(); ++r)
        for (int c = 0; c < g.Cols(); ++c)
            g.setTextMatrix(r, c, QString());
    // The values are emptied in m_advise first because showHeader copies from there. With orFixed
    // still set, the receipt field would stay locked for the next receipt.
    m_advise->orNumber.clear();
    m_advise->orFixed = false;
    m_advise->payee.clear();
    m_advise->total.clear();
    showHeader();
    cmdORNumber->setEnabled(true);
    cmdSave->setEnabled(false);
    cmdPrintSave->setEnabled(false);
    // Ready for the next receipt, as when the window opened.
    grid->startAfresh();
    // The grid stays closed until cmdORNumber_Click looks up the next receipt.
    grid->flexMSEntry->setEnabled(false);
    platform::readyForNextEntry(*this);
}

// Makes Enter, on the main keys or the keypad, in the receipt field run the lookup. Returning true
// consumes the key; otherwise it could reach the dialog, where Qt lets Enter press the default
// button.
bool frmReturnCash::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtORNumber && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            platform::handlerGuard(kOwner, "txtORNumber_KeyPress", [&](platform::Line&) { cmdORNumber_Click(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
