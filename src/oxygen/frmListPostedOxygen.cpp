/*
 * Shows one patient's oxygen records over an OxygenProfile, which does the finding, cancelling and
 * printing. The window owns the grid and lends it to the profile; after a find or a cancel it
 * copies the profile's box and fields back into its controls. followRow then sets the Cancel and
 * Reprint buttons from the profile's state, as it also does when the current cell moves. Show
 * stores the patient's number before Form_Load runs, because the load decides by it whether to
 * search at once and lock the find box.
 */
#include "oxygen/frmListPostedOxygen.h"
#include "mainwindow/WaitPointer.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/KeyPreview.h"
#include "platform/ModalDisplay.h"
#include "platform/PlacedControls.h"
#include "platform/CharacterLimit.h"
#include "platform/Twips.h"
#include "shared/mdlMain.h"
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QScopeGuard>

using platform::twipsRect;

namespace {
// The list was laid out for its ten sized columns; the three read past them (last reading,
// consumed, tank number) keep the grid's default width, and the window is that much wider so
// that every column is in view on the desk's screen.
constexpr int kReadingsRoom = 4500;
} // namespace

frmListPostedOxygen::frmListPostedOxygen(bool inPatient, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName("frmListPostedOxygen");
    setWindowTitle(inPatient ? "Oxygen Profile ( IN-PATIENT )" : "Oxygen Profile ( OUT-PATIENT )");
    setFont(QFont("Segoe UI", 9));

    auto* frame = new QGroupBox("Patient Information", this);
    frame->setGeometry(twipsRect(120, 60, 11550 + kReadingsRoom, 1500));
    txtFind = new QLineEdit(frame);
    txtFind->setObjectName("txtFind");
    txtFind->setGeometry(twipsRect(1380, 300, 1620, 330));
    platform::placedCaption(frame, inPatient ? "&Admission No." : "&OPD No.", twipsRect(120, 300, 1260, 330), txtFind);
    cmdFind = platform::placedButton(frame, "cmdFind", "...", twipsRect(3030, 300, 375, 330));
    // The positions, the label positions and the captions run in the order of the profile's fields
    // 0 to 4, which showFields copies by index; a change of order has to be made in all of them.
    const QRect at[5] = {twipsRect(4680, 300, 1800, 330), twipsRect(1380, 690, 5400, 330), twipsRect(1380, 1080, 5400, 330),
                         twipsRect(7920, 690, 3450, 330), twipsRect(7920, 1080, 3450, 330)};
    const QRect labelAt[5] = {twipsRect(3600, 300, 1080, 330), twipsRect(120, 690, 1260, 330), twipsRect(120, 1080, 1260, 330),
                              twipsRect(6840, 690, 1080, 330), twipsRect(6840, 1080, 1080, 330)};
    const QString captions[5] = {"Hospital No.", "Name", "Doctor", inPatient ? "Station" : "Company", "Room No."};
    for (int i = 0; i < 5; ++i) {
        lblPatInfo[i] = platform::placedValue(frame, QString("lblPatInfo(%1)").arg(i), at[i]);
        QLabel* caption = platform::placedCaption(frame, captions[i], labelAt[i]);
        // This caption is kept because its text depends on the mode: Station for in-patients,
        // Company for out-patients.
        if (i == 3)
            lblStation = caption;
    }
    auto* listFrame = new QGroupBox("&List of Posted Medicines", this);
    listFrame->setGeometry(twipsRect(120, 1620, 11550 + kReadingsRoom, 3660));
    flexMSHList = new platform::FlexGrid(listFrame);
    flexMSHList->setObjectName("flexMSHList");
    flexMSHList->setGeometry(twipsRect(120, 270, 11310 + kReadingsRoom, 3270));
    flexMSHList->setSelectionMode(QAbstractItemView::SingleSelection);
    flexMSHList->setEditTriggers(QAbstractItemView::NoEditTriggers);

    const int top = 5400;
    const QString tip = "Print Charge Slip/Credit Memo";
    cmdCancel = platform::placedButton(this, "cmdCancel", "&Cancel Transation", twipsRect(120, top, 2000, 450), tip);
    cmdPrintAll = platform::placedButton(this, "cmdPrintAll", "&Print All", twipsRect(6840 + kReadingsRoom, top, 1500, 450), tip);
    cmdPrint = platform::placedButton(this, "cmdPrint", "&Reprint", twipsRect(8460 + kReadingsRoom, top, 1500, 450), tip);
    cmdClose = platform::placedButton(this, "cmdClose", "E&xit", twipsRect(10080 + kReadingsRoom, top, 1500, 450), "Close this Window");
    setFixedSize(twipsRect(0, 0, 11790 + kReadingsRoom, 6000).size());

    // The profile holds a reference to the grid, so the grid is built first. It also outlives the
    // profile, since Qt deletes child widgets in the base destructor, after the members are gone.
    m_profile = std::make_unique<oxygen::OxygenProfile>(*flexMSHList, inPatient);
    m_profile->focusFindBox = [this] {
        // A box locked for the opener's patient, or a window still loading, does not take the
        // focus.
        if (txtFind->isEnabled() && isVisible())
            txtFind->setFocus();
    };

    // Wraps a slot so that it runs inside handlerGuard under this window's name and the given
    // routine name.
    const auto guarded = [this](const char* routine, void (frmListPostedOxygen::*slot)()) {
        return [this, routine, slot] {
            platform::handlerGuard("frmListPostedOxygen", routine, [&](platform::Line&) { (this->*slot)(); });
        };
    };
    connect(cmdFind, &QPushButton::clicked, this, guarded("cmdFind_Click", &frmListPostedOxygen::cmdFind_Click));
    // Enter in the box runs the same find as the button, under a routine name of its own.
    connect(txtFind, &QLineEdit::returnPressed, this, guarded("txtFind_KeyPress", &frmListPostedOxygen::cmdFind_Click));
    connect(cmdCancel, &QPushButton::clicked, this, guarded("cmdCancel_Click", &frmListPostedOxygen::cmdCancel_Click));
    connect(cmdPrint, &QPushButton::clicked, this, guarded("cmdPrint_Click", &frmListPostedOxygen::cmdPrint_Click));
    connect(cmdPrintAll, &QPushButton::clicked, this, guarded("cmdPrintAll_Click", &frmListPostedOxygen::cmdPrintAll_Click));
    connect(cmdClose, &QPushButton::clicked, this, guarded("cmdClose_Click", &frmListPostedOxygen::cmdClose_Click));
    // A successful find switches the button off; a change of the number makes it available again.
    connect(txtFind, &QLineEdit::textChanged, this, [this] { cmdFind->setEnabled(true); });
    platform::writeInCapitals(txtFind);
    connect(flexMSHList, &QTableWidget::currentCellChanged, this, [this](int row, int col, int prevRow, int prevCol) {
        // Qt passes -1 when there is no cell, and row 0 is left out as well. The cell just left
        // gets its base colour back before the new row is highlighted.
        if (prevRow >= 1 && prevCol >= 0)
            flexMSHList->setCellBackColorAt(prevRow, prevCol, QApplication::palette().color(QPalette::Base));
        if (row >= 1 && col >= 0)
            mdlMain::HighlightGridRow(*flexMSHList, true);
        followRow();
    });
    new platform::KeyPreview(this, [this](QKeyEvent& e) {
        if (e.key() != Qt::Key_Escape)
            return false;
        platform::handlerGuard("frmListPostedOxygen", "Form_KeyDown", [&](platform::Line&) { cmdClose_Click(); });
        return true;
    });
}

