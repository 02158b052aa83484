#include "posting/frmEntry.h"
#include "platform/PlacedControls.h"
#include <QApplication>
#include "app/Globals.h"
#include "lists/frmListPosted.h"
#include "components/ScriptShell.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/KeyPreview.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "shared/clsTargetLocation.h"
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using platform::twipsToPixels;

namespace {
constexpr const char* kOwner = "frmEntry";

using platform::setBackground;
constexpr auto twips = &platform::twipsRect;
constexpr auto field = &platform::placedValue;
} // namespace

frmEntry::frmEntry(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName("frmEntry");
    setWindowTitle("Manual Posting ( IN-PATIENT )");
    setFont(QFont("Segoe UI", 9));

    lblVIP = platform::placedVipBanner(this);
    lblExecPackage = new QLabel("Executive Package", this);
    lblExecPackage->setObjectName("lblExecPackage");
    lblExecPackage->setGeometry(twips(1440, 90, 5000, 330));
    lblExecPackage->setFont(QFont("Segoe UI", 12, QFont::Bold));
    lblExecPackage->hide();
    cmdPosted = platform::placedButton(this, "cmdPosted", "&List of Posted Medicines", twips(7695, 60, 2700, 390));

    fraPatInfo = new QGroupBox("Patient Information", this);
    fraPatInfo->setObjectName("fraPatInfo");
    fraPatInfo->setGeometry(twips(120, 480, 10275, 1845));
    txtFind = new QLineEdit(fraPatInfo);
    txtFind->setObjectName("txtFind");
    txtFind->setGeometry(twips(1380, 300, 1620, 330));
    platform::placedCaption(fraPatInfo, "&Admission No.", twips(120, 300, 1260, 330), txtFind);
    cmdFind = platform::placedButton(fraPatInfo, "cmdFind", "...", twips(3030, 300, 375, 330));
    platform::placedCaption(fraPatInfo, "Hospital No.", twips(3600, 300, 1080, 330));
    for (int i = 0; i < 7; ++i)
        lblPatInfo[i] = nullptr;
    lblPatInfo[0] = field(fraPatInfo, "lblPatInfo(0)", twips(4680, 300, 1500, 330));
    platform::placedCaption(fraPatInfo, "Charge Slip", twips(6480, 300, 1200, 330));
    lblPatInfo[5] = field(fraPatInfo, "lblPatInfo(5)", twips(7680, 300, 2430, 330));
    platform::placedCaption(fraPatInfo, "Name", twips(120, 690, 1260, 330));
    lblPatInfo[2] = field(fraPatInfo, "lblPatInfo(2)", twips(1380, 690, 4800, 330));
    platform::placedCaption(fraPatInfo, "Total Charges", twips(6480, 690, 1200, 330));
    lblPatInfo[6] = field(fraPatInfo, "lblPatInfo(6)", twips(7680, 690, 2430, 330));
    lblPatInfo[6]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtDocCode = new QLineEdit(fraPatInfo);
    txtDocCode->setObjectName("txtDocCode");
    txtDocCode->setGeometry(twips(1380, 1080, 1020, 330));
    platform::placedCaption(fraPatInfo, "Doctor", twips(120, 1080, 1260, 330), txtDocCode);
    cmdDocCode = platform::placedButton(fraPatInfo, "cmdDocCode", "...", twips(2430, 1080, 375, 330));
    lblPatInfo[3] = field(fraPatInfo, "lblPatInfo(3)", twips(2850, 1080, 3330, 330));
    platform::placedCaption(fraPatInfo, "Station", twips(6480, 1080, 1200, 330));
    lblPatInfo[1] = field(fraPatInfo, "lblPatInfo(1)", twips(7680, 1080, 2430, 330));
    platform::placedCaption(fraPatInfo, "Room No.", twips(6480, 1470, 1200, 330));
    lblPatInfo[4] = field(fraPatInfo, "lblPatInfo(4)", twips(7680, 1470, 2430, 330));
    // On the frame's top edge, beside its caption.
    lblRoomClass = platform::placedNote(this, "lblRoomClass", twips(5400, 420, 2700, 270));
    lblMarkUp = platform::placedNote(this, "lblMarkUp", twips(8160, 420, 2100, 270));

    fralocation = new QGroupBox("Target Location", this);
    fralocation->setObjectName("fralocation");
    fralocation->setGeometry(twips(120, 2385, 10275, 570));
    txtTargetLocationID = new QLineEdit(fralocation);
    txtTargetLocationID->setObjectName("txtTargetLocationID");
    txtTargetLocationID->setGeometry(twips(1380, 210, 1020, 300));
    platform::placedCaption(fralocation, "Location", twips(120, 210, 1260, 300), txtTargetLocationID);
    cmdSearchLocation = platform::placedButton(fralocation, "cmdSearchLocation", "...", twips(2430, 210, 375, 300));
    lblLocation = field(fralocation, "lblLocation", twips(2850, 210, 7260, 300));

    Frame1 = new QGroupBox("&List of Requests", this);
    Frame1->setObjectName("Frame1");
    Frame1->setGeometry(twips(120, 2985, 10275, 3555));
    grid = new EntryGrid(Frame1, kOwner);
    grid->flexMSEntry->setGeometry(twips(60, 270, 10155, 3195));

    cmdClearRow = platform::placedButton(this, "cmdClearRow", "&Clear Row", twips(120, 6645, 1215, 390));
    lblKorvata = new QLabel("KORVATA  PATIENT", this);
    lblKorvata->setObjectName("lblKorvata");
    lblKorvata->setGeometry(twips(1500, 6645, 4900, 390));
    lblKorvata->setFont(QFont("Segoe UI", 14, QFont::Bold));
    lblKorvata->hide();
    cmdPrintSave = platform::placedButton(this, "cmdPrintSave", "&Print", twips(6630, 6645, 1215, 390));
    cmdSave = platform::placedButton(this, "cmdSave", "&Save", twips(7905, 6645, 1215, 390));
    cmdClose = platform::placedButton(this, "cmdClose", "E&xit", twips(9180, 6645, 1215, 390));

    timerB = new QTimer(this);
    timerB->setInterval(250);

    m_entry = std::make_unique<posting::InPatientEntry>(*grid->flexMSEntry);
    m_entry->hasLines = [this] {
        for (int r = 1; r < grid->flexMSEntry->Rows(); ++r)
            if (!grid->BlankRow(r))
                return true;
        return false;
    };
    m_entry->clearLines = [this] { grid->ClearAll(); };
    m_entry->totalChanged = [this] { grid->refreshTotal(); };
    m_entry->focusPatientBox = [this] { txtFind->setFocus(); };
    m_entry->focusDoctorBox = [this] { txtDocCode->setFocus(); };
    m_entry->clearAll = [this] { ClearAll(); };

    grid->setButtons(cmdSave, cmdPrintSave, cmdClearRow);
    grid->setTotalLabel(lblPatInfo[6]);
    posting::EntryTable table = posting::manualPostingTable();
    table.amount = [this](const platform::FlexGrid&, int, double quantity, double price) {
        return m_entry->lineAmount(quantity, price);
    };
    grid->setTable(table);
    grid->setCommit([this](int row, int col, QString& text) {
        bool accepted = false;
        const auto& t = grid->table();
        if (col == t.quantityColumn)
            platform::handlerGuard(kOwner, "txtEntry_DblClick", [&](platform::Line&) { accepted = m_entry->commitQuantity(row, text); });
        else if (col == t.codeColumn)
            platform::handlerGuard(kOwner, "cmdEntry_Click", [&](platform::Line&) { accepted = m_entry->commitCode(row, text); });
        return accepted;
    });

    const auto guarded = [this](const char* routine, void (frmEntry::*slot)()) {
        return [this, routine, slot] { platform::handlerGuard(kOwner, routine, [&](platform::Line&) { (this->*slot)(); }); };
    };
    connect(cmdFind, &QPushButton::clicked, this, guarded("cmdFind_Click", &frmEntry::cmdFind_Click));
    connect(cmdDocCode, &QPushButton::clicked, this, guarded("cmdDocCode_Click", &frmEntry::cmdDocCode_Click));
    connect(cmdSearchLocation, &QPushButton::clicked, this,
            guarded("cmdSearchLocation_Click", &frmEntry::cmdSearchLocation_Click));
    connect(cmdClose, &QPushButton::clicked, this, guarded("cmdClose_Click", &frmEntry::cmdClose_Click));
    connect(cmdSave, &QPushButton::clicked, this, guarded("cmdSave_Click", &frmEntry::cmdSave_Click));
    connect(cmdPrintSave, &QPushButton::clicked, this, guarded("cmdPrintSave_Click", &frmEntry::cmdPrintSave_Click));
    connect(timerB, &QTimer::timeout, this, [this] { timerB_Timer(); });
    connect(txtFind, &QLineEdit::textChanged, this, [this] {
        if (!cmdFind->isEnabled())
            cmdFind->setEnabled(true);
    });
    // Letters typed in the patient box are upper case.
    connect(txtFind, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text != text.toUpper()) {
            const int at = txtFind->cursorPosition();
            txtFind->setText(text.toUpper());
            txtFind->setCursorPosition(at);
        }
    });
    connect(cmdPosted, &QPushButton::clicked, this, guarded("cmdPosted_Click", &frmEntry::cmdPosted_Click));
    for (QWidget* w : {static_cast<QWidget*>(txtFind), static_cast<QWidget*>(txtDocCode),
                       static_cast<QWidget*>(txtTargetLocationID)})
        w->installEventFilter(this);
    new platform::KeyPreview(this, [this](QKeyEvent& e) {
        if (e.key() != Qt::Key_Escape)
            return false;
        platform::handlerGuard(kOwner, "Form_KeyDown", [&](platform::Line&) { cmdClose_Click(); });
        return true;
    });

    platform::handlerGuard(kOwner, "Form_Load", [&](platform::Line&) { Form_Load(); });
}

