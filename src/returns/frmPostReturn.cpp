/*
 * Shows one station's return request in a modal window built in code, and passes the clerk's
 * actions to a StationReturn that works directly on the window's grid. Show() hands over the
 * patient and memo, loads, and runs the window; the button slots call the station object and
 * redraw the header from it. One line edit floats over the Returned column as the cell editor, and
 * eventFilter turns its Enter key into a commit and a step down. While a save waits for the
 * server's answer, the editor is hidden and the controls are held, except Save, Print and Exit.
 */
#include "returns/frmPostReturn.h"
#include "app/Globals.h"
#include "platform/AppError.h"
#include "platform/NumberBox.h"
#include "platform/FlexGrid.h"
#include "platform/ModalDisplay.h"
#include "platform/PlacedControls.h"
#include "platform/Twips.h"
#include "platform/WorkWindow.h"
#include "returns/ValueLabel.h"
#include <QGroupBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using platform::twipsToPixels;

namespace {
// Serves both as the window's object name and as the owner given to the handler guards.
constexpr const char* kOwner = "frmPostReturn";

// Read-only rather than disabled, so the clerk can still select and copy the value.
QLineEdit* valueBox(QWidget* parent, const char* name, const QRect& at)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(at);
    box->setReadOnly(true);
    return box;
}

} // namespace

