/*
 * Runs the window in which returned cash-invoice items are entered, with m_entry doing the work on
 * the entry grid's cells. A finished code cell goes to pick and a quantity cell to commitQuantity,
 * and the total label is refreshed after either. Save and Print hand over to m_entry, which
 * reaches back through clearAll to empty the window and through heldChanged to close or open its
 * controls. The Close button, Esc and the close box lead to closeEvent, where the grid can refuse.
 */
#include "returns/frmReturnCashEntry.h"
#include "mainwindow/WaitPointer.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/KeyPreview.h"
#include "platform/WorkWindow.h"
#include "platform/PlacedControls.h"
#include "platform/Twips.h"
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using platform::twipsRect;

namespace {
constexpr const char* kOwner = "frmReturnCashEntry";
}

frmReturnCashEntry::frmReturnCashEntry(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(kOwner);
    setWindowTitle("Entry of Cash Returns");
    setFont(QFont("Segoe UI", 9));

    auto* frame = new QGroupBox("&List of Returns", this);
    frame->setObjectName("Frame1");
    frame->setGeometry(twipsRect(120, 120, 10275, 3450));
    grid = new EntryGrid(frame, kOwner);
    grid->flexMSEntry->setGeometry(twipsRect(60, 240, 10155, 3135));

    auto* totals = new QGroupBox("Total Amt. of Returns", this);
    totals->setGeometry(twipsRect(120, 3630, 3000, 660));
    lblTotal = new QLabel(totals);
    lblTotal->setObjectName("lblTotal");
    lblTotal->setGeometry(twipsRect(120, 270, 2760, 300));
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold("Segoe UI", 9, QFont::Bold);
    bold.setItalic(true);
    lblTotal->setFont(bold);

    const int buttons = 3840;
    cmdClearRow = platform::placedButton(
        this, "cmdClearRow", "Clear &Row", twipsRect(3300, buttons, 1215, 390), "Cancel Request");
    cmdPrintSave = platform::placedButton(
        this, "cmdPrintSave", "&Print", twipsRect(6630, buttons, 1215, 390), "Print/Save Entry");
    cmdSave = platform::placedButton(this, "cmdSave", "&Save", twipsRect(7905, buttons, 1215, 390), "Save Entry");
    cmdClose
        = platform::placedButton(this, "cmdClose", "&Close", twipsRect(9180, buttons, 1215, 390), "Close this Window");
    setFixedSize(platform::twipsToPixels(10500), platform::twipsToPixels(4470));

    // m_entry works on the grid it is given here, so the grid must exist before it. The callbacks
    // are set before start runs.
    m_entry = std::make_unique<returns::CashInvoiceReturn>(*grid->flexMSEntry);
    m_entry->clearAll = [this] { ClearAll(); };
    // Save and Print ask the server again; Close changes nothing.
    m_heldControls
        = std::make_unique<savefailure::HeldControls>(this, QList<QWidget*> { cmdSave, cmdPrintSave, cmdClose });
    m_entry->heldChanged = [this](bool held) {
        m_heldControls->hold(held);
        grid->setHeld(held);
    };
    // The grid gets the clear-row button as well, because clearing a row is the grid's work in
    // this window.
    grid->setButtons(cmdSave, cmdPrintSave, cmdClearRow);
    grid->setTable(returns::CashInvoiceReturn::table());
    grid->setCommit([this](int row, int col, QString& text) {
        // Stays false when a step fails inside the guard or the column is neither code nor
        // quantity, which refuses the entry.
        bool accepted = false;
        platform::handlerGuard(kOwner, "txtEntry_DblClick", [&](platform::Line&) {
            if (col == returns::CashInvoiceReturn::kQuantity)
                accepted = m_entry->commitQuantity(row, text);
            else if (col == returns::CashInvoiceReturn::kCode)
                accepted = m_entry->pick(row, text);
        });
        // Set outside the guard, so the label matches the lines after a refused or failed entry
        // too.
        lblTotal->setText(m_entry->totalText());
        return accepted;
    });
    // The code comes from the listing only.
    connect(grid->txtEntry, &QLineEdit::textEdited, this, [this] {
        // Typing alone emits textEdited; a code put in with setText passes untouched.
        if (grid->flexMSEntry->Col() == returns::CashInvoiceReturn::kCode)
            grid->txtEntry->clear();
    });
    connect(cmdSave, &QPushButton::clicked, this,
        [this] { platform::handlerGuard(kOwner, "cmdSave_Click", [&](platform::Line&) { cmdSave_Click(); }); });
    connect(cmdPrintSave, &QPushButton::clicked, this, [this] { cmdPrintSave_Click(); });
    // This slot just refreshes the total. Qt runs slots in the order they were connected, so keep
    // it after setButtons, where the grid receives the button.
    connect(cmdClearRow, &QPushButton::clicked, this, [this] { lblTotal->setText(m_entry->totalText()); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    new platform::KeyPreview(this, [this](QKeyEvent& e) {
        if (e.key() != Qt::Key_Escape)
            return false;
        // Esc takes the same path as the Close button, so closeEvent can ask first. If the window
        // is still visible afterwards, closing was refused and the focus goes to Close.
        close();
        if (isVisible())
            cmdClose->setFocus();
        return true;
    });

    new platform::WorkWindow(this, grid->flexMSEntry);

    m_entry->start();
    // Disabled after start, so the buttons begin closed whatever start did to the grid.
    cmdSave->setEnabled(false);
    cmdPrintSave->setEnabled(false);
    cmdClearRow->setEnabled(false);
    // Open from the start: the editor opens on line 1's code as the window takes the keyboard.
    grid->flexMSEntry->setEnabled(true);
}

frmReturnCashEntry::~frmReturnCashEntry() = default;

// Print is closed before the save begins, so the same lines are not sent by both buttons at once.
// The outcome is not read here; m_entry empties the window through its clearAll callback.
void frmReturnCashEntry::cmdSave_Click()
{
    const WaitPointer busy;
    cmdPrintSave->setEnabled(false);
    m_entry->save();
}

void frmReturnCashEntry::cmdPrintSave_Click()
{
    const WaitPointer busy;
    // Keeps a second click from starting another print while this one runs.
    cmdPrintSave->setEnabled(false);
    m_entry->print();
}

// Called by m_entry through clearAll. The label is cleared separately because it is otherwise
// rewritten just after a commit or a cleared row.
void frmReturnCashEntry::ClearAll()
{
    grid->ClearAll();
    lblTotal->clear();
    // Ready for the next return, as when the window opened.
    grid->startAfresh();
    platform::readyForNextEntry(*this);
}

void frmReturnCashEntry::closeEvent(QCloseEvent* e)
{
    // Starts as true, so an error while asking does not lock the user in the window.
    bool mayClose = true;
    platform::handlerGuard(kOwner, "Form_QueryUnload", [&](platform::Line&) { mayClose = grid->confirmClose(); });
    if (!mayClose) {
        // Ignoring the event keeps the window open, and the return keeps QDialog from closing it
        // anyway.
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}