frmEntry::~frmEntry() = default;

void frmEntry::cmdPosted_Click()
{
    frmListPosted list(lists::inPatientList(), this);
    list.Show(txtFind->text().trimmed());
}

void frmEntry::Form_Load()
{
    int buttonsTop = 6645;
    if (mdlMain::ClientName != "JEM_old") {
        fralocation->hide();
        Frame1->move(Frame1->x(), twipsToPixels(2385));
        buttonsTop = 5940;
        for (QWidget* w : {static_cast<QWidget*>(cmdClearRow), static_cast<QWidget*>(cmdPrintSave),
                           static_cast<QWidget*>(cmdSave), static_cast<QWidget*>(cmdClose), static_cast<QWidget*>(lblKorvata)})
            w->move(w->x(), twipsToPixels(buttonsTop));
    }
    setFixedSize(twipsToPixels(10515), twipsToPixels(buttonsTop + 390 + 120));
    grid->flexMSEntry->setEnabled(false);
    cmdPrintSave->setEnabled(false);
    cmdSave->setEnabled(false);
    cmdClearRow->setEnabled(false);
    m_entry->start();
    timerB->start();
}

void frmEntry::showHeader()
{
    const posting::PostingHeader& h = m_entry->header;
    const QSignalBlocker quiet(txtFind);
    txtFind->setText(h.admission);
    lblPatInfo[0]->setText(h.hospitalNumber);
    lblPatInfo[1]->setText(h.station);
    lblPatInfo[2]->setText(h.name);
    txtDocCode->setText(h.doctorCode);
    lblPatInfo[3]->setText(h.doctorName);
    lblPatInfo[4]->setText(h.room);
    lblPatInfo[5]->setText(h.chargeSlip);
    lblVIP->setVisible(h.vip);
    lblExecPackage->setText(h.execPackage);
    lblExecPackage->setVisible(!h.execPackage.isEmpty());
    lblMarkUp->setText(h.markUp);
    lblRoomClass->setText(h.roomClass);
    lblMarkUp->setVisible(h.roomClassShown);
    lblRoomClass->setVisible(h.roomClassShown);
    lblKorvata->setVisible(h.korvata);
}

