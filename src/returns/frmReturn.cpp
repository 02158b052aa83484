/*
 * Runs one entry window for returned or adjusted patient charges, laid out for in-patients or
 * out-patients by the Twin it is given. The widgets live here, while ReturnEntry holds the header,
 * the lookups and the saving; the two meet through callbacks installed in the constructor, and the
 * grid passes typed cells to the entry through its commit function. A patient has to be found
 * first, since the grid opens disabled and cmdFind_Click opens it on acceptance. From then on
 * showHeader mirrors the entry's header in the controls, and ClearAll returns the window to its
 * state before a patient was found.
 */
#include "returns/frmReturn.h"
#include "app/Globals.h"
#include "lists/frmListPosted.h"
#include "mainwindow/WaitPointer.h"
#include "platform/AppError.h"
#include "platform/CharacterLimit.h"
#include "platform/FlexGrid.h"
#include "platform/KeyPreview.h"
#include "platform/WorkWindow.h"
#include "platform/PlacedControls.h"
#include "platform/Twips.h"
#include "returns/ValueLabel.h"
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using platform::twipsToPixels;
using returns::Twin;

frmReturn::frmReturn(Twin twin, int returnOrAdjustment, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_twin(twin)
{
    const returns::TwinFacts& facts = returns::twinFacts(twin);
    const QByteArray owner = facts.windowName.toLatin1();
    setObjectName(facts.windowName);
    setFont(QFont("Segoe UI", 9));
    const bool in = twin == Twin::InPatient;

    cmdPosted = platform::placedButton(
        this, "cmdPosted", "&List of Posted Items", platform::twipsRect(7695, 60, 2700, 390), "Posted Medicines");

    fraPatInfo = new QGroupBox("Patient Information", this);
    fraPatInfo->setObjectName("fraPatInfo");
    // The in-patient frame is 390 twips taller (1845 against 1455). That is exactly one row's
    // step, from 1080 to 1470, and makes room for the Room No. line.
    fraPatInfo->setGeometry(platform::twipsRect(120, 480, 10275, in ? 1845 : 1455));
    txtFind = new QLineEdit(fraPatInfo);
    txtFind->setObjectName("txtFind");
    txtFind->setGeometry(platform::twipsRect(1380, 300, 1620, 330));
    platform::placedCaption(fraPatInfo, facts.numberCaption, platform::twipsRect(120, 300, 1260, 330), txtFind);
    cmdFind = platform::placedButton(fraPatInfo, "cmdFind", "...", platform::twipsRect(3030, 300, 375, 330));
    txtDocCode = new QLineEdit(fraPatInfo);
    txtDocCode->setObjectName("txtDocCode");
    cmdDocCode = platform::placedButton(fraPatInfo, "cmdDocCode", "...", platform::twipsRect(2430, 1080, 375, 330));
    // The tooltip background is taken from the palette and not given as a fixed colour, so the two
    // boxes follow the desktop's colours.
    for (QLineEdit* box : { txtFind, txtDocCode }) {
        QPalette p = box->palette();
        p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
        box->setPalette(p);
    }
    // Out-patients get labels 0 to 4 only, so slots 5 and 6 stay null. A loop over the array has
    // to test for that, as ClearAll does.
    for (QLabel*& l : lblPatInfo)
        l = nullptr;
    const auto named = [](int i) { return QString("lblPatInfo(%1)").arg(i); };
    platform::placedCaption(fraPatInfo, "Hospital No.", platform::twipsRect(3600, 300, 1080, 330));
    lblPatInfo[0] = returns::valueLabel(fraPatInfo, named(0), platform::twipsRect(4680, 300, 1500, 330));
    platform::placedCaption(fraPatInfo, "Credit Memo", platform::twipsRect(6480, 300, 1200, 330));
    // The same field sits at a different index in each twin. The pairs chosen here and below must
    // agree with those in nameLabel, doctorLabel, documentLabel and totalLabel, or a value lands
    // in the wrong label.
    const int document = in ? 5 : 3;
    lblPatInfo[document] = returns::valueLabel(fraPatInfo, named(document), platform::twipsRect(7680, 300, 2430, 330));
    platform::placedCaption(fraPatInfo, "Name", platform::twipsRect(120, 690, 1260, 330));
    const int name = in ? 2 : 1;
    lblPatInfo[name] = returns::valueLabel(fraPatInfo, named(name), platform::twipsRect(1380, 690, 4800, 330));
    platform::placedCaption(fraPatInfo, facts.totalCaption, platform::twipsRect(6480, 690, 1200, 330));
    const int total = in ? 6 : 4;
    lblPatInfo[total] = returns::valueLabel(fraPatInfo, named(total), platform::twipsRect(7680, 690, 2430, 330));
    lblPatInfo[total]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtDocCode->setGeometry(platform::twipsRect(1380, 1080, 1020, 330));
    platform::placedCaption(fraPatInfo, "Doctor", platform::twipsRect(120, 1080, 1260, 330), txtDocCode);
    const int doctor = in ? 3 : 2;
    lblPatInfo[doctor] = returns::valueLabel(fraPatInfo, named(doctor), platform::twipsRect(2850, 1080, 3330, 330));
    if (in) {
        platform::placedCaption(fraPatInfo, "Station", platform::twipsRect(6480, 1080, 1200, 330));
        lblPatInfo[1] = returns::valueLabel(fraPatInfo, named(1), platform::twipsRect(7680, 1080, 2430, 330));
        platform::placedCaption(fraPatInfo, "Room No.", platform::twipsRect(6480, 1470, 1200, 330));
        lblPatInfo[4] = returns::valueLabel(fraPatInfo, named(4), platform::twipsRect(7680, 1470, 2430, 330));
    }

    // Follows the frame above: its top 480, its height and a gap of 60 give 2385 for in-patients
    // (480 + 1845 + 60) and 1995 for out-patients.
    const int gridTop = in ? 2385 : 1995;
    Frame1 = new QGroupBox("&List of Requests", this);
    Frame1->setObjectName("Frame1");
    Frame1->setGeometry(platform::twipsRect(120, gridTop, 10275, 3450));
    grid = new EntryGrid(Frame1, owner.constData());
    grid->flexMSEntry->setGeometry(platform::twipsRect(60, 240, 10155, 3135));

    // Everything below the grid moves with gridTop. For in-patients the buttons start at 2385 +
    // 3450 + 120 = 5955, and the window becomes 5955 + 390 + 120 = 6465 twips high.
    const int buttonsTop = gridTop + 3450 + 120;
    cmdClearRow = platform::placedButton(
        this, "cmdClearRow", "&Clear Row", platform::twipsRect(120, buttonsTop, 1215, 390), "Cancel Request");
    cmdPrintSave = platform::placedButton(
        this, "cmdPrintSave", "&Print", platform::twipsRect(6630, buttonsTop, 1215, 390), "Print/Save Entry");
    cmdSave = platform::placedButton(
        this, "cmdSave", "&Save", platform::twipsRect(7905, buttonsTop, 1215, 390), "Save Entry");
    cmdClose = platform::placedButton(
        this, "cmdClose", "E&xit", platform::twipsRect(9180, buttonsTop, 1215, 390), "Close this Window");
    setFixedSize(twipsToPixels(10500), twipsToPixels(buttonsTop + 390 + 120));

    // Created after the grid because it is handed the grid's FlexGrid. The window owns the entry,
    // so the callbacks set on it can capture this.
    m_entry = std::make_unique<returns::ReturnEntry>(twin, returnOrAdjustment, *grid->flexMSEntry);
    m_entry->hasLines = [this] {
        // Row 0 is left out of the search; one later row that is not blank is enough for a yes.
        for (int r = 1; r < grid->flexMSEntry->Rows(); ++r)
            if (!grid->BlankRow(r))
                return true;
        return false;
    };
    m_entry->clearLines = [this] { grid->ClearAll(); };
    m_entry->totalChanged = [this] { grid->refreshTotal(); };
    m_entry->focusPatientBox = [this] {
        if (txtFind->isEnabled())
            txtFind->setFocus();
    };
    m_entry->focusDoctorBox = [this] {
        if (txtDocCode->isEnabled())
            txtDocCode->setFocus();
    };
    m_entry->clearAll = [this] { ClearAll(); };
    // Save and Print ask the server again; Exit and the posted list change nothing.
    m_heldControls = std::make_unique<savefailure::HeldControls>(
        this, QList<QWidget*> { cmdSave, cmdPrintSave, cmdClose, cmdPosted });
    // The buttons and the grid have to change together: with just one of them held, lines could be
    // altered while the server's answer on them is awaited.
    m_entry->heldChanged = [this](bool held) {
        m_heldControls->hold(held);
        grid->setHeld(held);
    };

    grid->setButtons(cmdSave, cmdPrintSave, cmdClearRow);
    grid->setTotalLabel(lblPatInfo[total]);
    grid->setTable(returns::returnTable());
    // The handlers below run after the constructor has returned, so each captures this copy by
    // value and takes constData() from its own copy when it is called.
    const QByteArray ownerName = owner;
    grid->setCommit([this, ownerName](int row, int col, QString& text) {
        // Starts as false, so a column other than quantity, slip or code is refused, and so is a
        // value whose check ends before it gives an answer.
        bool accepted = false;
        platform::handlerGuard(ownerName.constData(),
            col == returns::kQuantity ? "txtEntry_DblClick" : "cmdEntry_Click", [&](platform::Line&) {
                if (col == returns::kQuantity)
                    accepted = m_entry->commitQuantity(row, text);
                else if (col == returns::kSlip)
                    accepted = m_entry->lookupSlip(row, text);
                else if (col == returns::kCode)
                    accepted = m_entry->lookupCode(row, text);
            });
        return accepted;
    });

    // Turns a member function into a click handler that runs under the guard. Everything is
    // captured by value because the lambda outlives this call; routine is kept as a bare pointer,
    // so pass a string literal.
    const auto guarded = [this, ownerName](const char* routine, void (frmReturn::*slot)()) {
        return [this, ownerName, routine, slot] {
            platform::handlerGuard(ownerName.constData(), routine, [&](platform::Line&) { (this->*slot)(); });
        };
    };
    connect(cmdFind, &QPushButton::clicked, this, guarded("cmdFind_Click", &frmReturn::cmdFind_Click));
    connect(cmdDocCode, &QPushButton::clicked, this, guarded("cmdDocCode_Click", &frmReturn::cmdDocCode_Click));
    connect(cmdPosted, &QPushButton::clicked, this, guarded("cmdPosted_Click", &frmReturn::cmdPosted_Click));
    connect(cmdSave, &QPushButton::clicked, this, guarded("cmdSave_Click", &frmReturn::cmdSave_Click));
    // Print reports its own failures and keeps the window open.
    connect(cmdPrintSave, &QPushButton::clicked, this, [this] { cmdPrintSave_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, guarded("cmdClose_Click", &frmReturn::cmdClose_Click));
    // An accepted in-patient search disables cmdFind; editing the number enables it again.
    // showHeader and ClearAll block this signal when they write the box, so their own writes do
    // not count as edits.
    if (in)
        connect(txtFind, &QLineEdit::textChanged, this, [this] { cmdFind->setEnabled(true); });
    platform::writeInCapitals(txtFind);
    txtFind->installEventFilter(this);
    txtDocCode->installEventFilter(this);
    new platform::WorkWindow(this, txtFind);
    new platform::KeyPreview(this, [this, ownerName](QKeyEvent& e) {
        if (e.key() != Qt::Key_Escape)
            return false;
        platform::handlerGuard(ownerName.constData(), "Form_KeyDown", [&](platform::Line&) {
            // Read before the close: a question asked on the way can move the focus, and the
            // answer is needed after it.
            const bool fromFindOrEditor = focusWidget() == txtFind || grid->txtEntry->hasFocus()
                || grid->cmdEntry->hasFocus() || grid->flexMSEntry->hasFocus();
            cmdClose_Click();
            // The window stayed open: the in-patient window hands the focus to Exit.
            if (isVisible() && m_twin == Twin::InPatient && fromFindOrEditor)
                cmdClose->setFocus();
        });
        return true;
    });

    // Opening: the mode's caption, the grid closed until a patient is found.
    setWindowTitle(m_entry->caption());
    grid->flexMSEntry->setEnabled(false);
    cmdPrintSave->setEnabled(false);
    cmdSave->setEnabled(false);
    cmdClearRow->setEnabled(false);
}

frmReturn::~frmReturn() = default;

// Takes the index of one field in both layouts and picks by twin: documentLabel passes 5 and 3, so
// an out-patient window gets slot 3.
QLabel* frmReturn::label(int inPatient, int outPatient) const
{
    return lblPatInfo[m_twin == Twin::InPatient ? inPatient : outPatient];
}
QLabel* frmReturn::nameLabel() const { return label(2, 1); }
QLabel* frmReturn::doctorLabel() const { return label(3, 2); }
QLabel* frmReturn::documentLabel() const { return label(5, 3); }
QLabel* frmReturn::totalLabel() const { return label(6, 4); }

void frmReturn::showHeader()
{
    const returns::ReturnHeader& h = m_entry->header;
    // Kept before the label is overwritten, to be compared with the new number at the end. The
    // same number leaves the editor and the buttons as they are; a different one calls
    // documentChanged.
    const QString document = documentLabel()->text();
    {
        // Without the block, writing the number would raise textChanged and enable cmdFind for an
        // in-patient as if the user had typed.
        const QSignalBlocker quiet(txtFind);
        txtFind->setText(h.patientBox);
    }
    lblPatInfo[0]->setText(h.hospitalNumber);
    nameLabel()->setText(h.name);
    txtDocCode->setText(h.doctorCode);
    doctorLabel()->setText(h.doctorName);
    documentLabel()->setText(h.documentNumber);
    if (m_twin == Twin::InPatient) {
        lblPatInfo[1]->setText(h.station);
        lblPatInfo[4]->setText(h.room);
        if (document != h.documentNumber)
            documentChanged();
    }
}

// In-patient: a new document number closes the editor and waits for the grid's next move.
void frmReturn::documentChanged()
{
    grid->hideEditor();
    cmdPrintSave->setEnabled(false);
    cmdSave->setEnabled(false);
}

void frmReturn::cmdFind_Click()
{
    using Find = returns::ReturnEntry::Find;
    const Find outcome = m_entry->find(txtFind->text());
    // Runs for every outcome, refusals included, and before the switch. For an in-patient with a
    // new document number it closes the editor and both saving buttons, so beginEntry has to come
    // after it.
    showHeader();
    switch (outcome) {
    case Find::Nothing:
    case Find::Kept:
        return;
    case Find::NotFound:
    case Find::Refused:
        // Nothing is returned for a refused patient.
        grid->hideEditor();
        // The grid may still be open from an earlier patient. Closing it together with both saving
        // buttons keeps lines from being entered or saved under a number that was not accepted.
        grid->flexMSEntry->setEnabled(false);
        cmdSave->setEnabled(false);
        cmdPrintSave->setEnabled(false);
        if (txtFind->isEnabled())
            txtFind->setFocus();
        return;
    case Find::Accepted:
        if (m_twin == Twin::InPatient) {
            // An in-patient search cannot be repeated until the number is edited. The grid is left
            // to beginEntry here, while the out-patient branch enables and focuses it directly.
            cmdFind->setEnabled(false);
            grid->beginEntry();
        } else {
            grid->flexMSEntry->setEnabled(true);
            grid->flexMSEntry->setFocus();
        }
        return;
    }
}

void frmReturn::cmdDocCode_Click()
{
    using Choice = returns::ReturnEntry::DoctorChoice;
    // Only a chosen doctor replaces the code and the name; otherwise the typed text stays and the
    // box gets the focus for another try. The focus moves on to the grid only when that is
    // enabled, which it is not before a patient is found.
    if (m_entry->chooseDoctor(txtDocCode->text()) == Choice::Chosen) {
        txtDocCode->setText(m_entry->header.doctorCode);
        doctorLabel()->setText(m_entry->header.doctorName);
        if (grid->flexMSEntry->isEnabled())
            grid->flexMSEntry->setFocus();
    } else if (txtDocCode->isEnabled()) {
        txtDocCode->setFocus();
    }
}

void frmReturn::cmdPosted_Click()
{
    // Takes the number as typed, so the posted items can be looked up before a patient has been
    // accepted.
    frmListPosted list(m_twin == Twin::InPatient ? lists::inPatientList() : lists::outPatientList(), this);
    list.Show(txtFind->text().trimmed());
}

void frmReturn::cmdSave_Click()
{
    const WaitPointer busy;
    // Only Skipped changes the button here. The wait pointer above lasts to the end of the
    // function and so covers the whole save.
    if (m_entry->save(txtDocCode->text()) == returns::ReturnEntry::Saved::Skipped)
        cmdSave->setEnabled(false);
}

void frmReturn::cmdPrintSave_Click()
{
    const WaitPointer busy;
    m_entry->print(txtDocCode->text());
}

// Goes through close() so that closeEvent gets to ask before the window disappears.
void frmReturn::cmdClose_Click() { close(); }

void frmReturn::ClearAll()
{
    // Comes first because it still compares document numbers: for an in-patient a changed one
    // closes the editor and the saving buttons. The loop after it then blanks the labels, whatever
    // the header held.
    showHeader();
    for (QLabel* l : lblPatInfo)
        if (l)
            l->clear();
    // The doctor belongs to the memo just saved, in both twins: the next patient's is asked anew.
    txtDocCode->clear();
    grid->ClearAll();
    grid->startAfresh();
    grid->flexMSEntry->setEnabled(false);
    // An accepted in-patient search left this button disabled, and the textChanged that would
    // enable it is blocked below, so it is enabled by hand.
    cmdFind->setEnabled(true);
    txtFind->setEnabled(true);
    {
        const QSignalBlocker quiet(txtFind);
        txtFind->clear();
    }
    platform::readyForNextEntry(*this);
}

// Makes Enter in the number and doctor boxes work like the button beside each. Returning true ends
// the key there; passed on, it could reach the dialog and press its default button.
bool frmReturn::eventFilter(QObject* watched, QEvent* event)
{
    const QByteArray owner = objectName().toLatin1();
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == txtFind) {
                platform::handlerGuard(
                    owner.constData(), "txtFind_KeyPress", [&](platform::Line&) { cmdFind_Click(); });
                return true;
            }
            if (watched == txtDocCode) {
                platform::handlerGuard(
                    owner.constData(), "txtDocCode_KeyPress", [&](platform::Line&) { cmdDocCode_Click(); });
                return true;
            }
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == txtFind && m_twin == Twin::OutPatient) {
        // For out-patients a double click in the number box searches as well. For in-patients it
        // falls through to the box, which selects text as usual.
        platform::handlerGuard(owner.constData(), "txtFind_DblClick", [&](platform::Line&) { cmdFind_Click(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmReturn::closeEvent(QCloseEvent* e)
{
    // Stays true unless confirmClose answers no. Ignoring the event keeps the window visible, and
    // that is what the Escape handler tests after cmdClose_Click.
    bool mayClose = true;
    platform::handlerGuard(objectName().toLatin1().constData(), "Form_QueryUnload",
        [&](platform::Line&) { mayClose = grid->confirmClose(); });
    if (!mayClose) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}
