/*
 * Lists cash invoices by date and search text, shows the details of the selected one and closes as
 * accepted once the picker agrees. CashInvoicePicker holds the search text, the date and the
 * enabled flags; the handlers write the user's input to it, call it, and then use showState to
 * copy its flags back to the controls. cmdFindName_Click searches beyond the chosen day and sets
 * both the date and the number from the invoice picked.
 */
#include "returns/frmReturnCI.h"
#include "app/Globals.h"
#include "components/PickList.h"
#include "db/CashInvoices.h"
#include "db/Connection.h"
#include "db/LikePattern.h"
#include "db/ServerFunctions.h"
#include "platform/AppError.h"
#include "platform/CharacterLimit.h"
#include "platform/DateBox.h"
#include "platform/FlexGrid.h"
#include "platform/KeyPreview.h"
#include "platform/PlacedControls.h"
#include "platform/Twips.h"
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

using platform::twipsRect;

namespace {
constexpr const char* kOwner = "frmReturnCI";
}

frmReturnCI::frmReturnCI(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(kOwner);
    setWindowTitle("Cash Invoice Listing");
    setFont(QFont("Segoe UI", 9));

    auto* list = new QGroupBox("&1. Cash Invoice List", this);
    list->setGeometry(twipsRect(120, 120, 3600, 4560));
    txtInvSearch = new QLineEdit(list);
    txtInvSearch->setObjectName("txtInvSearch");
    txtInvSearch->setGeometry(twipsRect(120, 300, 2880, 330));
    cmdFindName = platform::placedButton(list, "cmdFindName", "...", twipsRect(3060, 300, 375, 330));
    flexMSHCIList = new platform::FlexGrid(list);
    platform::placedCaption(list, "&Invoice List", twipsRect(120, 690, 2000, 270), flexMSHCIList);
    flexMSHCIList->setObjectName("flexMSHCIList");
    flexMSHCIList->setGeometry(twipsRect(120, 960, 3360, 3000));
    cmdSave = platform::placedButton(list, "cmdSave", "C&ancel C.I.", twipsRect(120, 4050, 1600, 390));
    cmdReprint = platform::placedButton(list, "cmdReprint", "&Reprint", twipsRect(1800, 4050, 1600, 390));
    // Both buttons start hidden, which leaves OK and Close at the foot of the window, but they are
    // connected below all the same.
    cmdSave->hide();
    cmdReprint->hide();

    auto* details = new QGroupBox("&2. Cash Invoice Details", this);
    details->setGeometry(twipsRect(3840, 120, 7950, 4080));
    flexMSHDetails = new platform::FlexGrid(details);
    flexMSHDetails->setObjectName("flexMSHDetails");
    flexMSHDetails->setGeometry(twipsRect(120, 300, 7710, 3660));

    auto* when = new QGroupBox("&3. Set Date", this);
    when->setGeometry(twipsRect(3840, 4260, 2400, 720));
    dpDate = new platform::DateBox(when);
    dpDate->setObjectName("dpDate");
    dpDate->setGeometry(twipsRect(120, 270, 2160, 330));
    cmdOK = platform::placedButton(this, "cmdOK", "&OK", twipsRect(9240, 4500, 1215, 390));
    cmdClose = platform::placedButton(this, "cmdClose", "&Close", twipsRect(10560, 4500, 1215, 390));
    setFixedSize(platform::twipsToPixels(11910), platform::twipsToPixels(5100));

    m_picker = std::make_unique<returns::CashInvoicePicker>(*flexMSHCIList, *flexMSHDetails);
    // The cancellation (Save) asks the server again; Reprint, OK and Close change nothing of it.
    m_heldControls = std::make_unique<savefailure::HeldControls>(
        this, QList<QWidget*> { cmdSave, cmdReprint, cmdOK, cmdClose });
    m_heldNote = new savefailure::HeldNote(flexMSHCIList);
    // showState is called as well because the invoice list's enabled state depends on entryHeld(),
    // not just on the picker's flags.
    m_picker->heldChanged = [this](bool held) {
        m_heldControls->hold(held);
        m_heldNote->show(held);
        showState();
    };
    // The body is copied into the returned lambda, which runs after the constructor has ended.
    // kOwner needs no copy, being a constant that lives as long as the program.
    const auto guarded = [](const char* routine, std::function<void()> body) {
        return [routine, body] { platform::handlerGuard(kOwner, routine, [&](platform::Line&) { body(); }); };
    };
    connect(cmdOK, &QPushButton::clicked, this, guarded("cmdOK_Click", [this] { cmdOK_Click(); }));
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        m_picker->TheresEntry = false;
        reject();
    });
    connect(cmdFindName, &QPushButton::clicked, this, guarded("cmdFindName_Click", [this] { cmdFindName_Click(); }));
    // Behind this name is the "Cancel C.I." button: it cancels the invoice and saves no entry. The
    // flags are shown again afterwards since the cancellation can change them.
    connect(cmdSave, &QPushButton::clicked, this, guarded("cmdSave_Click", [this] {
        m_picker->cancelInvoice();
        showState();
    }));
    connect(cmdReprint, &QPushButton::clicked, this, [this] { m_picker->reprint(); });
    // Typed upper case; every change reloads the list.
    platform::writeInCapitals(txtInvSearch);
    connect(txtInvSearch, &QLineEdit::textChanged, this, guarded("txtInvSearch_Change", [this] {
        m_picker->search = txtInvSearch->text().toUpper();
        m_picker->LoadCIList();
        showState();
    }));
    connect(dpDate, &QDateEdit::dateChanged, this, guarded("dpDate_Change", [this] {
        m_picker->date = dpDate->date();
        m_picker->LoadCIList();
        showState();
    }));
    // Qt sends row -1 when a table loses its current cell, for instance on being emptied, so
    // enterInvoice, and enterDetail below, have to accept it.
    connect(flexMSHCIList, &QTableWidget::currentCellChanged, this, [this](int row) {
        platform::handlerGuard(kOwner, "flexMSHCIList_EnterCell", [&](platform::Line&) {
            m_picker->enterInvoice(row);
            showState();
        });
    });
    connect(flexMSHDetails, &QTableWidget::currentCellChanged, this, [this](int row) {
        m_picker->enterDetail(row);
        showState();
    });
    // A double click stands for OK and so obeys the same condition as the button.
    connect(flexMSHDetails, &QTableWidget::cellDoubleClicked, this, guarded("flexMSHDetails_DblClick", [this] {
        if (cmdOK->isEnabled())
            cmdOK_Click();
    }));
    new platform::KeyPreview(this, [this](QKeyEvent& e) {
        if (e.key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        // Enter counts as handled here even when OK is disabled, so it does not go on to do
        // something else in the dialog.
        if ((e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter) && flexMSHDetails->hasFocus()) {
            if (cmdOK->isEnabled())
                cmdOK_Click();
            return true;
        }
        if ((e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter) && txtInvSearch->hasFocus()) {
            cmdFindName_Click();
            return true;
        }
        return false;
    });
    // Comes last because loading needs the grids, the picker and its callback in place.
    platform::handlerGuard(kOwner, "Form_Load", [&](platform::Line&) { Form_Load(); });
}