// The order matters: the grid must exist before the StationReturn that keeps a reference to it,
// and the station before the callbacks and connections that use it.
frmPostReturn::frmPostReturn(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(kOwner);
    setWindowTitle("Post Return");
    setFont(QFont("Segoe UI", 9));

    auto* info = new QGroupBox("&Patient Information", this);
    info->setObjectName("fraPatInfo");
    info->setGeometry(platform::twipsRect(120, 120, 10275, 1860));
    txtIDNum = valueBox(info, "txtIDNum", platform::twipsRect(1260, 270, 1600, 330));
    platform::placedCaption(info, "ID No.", platform::twipsRect(120, 270, 1100, 330), txtIDNum);
    txtHospnum = valueBox(info, "txtHospnum", platform::twipsRect(4200, 270, 1500, 330));
    platform::placedCaption(info, "Hospital No.", platform::twipsRect(3000, 270, 1150, 330), txtHospnum);
    txtCMSlip = valueBox(info, "txtCMSlip", platform::twipsRect(7700, 270, 2400, 330));
    platform::placedCaption(info, "Credit Memo", platform::twipsRect(6400, 270, 1250, 330), txtCMSlip);
    txtPatientName = valueBox(info, "txtPatientName", platform::twipsRect(1260, 660, 4440, 330));
    platform::placedCaption(info, "Name", platform::twipsRect(120, 660, 1100, 330), txtPatientName);
    txtTotal = valueBox(info, "txtTotal", platform::twipsRect(7700, 660, 2400, 330));
    txtTotal->setAlignment(Qt::AlignRight);
    platform::placedCaption(info, "Total ", platform::twipsRect(6400, 660, 1250, 330), txtTotal);
    // The table below fills 0, 1, 3, 4, 7 and 8. Other indexes stay null and must not be used
    // without a check.
    for (QLabel*& l : lblPatInfo)
        l = nullptr;
    const struct {
        int index;
        const char* caption;
        QRect at, captionAt;
    } labels[] = {
        { 0, "Nurse", platform::twipsRect(1260, 1050, 4440, 330), platform::twipsRect(120, 1050, 1100, 330) },
        { 1, "Station", platform::twipsRect(7700, 1050, 2400, 330), platform::twipsRect(6400, 1050, 1250, 330) },
        { 3, "Doctor", platform::twipsRect(1260, 1440, 4440, 330), platform::twipsRect(120, 1440, 1100, 330) },
        { 4, "Room No.", platform::twipsRect(7700, 1440, 2400, 330), platform::twipsRect(6400, 1440, 1250, 330) },
        { 7, "Age", platform::twipsRect(4200, 1050, 600, 330), platform::twipsRect(3700, 1050, 480, 330) },
        { 8, "Sex", platform::twipsRect(5300, 1050, 400, 330), platform::twipsRect(4850, 1050, 430, 330) },
    };
    // The table's index is both the array place and part of the object name, as in lblPatInfo(3);
    // showHeader relies on the same numbers.
    for (const auto& l : labels) {
        lblPatInfo[l.index] = returns::valueLabel(info, QString("lblPatInfo(%1)").arg(l.index), l.at);
        platform::placedCaption(info, l.caption, l.captionAt);
    }
    // The nurse's name needs the width: age and sex sit on the doctor's line.
    lblPatInfo[0]->setGeometry(platform::twipsRect(1260, 1050, 2400, 330));
    lblPatientType = new QLabel(this);
    lblPatientType->setObjectName("lblPatientType");
    lblPatientType->setGeometry(platform::twipsRect(7700, 2010, 2700, 300));
    lblPatientType->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblPatientType->setFont(QFont("Segoe UI", 10, QFont::Bold));

    auto* list = new QGroupBox("&List of Requests", this);
    list->setObjectName("Frame1");
    list->setGeometry(platform::twipsRect(120, 2310, 10275, 2800));
    flexMSEntry = new platform::FlexGrid(list);
    flexMSEntry->setObjectName("flexMSEntry");
    flexMSEntry->setGeometry(platform::twipsRect(60, 240, 10155, 2480));
    // A child of the group box and not of the grid, which is why openEditor asks for the cell's
    // rectangle in the parent's coordinates.
    txtEntry = new QLineEdit(list);
    txtEntry->setObjectName("txtEntry");
    txtEntry->resize(twipsToPixels(945), twipsToPixels(255));
    txtEntry->hide();
    {
        QPalette p = txtEntry->palette();
        p.setColor(QPalette::Base, QColor(255, 255, 192));
        txtEntry->setPalette(p);
    }

    auto* reason = new QGroupBox("REASON / REMARKS", this);
    reason->setObjectName("fraRemarks");
    reason->setGeometry(platform::twipsRect(120, 5160, 10275, 900));
    txtRemarks = new QPlainTextEdit(reason);
    txtRemarks->setObjectName("txtRemarks");
    txtRemarks->setGeometry(platform::twipsRect(60, 240, 10155, 600));

    // One top for the row of buttons. The window's height follows from it: 6150 + 390 + 120 = 6660
    // twips, so moving the buttons resizes the window too.
    const int buttons = 6150;
    cmdRemoveItem
        = platform::placedButton(this, "cmdRemoveItem", "Remove Item", platform::twipsRect(120, buttons, 1400, 390));
    cmdClearRow = platform::placedButton(
        this, "cmdClearRow", "&Cancel Request", platform::twipsRect(1580, buttons, 1600, 390), "Cancel Request");
    cmdPrintSave = platform::placedButton(
        this, "cmdPrintSave", "&Print", platform::twipsRect(6630, buttons, 1215, 390), "Print/Save Entry");
    cmdSave
        = platform::placedButton(this, "cmdSave", "&Save", platform::twipsRect(7905, buttons, 1215, 390), "Save Entry");
    cmdClose = platform::placedButton(
        this, "cmdClose", "E&xit", platform::twipsRect(9180, buttons, 1215, 390), "Close this Window");
    setFixedSize(twipsToPixels(10515), twipsToPixels(buttons + 390 + 120));

    m_station = std::make_unique<returns::StationReturn>(*flexMSEntry);
    // The station object knows no widgets; through these callbacks it can point the clerk to the
    // line or box that stopped a save.
    m_station->openEditorAt = [this](int row) { openEditor(row); };
    m_station->focusRemarks = [this] { txtRemarks->setFocus(); };
    // Reached when the server confirms a save late, after the button's own handler has ended, so
    // the closing is done here.
    m_station->closeSaved = [this] {
        accept();
        showHeader();
    };
    // Save and Print ask the server again; Exit changes nothing.
    m_heldControls
        = std::make_unique<savefailure::HeldControls>(this, QList<QWidget*> { cmdSave, cmdPrintSave, cmdClose });
    m_heldNote = new savefailure::HeldNote(flexMSEntry);
    m_station->heldChanged = [this](bool held) {
        // The editor goes first, so no quantity is left open for typing over a held request.
        if (held)
            txtEntry->hide();
        m_heldControls->hold(held);
        m_heldNote->show(held);
    };

    // Builds a handler that runs the slot inside the guard under its routine name. The inner
    // lambda copies the name and the slot because it outlives this constructor.
    const auto guarded = [this](const char* routine, void (frmPostReturn::*slot)()) {
        return [this, routine, slot] {
            platform::handlerGuard(kOwner, routine, [&](platform::Line&) { (this->*slot)(); });
        };
    };
    // The signal's row and column are dropped; the slot asks the grid for its current row.
    connect(
        flexMSEntry, &QTableWidget::cellClicked, this, guarded("flexMSEntry_Click", &frmPostReturn::flexMSEntry_Click));
    connect(cmdRemoveItem, &QPushButton::clicked, this,
        guarded("cmdRemoveItem_Click", &frmPostReturn::cmdRemoveItem_Click));
    connect(cmdClearRow, &QPushButton::clicked, this, guarded("cmdClearRow_Click", &frmPostReturn::cmdClearRow_Click));
    connect(cmdSave, &QPushButton::clicked, this, guarded("cmdSave_Click", &frmPostReturn::cmdSave_Click));
    // Print/Save reports its own failures and keeps the window open.
    connect(cmdPrintSave, &QPushButton::clicked, this, [this] { cmdPrintSave_Click(); });
    // The design leaves Exit without an action; here it closes the window, posting nothing.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    // The returned lines are the station's until posted; the clerk's corrections are asked for.
    new platform::WorkWindow(this, flexMSEntry, [this] {
        if (mdlMain::ExitConfirmed)
            return false;
        // One line that could be posted is enough to count as unfinished work; an empty or blanked
        // grid does not.
        for (int r = 1; r < flexMSEntry->Rows(); ++r)
            if (m_station->CanPostReturnRow(r))
                return true;
        return false;
    }, [this] { return !mdlMain::ExitConfirmed && m_station->entryHeld(); });
    // Each edit is copied to the station object, so the save reads the remarks there and never has
    // to ask this box.
    connect(txtRemarks, &QPlainTextEdit::textChanged, this, [this] { m_station->remarks = txtRemarks->toPlainText(); });
    txtEntry->installEventFilter(this);
    // Digits only, by every road a character comes in (a key, a paste, a drop, an input method);
    // anything else refuses the typing in words, never leaving 1.5 as 15.
    platform::limitCharacters(txtEntry, 0);
    platform::takeNumbers(txtEntry, 0, "quantity");
}