void frmEntry::cmdFind_Click()
{
    using Find = posting::InPatientEntry::Find;
    const Find outcome = m_entry->find(txtFind->text());
    showHeader();
    switch (outcome) {
    case Find::Nothing:
    case Find::Kept:
        return;
    case Find::NotFound:
    case Find::Refused:
        // Nothing is charged to a refused admission.
        grid->hideEditor();
        grid->flexMSEntry->setEnabled(false);
        cmdSave->setEnabled(false);
        cmdPrintSave->setEnabled(false);
        return;
    case Find::Accepted:
        cmdFind->setEnabled(false);
        grid->beginEntry();
        return;
    }
}

void frmEntry::cmdDocCode_Click()
{
    using Choice = posting::InPatientEntry::DoctorChoice;
    if (m_entry->chooseDoctor(txtDocCode->text()) == Choice::Chosen) {
        txtDocCode->setText(m_entry->header.doctorCode);
        lblPatInfo[3]->setText(m_entry->header.doctorName);
        if (grid->flexMSEntry->isEnabled())
            grid->flexMSEntry->setFocus();
    } else if (txtDocCode->isEnabled()) {
        txtDocCode->setFocus();
    }
}

void frmEntry::cmdSearchLocation_Click()
{
    LocationSearchRequested = true;
    if (txtTargetLocationID->isVisible() && txtTargetLocationID->isEnabled())
        txtTargetLocationID->setFocus();
    if (mdlMain::Shell)
        mdlMain::Shell->SendKeys("{tab}");
}