frmReturnCI::~frmReturnCI() = default;

void frmReturnCI::Form_Load()
{
    m_picker->load();
    // Covers both setters: a dateChanged from either would load the list a second time. The loaded
    // date also becomes the latest one the user can choose.
    const QSignalBlocker quiet(dpDate);
    dpDate->setDate(m_picker->date);
    dpDate->setMaximumDate(m_picker->date);
    showState();
}

void frmReturnCI::showState()
{
    // The invoice list has the extra condition so that no other invoice can be entered while an
    // answer is awaited; the details follow listsEnabled alone.
    flexMSHCIList->setEnabled(m_picker->listsEnabled && !m_picker->entryHeld());
    flexMSHDetails->setEnabled(m_picker->listsEnabled);
    cmdOK->setEnabled(m_picker->okEnabled);
}

void frmReturnCI::cmdOK_Click()
{
    // When ok() refuses, the dialog stays open with the selection as it was.
    if (m_picker->ok())
        accept();
}

void frmReturnCI::cmdFindName_Click()
{
    // The cash invoices of every day whose number begins with the text; the chosen one's day
    // and number are shown.
    db::Connection& c = mdlMain::conn();
    // Capturing c by reference is enough, because the list is built, shown and destroyed within
    // this function.
    components::PickList list(
        "List of Cash Invoices", "Invoice number or its beginning",
        [&c](const QString& text) { return db::cashInvoicesBeginningWith(c, text); },
        this);
    list.setObjectName("frmCashInvoiceSearch");
    list.setDateColumns({"Trans. Date"});
    const QString invoice = components::pick(list, txtInvSearch->text().trimmed());
    if (invoice.isEmpty())
        return;
    // A number can have several stock card rows, so the earliest date is taken. With no matching
    // row MIN yields null, when is invalid, and the server's current day is used below.
    const QDateTime when = db::fromDbDateTime(
        c.scalar("SELECT MIN(TransDate) FROM tbInvStockCard WHERE RefNum = ? AND IdNum = 'CASH'", { invoice }));
    {
        // Blocked so that the new date does not load the list under the old search text.
        const QSignalBlocker quiet(dpDate);
        dpDate->setDate(when.isValid() ? when.date() : mdlMain::conn().serverNow().date());
        // Read back from the box and not from when: the box keeps dates within its maximum, and
        // the picker must hold the day that is shown.
        m_picker->date = dpDate->date();
    }
    txtInvSearch->setText(invoice);
}