frmPostReturn::~frmPostReturn() = default;

void frmPostReturn::Show(
    const QString& idNum, const QString& hospNum, const QString& cmSlip, const QString& patientName)
{
    // The four values must be set before Form_Load, whose queries select by them.
    m_station->IDNum = idNum;
    m_station->HospNum = hospNum;
    m_station->CMSlip = cmSlip;
    m_station->PatientName = patientName;
    // A window that could not load what it needs has said so and is not shown.
    if (platform::windowLoads(kOwner, [this] { Form_Load(); }))
        platform::showModal(*this);
}

void frmPostReturn::Form_Load()
{
    m_station->load();
    // Filling the box would otherwise fire textChanged and write the text straight back to the
    // station's remarks. The block lasts until the end of this function.
    const QSignalBlocker quiet(txtRemarks);
    txtRemarks->setPlainText(m_station->remarks);
    // The description takes what the slip, code and figures leave of the grid's width.
    const int figures = 950;
    flexMSEntry->setColWidth(returns::StationReturn::kSlip, 1100);
    flexMSEntry->setColWidth(returns::StationReturn::kItem, 900);
    // Covers the columns from Issued to STATUS, five in all, which is the 5 in the width worked
    // out below.
    for (int c = returns::StationReturn::kIssued; c < flexMSEntry->Cols(); ++c)
        flexMSEntry->setColWidth(c, figures);
    // 10155 - 1100 - 900 - 4750 - 300 leaves 3105 twips for the description. Changing another
    // width means changing this sum.
    flexMSEntry->setColWidth(returns::StationReturn::kDescription, 10155 - 1100 - 900 - 5 * figures - 300);
    showHeader();
}

// The station object does not announce its changes, so this is called after each action that may
// alter the header. The grid needs no such call, as the station writes its cells itself.
void frmPostReturn::showHeader()
{
    const returns::StationReturn::Header& h = m_station->header;
    txtIDNum->setText(m_station->IDNum);
    txtHospnum->setText(m_station->HospNum);
    txtPatientName->setText(h.name);
    txtCMSlip->setText(h.memo);
    txtTotal->setText(h.total);
    lblPatInfo[0]->setText(h.nurse);
    lblPatInfo[1]->setText(h.station);
    lblPatInfo[3]->setText(h.doctor);
    lblPatInfo[4]->setText(h.room);
    lblPatInfo[7]->setText(h.age);
    lblPatInfo[8]->setText(h.sex);
    lblPatientType->setText(h.patientType);
}