frmListPostedOxygen::~frmListPostedOxygen() = default;

void frmListPostedOxygen::Show(const QString& idNum)
{
    IDNum = idNum;
    // Opened with a patient, the profile is filled before it shows; one the server could not
    // give has said so and is not shown (an empty profile would read as nothing posted).
    if (platform::windowLoads("frmListPostedOxygen", [this] { Form_Load(); }))
        platform::showModal(*this);
}

// The grid is cleared before followRow, so the buttons start from an empty list. The number has to
// be in the box before the find, which reads it from there.
void frmListPostedOxygen::Form_Load()
{
    m_profile->ClearGridList();
    followRow();
    if (!IDNum.isEmpty()) {
        txtFind->setText(IDNum);
        txtFind->setEnabled(false);
        cmdFind_Click();
    }
}

void frmListPostedOxygen::showHeader()
{
    // Without the blocker, setting the text would fire textChanged and switch the find button on
    // again, for example after a cancel.
    const QSignalBlocker quiet(txtFind);
    txtFind->setText(m_profile->box);
    showFields();
}

void frmListPostedOxygen::showFields()
{
    for (int i = 0; i < 5; ++i)
        lblPatInfo[i]->setText(m_profile->fields[i]);
}

// Cancel depends on the current row, while Reprint needs no more than a list with records; what a
// row prints is settled by its status in reprint().
void frmListPostedOxygen::followRow()
{
    const bool canCancel = m_profile->CanCancelRow();
    cmdCancel->setEnabled(canCancel);
    cmdPrint->setEnabled(m_profile->hasRecords());
}

// The scope guard runs on each early return and also when find() throws, so a failed search cannot
// leave the former patient's fields on the screen.
void frmListPostedOxygen::cmdFind_Click()
{
    // A number not found, or stopped at the server, stays in the box as typed; the fields and
    // the buttons show what the find left, nothing of the patient before.
    auto leftShown = qScopeGuard([this] {
        showFields();
        followRow();
    });
    const oxygen::OxygenProfile::Found found = m_profile->find(txtFind->text());
    if (found == oxygen::OxygenProfile::Found::Nothing) {
        showHeader();
        return;
    }
    if (found == oxygen::OxygenProfile::Found::NotFound)
        return;
    // A listed patient takes the path below, which redraws the header and sets the buttons itself,
    // after the row is highlighted.
    leftShown.dismiss();
    flexMSHList->setUpdatesEnabled(false);
    showHeader();
    // The same number is not searched twice in a row; the button waits for a change in the box.
    cmdFind->setEnabled(false);
    flexMSHList->setUpdatesEnabled(true);
    // With a patient given by the opener, this runs inside Form_Load before the window is shown,
    // so the focus is left alone.
    if (IDNum.isEmpty())
        flexMSHList->setFocus();
    mdlMain::HighlightGridRow(*flexMSHList, true);
    followRow();
}

void frmListPostedOxygen::cmdCancel_Click()
{
    // Switched off first, so that a second click cannot start another cancel while this one asks
    // and writes. followRow sets it again from the list as read afterwards.
    cmdCancel->setEnabled(false);
    {
        // The inner block ends the wait pointer once the profile has finished and the header is
        // redrawn. The result of cancel() is not needed, as the window is redrawn either way.
        WaitPointer wait;
        m_profile->cancel();
        showHeader();
    }
    mdlMain::HighlightGridRow(*flexMSHList, true);
    followRow();
}

void frmListPostedOxygen::cmdPrint_Click()
{
    // Off while the slip is being shown, so one click gives one slip.
    cmdPrint->setEnabled(false);
    m_profile->reprint();
    cmdPrint->setEnabled(true);
}

void frmListPostedOxygen::cmdPrintAll_Click() { m_profile->printAll(); }

void frmListPostedOxygen::cmdClose_Click() { close(); }