bool frmEntry::validateTargetLocation()
{
    bool found = true;
    if (txtTargetLocationID->text().trimmed().isEmpty() && !LocationSearchRequested) {
        lblLocation->setText(QString());
    } else {
        clsTargetLocation location;
        found = location.SearchLocation(LocationSearchRequested ? QString() : txtTargetLocationID->text());
        if (found) {
            txtTargetLocationID->setText(QString::number(location.LocationID()));
            lblLocation->setText(location.Location());
        }
    }
    LocationSearchRequested = false;
    return found;
}

void frmEntry::cmdClose_Click() { close(); }

namespace {
// The hourglass for the length of a save, back to normal on every way out.
struct BusyPointer {
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};
} // namespace

void frmEntry::cmdSave_Click()
{
    const BusyPointer busy;
    // A posted entry clears the window through ClearAll; one saved before posts nothing again.
    if (m_entry->save(txtDocCode->text(), txtTargetLocationID->text()) == posting::InPatientEntry::Saved::Skipped)
        cmdSave->setEnabled(false);
}

void frmEntry::cmdPrintSave_Click()
{
    const BusyPointer busy;
    m_entry->print(txtDocCode->text(), txtTargetLocationID->text());
}

void frmEntry::ClearAll()
{
    showHeader();
    txtTargetLocationID->clear();
    lblLocation->clear();
    grid->ClearAll();
    grid->flexMSEntry->setEnabled(false);
    cmdFind->setEnabled(true);
    if (txtFind->isEnabled())
        txtFind->setFocus();
}

void frmEntry::timerB_Timer()
{
    // A colour step that fails is left for the next tick.
    try {
        setBackground(lblVIP, posting::InPatientEntry::nextVipColour(lblVIP->palette().color(QPalette::Window)));
    } catch (...) {
    }
}

bool frmEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == txtFind) {
                // An accepted find has already given the grid the focus.
                platform::handlerGuard(kOwner, "txtFind_KeyPress", [&](platform::Line&) { cmdFind_Click(); });
                return true;
            }
            if (watched == txtDocCode) {
                platform::handlerGuard(kOwner, "txtDocCode_KeyPress", [&](platform::Line&) { cmdDocCode_Click(); });
                return true;
            }
            if (watched == txtTargetLocationID) {
                platform::handlerGuard(kOwner, "txtTargetLocationID_KeyPress", [&](platform::Line&) {
                    if (mdlMain::Shell)
                        mdlMain::Shell->SendKeys("{tab}");
                });
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusOut && (watched == txtFind || watched == txtTargetLocationID)) {
        // Qt has no validation on leaving a box: a location that is not found takes the
        // focus back once the move has finished.
        auto* box = static_cast<QWidget*>(watched);
        bool held = false;
        platform::handlerGuard(kOwner, watched == txtFind ? "txtFind_Validate" : "txtTargetLocationID_Validate",
                               [&](platform::Line&) { held = !validateTargetLocation(); });
        if (held)
            QTimer::singleShot(0, box, [box] { box->setFocus(); });
    }
    return QDialog::eventFilter(watched, event);
}

void frmEntry::closeEvent(QCloseEvent* e)
{
    bool mayClose = true;
    platform::handlerGuard(kOwner, "Form_QueryUnload", [&](platform::Line&) { mayClose = grid->confirmClose(); });
    if (!mayClose) {
        e->ignore();
        return;
    }
    timerB->stop();
    QDialog::closeEvent(e);
}