void frmPostReturn::openEditor(int row)
{
    // No editor opens on a held request, on the heading row, outside the grid, or on the line
    // blanked by removing the last item.
    if (m_station->entryHeld() || row < 1 || row >= flexMSEntry->Rows()
        || flexMSEntry->TextMatrix(row, returns::StationReturn::kItem).isEmpty())
        return;
    // txtEntry_Enter takes its row from the grid's current cell, so that cell must move with the
    // editor.
    flexMSEntry->setCurrentCell(row, returns::StationReturn::kReturned);
    const QRect at = flexMSEntry->cellRectInParent(row, returns::StationReturn::kReturned);
    txtEntry->move(at.left() + twipsToPixels(30), at.top());
    // Starts from the quantity now in the cell, so pressing Enter without typing commits the same
    // figure again.
    txtEntry->setText(flexMSEntry->TextMatrix(row, returns::StationReturn::kReturned));
    txtEntry->show();
    txtEntry->setFocus();
    // When the clerk moves on from the row above, the editor may already have the focus and get no
    // FocusIn, so the text is selected here as well.
    txtEntry->selectAll();
}

// A click on any column opens the Returned cell of that row, the one column the clerk can edit.
void frmPostReturn::flexMSEntry_Click() { openEditor(flexMSEntry->Row()); }

// Commits the typed quantity and walks down the rows, ending in the remarks, so a request can be
// corrected from the keyboard alone.
void frmPostReturn::txtEntry_Enter()
{
    const int row = flexMSEntry->Row();
    // A row without an item has nothing to commit, so the focus goes on to the remarks.
    if (flexMSEntry->TextMatrix(row, returns::StationReturn::kItem).isEmpty()) {
        txtEntry->hide();
        txtRemarks->setFocus();
        return;
    }
    // A refused quantity leaves the editor open on the same row with the typed text.
    if (!m_station->commitQuantity(row, txtEntry->text()))
        return;
    // The commit changed the total, which the header box shows only after a redraw.
    showHeader();
    // With three lines the grid has 4 rows: rows 1 and 2 open the next one, and row 3 goes on to
    // the remarks.
    if (row + 1 < flexMSEntry->Rows()) {
        openEditor(row + 1);
    } else {
        txtEntry->hide();
        txtRemarks->setFocus();
    }
}

void frmPostReturn::cmdRemoveItem_Click()
{
    // The rows below move up on a removal, so an editor left open would lie over another line's
    // cell.
    txtEntry->hide();
    if (m_station->removeItem(flexMSEntry->Row()))
        showHeader();
}

void frmPostReturn::cmdClearRow_Click()
{
    // The pending lines are deleted by then, so there is nothing left to work on and the window
    // closes.
    if (m_station->cancelRequest())
        accept();
}

void frmPostReturn::cmdSave_Click()
{
    // Hiding the editor does not commit it: a figure typed without Enter is dropped, and the save
    // takes the quantity in the cell.
    txtEntry->hide();
    if (m_station->PostStationReturn())
        accept();
    // Redrawn on failure too, when the window stays open.
    showHeader();
}

void frmPostReturn::cmdPrintSave_Click()
{
    txtEntry->hide();
    // True also covers a memo that was posted but failed to print; staying open would offer a
    // posted request for saving again.
    if (m_station->printSave())
        accept();
    showHeader();
}

bool frmPostReturn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtEntry) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Return and the keypad's Enter are separate keys in Qt, and both commit.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // An event filter is not one of the guarded slots, so it needs its own guard
                // around the commit.
                platform::handlerGuard(kOwner, "txtEntry_KeyPress", [&](platform::Line&) { txtEntry_Enter(); });
                // Swallowing the key keeps it from the dialog, where Enter would press the default
                // button.
                return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            txtEntry->selectAll();
        } else if (event->type() == QEvent::FocusOut) {
            // A box the desk shows over the window (a refusal, "Invalid Qty") leaves the editor
            // where it is, with the figure it tells of; a control or window the clerk goes to
            // closes it.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                txtEntry->hide();
        }
    }
    // Focus events pass on after the handling above, so the line edit still does its own work with
    // them.
    return QDialog::eventFilter(watched, event);
}
