/*
 * Builds the request entry window for in-patients and out-patients and passes what the clerk does
 * on it to a RequestEntry, which holds the header, prices the lines and saves them. Show runs
 * Form_Load, which gives the grid its table, has the entry load the lines and copies the header
 * into the labels. From then on grid commits, buttons and keys call the entry, and its callbacks
 * bring the total, the focus and the held state back to the controls. Closing ends in closeEvent,
 * where m_unloading tells a close already decided here from one by the close box.
 */
#include "requests/frmCommEntry.h"
#include "app/Globals.h"
#include "lists/frmListPosted.h"
#include "platform/AppError.h"
#include "platform/NumberBox.h"
#include "platform/FlexGrid.h"
#include "platform/KeyPreview.h"
#include "platform/WorkWindow.h"
#include "platform/ModalDisplay.h"
#include "platform/PlacedControls.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "posting/InPatientEntry.h"
#include "shared/Numbers.h"
#include "shared/SaveFailure.h"
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using platform::twipsToPixels;
using namespace requests;

namespace requests {

// Describes the request grid for the shared entry grid: columns, editors and the rules it asks the
// entry about. The lambdas hold the entry by reference, so the table must not be used after the
// entry is gone.
posting::EntryTable requestTable(const RequestFormKind& kind, RequestEntry& entry)
{
    using posting::EditorKind;
    using posting::Typing;
    // The width functions share out a total width w in sixteenths. With w = 10000, u gives 625, so
    // the description gets 3125 and a quantity column 1250, while code gives 1025 and the discount
    // column 1325.
    const auto u = [](int w) { return int(numbers::roundHalfEven(w / 16.0)); };
    const auto code = [](int w) { return int(numbers::roundHalfEven(w / 16.0 + 400)); };
    const auto fixed = [](int twips) { return [twips](int) { return twips; }; };
    const Qt::Alignment L = Qt::AlignLeft, R = Qt::AlignRight;
    posting::EntryTable t;
    // The position in this list is the column number, so the order must stay that of
    // RequestColumn. Columns of width 0 still carry data the logic reads, such as the line's mark
    // in kDosage.
    t.columns = {
        {"# ", L, fixed(400), true},
        {"Code ", L, code, false, EditorKind::Lookup, 10},
        {"Product Description ", L, [u](int w) { return 5 * u(w); }, true},
        {"Supplier", L, fixed(0), true},
        {"Dosage Frq. ", L, fixed(0), true},
        {kind.outPatient ? "Requested" : "Requested ", R, [u](int w) { return 2 * u(w); }, true},
        {"Qty. Issued ", R, [u](int w) { return 2 * u(w); }, false, EditorKind::Spinner, 5, Typing::Figure},
        {"Stock ", R, [u](int w) { return 2 * u(w); }, true},
        {"Amount ", R, [u](int w) { return 2 * u(w); }, true},
        {"Remarks ", L, [u](int w) { return 5 * u(w); }, true},
        {"SellPriceIn ", L, fixed(0), true},
        {"RequestNumber ", L, fixed(0), true},
        // The discount's double-click owns this cell: no editor opens on it.
        {"S.C. Discount ", L, [code](int w) { return code(w) + 300; }, true},
        {"Requesting Nurse ", L, [u](int w) { return 5 * u(w); }, true},
        {"Request Date ", L, [code](int w) { return 2 * code(w); }, true},
        {"Mark ", L, fixed(0), false},
        {"OldAmount", L, fixed(0), false},
    };
    t.lines = 1;
    t.firstColumn = kCode;
    t.lastAdvanceColumn = kIssued;
    t.codeColumn = kCode;
    t.descriptionColumn = kDescription;
    t.quantityColumn = kIssued;
    t.amountColumn = kAmount;
    t.unitPriceColumn = kUnitPrice;
    t.keepInView = kAmount;
    t.canSaveRow = [&entry](const platform::FlexGrid&, int row, bool) { return entry.CanSaveRow(row); };
    t.saveFollowsCellEntry = false;
    t.spinnerStopsAtZero = true;
    // Every quantity the five-digit editor takes can have its price changed.
    t.priceQuantityLimit = 99999;
    // The tip follows the grid's current row, not the position passed in. The heading row and a
    // row outside the grid give an empty text.
    t.toolTip = [](const platform::FlexGrid& cells, int, int) {
        const int row = cells.Row();
        return row >= 1 && row < cells.Rows() ? "REMARKS: " + cells.TextMatrix(row, kRemarks) : QString();
    };
    // A closed line has no quantity or amount to price.
    t.priceChangeAllowed = [](const platform::FlexGrid& cells, int row) {
        const QString mark = cells.TextMatrix(row, kDosage).trimmed();
        return mark != "CANCELLED" && mark != "DELAYED";
    };
    // The discount goes back on after a price change, because the changed price leaves the full
    // amount in the row.
    t.priceChanged = [&entry](platform::FlexGrid&, int row) { entry.reapplyDiscount(row); };
    return t;
}

} // namespace requests

namespace {

constexpr auto twips = &platform::twipsRect;
using platform::setBackground;

// A header value: a bordered white box.
QLabel* field(QWidget* parent, const QString& name, const QRect& at)
{
    QLabel* l = platform::placedValue(parent, name, at);
    l->setAutoFillBackground(true);
    setBackground(l, Qt::white);
    return l;
}
} // namespace

// Places the controls, then creates the entry, then connects them. The grid has to exist before
// the entry, which works directly on its cells, and the entry before the callbacks and slots that
// use it. No patient data is read here; that waits for Form_Load.
frmCommEntry::frmCommEntry(const RequestFormKind& kind, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    const bool out = kind.outPatient;
    setObjectName(kind.name);
    setWindowTitle(kind.caption);
    setFont(QFont("Segoe UI", 9));

    if (out) {
        lblTitle = new QLabel("( Out-Patient )", this);
        lblTitle->setObjectName("lblTitle");
        QFont f("Segoe UI", 14, QFont::Bold);
        f.setItalic(true);
        lblTitle->setFont(f);
        lblTitle->setGeometry(twips(120, 60, 4000, 390));
    } else {
        // Only the in-patient form has this banner, so code shared by both forms tests lblVIP
        // before using it.
        lblVIP = platform::placedVipBanner(this);
        lblVIP->setFrameShape(QFrame::Box);
    }
    cmdPosted = platform::placedButton(this, "cmdPosted", out ? "Posted" : "&List of Posted Items",
                                       twips(7695, 60, 2700, 390), out ? "Posted Mediciines" : "Posted Medicines");

    fraPatInfo = new QGroupBox("Patient Information", this);
    fraPatInfo->setObjectName("fraPatInfo");
    fraPatInfo->setGeometry(twips(120, 480, 10275, out ? 2235 : 1845));
    // Slot 8, the account, is filled for the out-patient form alone. The null left in it otherwise
    // is what showHeader tests.
    for (QLabel*& l : lblPatInfo)
        l = nullptr;
    QLabel* admissionCaption = platform::placedCaption(fraPatInfo, "&Admission No.", twips(120, 300, 1260, 330));
    lblPatInfo[7] = field(fraPatInfo, "lblPatInfo(7)", twips(1380, 300, 2000, 330));
    platform::placedCaption(fraPatInfo, "Hospital No.", twips(3600, 300, 1080, 330));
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
    if (out) {
        platform::placedCaption(fraPatInfo, "C/O", twips(120, 1860, 1260, 330));
        lblPatInfo[8] = field(fraPatInfo, "lblPatInfo(8)", twips(1380, 1860, 4800, 330));
    }
    chkSenior = new QCheckBox("&Senior Citizen", fraPatInfo);
    chkSenior->setObjectName("chkSenior");
    chkSenior->setGeometry(twips(1380, 1470, 1700, 330));
    chkSenior->setEnabled(false);
    txtDiscount = new QLineEdit(fraPatInfo);
    txtDiscount->setObjectName("txtDiscount");
    txtDiscount->setGeometry(twips(3150, 1470, 600, 330));
    // A whole percentage: digits alone; anything else refuses the typing in words, never leaving 1.5
    // as 15.
    platform::limitCharacters(txtDiscount, 3);
    platform::takeNumbers(txtDiscount, 0, "discount");
    txtDiscount->setToolTip("Press Enter to confirm the discount (0: none)");
    lblPercent = platform::placedCaption(fraPatInfo, "%", twips(3780, 1470, 300, 330));
    for (QWidget* w : {static_cast<QWidget*>(chkSenior), static_cast<QWidget*>(txtDiscount), static_cast<QWidget*>(lblPercent)})
        w->hide();
    lblRoomClass = platform::placedNote(this, "lblRoomClass", twips(5400, 420, 2700, 270));
    lblMarkUp = platform::placedNote(this, "lblMarkUp", twips(8160, 420, 2100, 270));

    // The target location is kept for the save's posting; nothing shows it on these forms.
    fralocation = new QGroupBox("Target Location", this);
    fralocation->setObjectName("fralocation");
    fralocation->setGeometry(twips(120, 2385, 10275, 570));
    txtTargetLocationID = new QLineEdit(fralocation);
    txtTargetLocationID->setObjectName("txtTargetLocationID");
    cmdSearchLocation = platform::placedButton(fralocation, "cmdSearchLocation", "...", twips(2430, 210, 375, 300));
    lblLocation = field(fralocation, "lblLocation", twips(2850, 210, 7260, 300));
    fralocation->hide();

    // The out-patient form has one more row in the patient box, the C/O line, so everything below
    // moves down by 390 twips: the box is 2235 high instead of 1845 and this frame starts at 2775
    // instead of 2385. The buttons follow from it, at 2775 + 3855 + 90 = 6720, and so does the
    // window's height, 6720 + 390 + 150 = 7260.
    const int frameTop = out ? 2775 : 2385;
    Frame1 = new QGroupBox("&List of Requests", this);
    Frame1->setObjectName("Frame1");
    Frame1->setGeometry(twips(120, frameTop, 10275, 3855));
    grid = new EntryGrid(Frame1, kind.name);
    // The admission number is a label and takes no typing, so its caption's shortcut key leads to
    // the grid instead.
    admissionCaption->setBuddy(grid->flexMSEntry);
    grid->flexMSEntry->setGeometry(twips(60, 270, out ? 10155 : 10065, 3495));

    const int buttonsTop = frameTop + 3855 + 90;
    cmdCancel = platform::placedButton(this, "cmdCancel", out ? QString() : "&Cancel Request",
                                       twips(120, buttonsTop, 1695, 390), "Cancel Request");
    if (out)
        cmdCancel->setText("Cancel");
    else
        cmdDelay = platform::placedButton(this, "cmdDelay", "&Delay Request", twips(1875, buttonsTop, 1695, 390),
                                          "Cancel Request");
    cmdPrintSave = platform::placedButton(this, "cmdPrintSave", out ? "Print/Save" : "&Print / Save",
                                          twips(6630, buttonsTop, 1215, 390), "Print/Save Entry");
    cmdSave = platform::placedButton(this, "cmdSave", "&Save", twips(7905, buttonsTop, 1215, 390), "Save Entry");
    cmdClose = platform::placedButton(this, "cmdClose", "E&xit", twips(9180, buttonsTop, 1215, 390), "Close this Window");
    setFixedSize(twipsToPixels(10530), twipsToPixels(buttonsTop + 390 + 150));

    m_entry = std::make_unique<RequestEntry>(kind, *grid->flexMSEntry);
    m_entry->totalChanged = [this] { lblPatInfo[6]->setText(m_entry->header.total); };
    m_entry->focusDoctorBox = [this] { txtDocCode->setFocus(); };
    m_entry->disableSave = [this] { cmdSave->setEnabled(false); };
    // A save confirmed late closes through unload, so the in-patient close question is not asked
    // about lines already posted.
    m_entry->closeSaved = [this] { unload(); };
    m_entry->heldChanged = [this](bool on) {
        // Save and Print / Save ask the server again; Exit and the posted list change nothing.
        if (!m_heldControls)
            m_heldControls = std::make_unique<savefailure::HeldControls>(
                this, QList<QWidget*>{cmdSave, cmdPrintSave, cmdClose, cmdPosted});
        m_heldControls->hold(on);
        grid->setHeld(on);
        // The save that was cut off closed Save: it asks the server again while held, and saves
        // the requests opened again.
        cmdSave->setEnabled(m_entry->CanSave());
    };
    m_entry->focusCodeOfRow = [this](int) {
        grid->flexMSEntry->setCol(kCode);
        if (grid->flexMSEntry->isEnabled())
            grid->flexMSEntry->setFocus();
    };

    grid->setButtons(cmdSave, cmdPrintSave, nullptr);
    grid->setTotalLabel(lblPatInfo[6]);
    // Only a cancelled line is refused an editor here. A delayed line is not stopped by this test,
    // although its price change is refused by the table's own rule.
    grid->setEditorAllowed([this](int row, int) {
        return grid->flexMSEntry->TextMatrix(row, kDosage) != "CANCELLED";
    });
    grid->setCommit([this](int row, int col, QString& text) {
        // Starts false, so a cell takes its text only when a commit has returned true. Columns
        // other than the code and the issued quantity have no commit and are refused.
        bool accepted = false;
        platform::handlerGuard(this->kind().name, "txtEntry_DblClick", [&](platform::Line&) {
            if (col == kIssued)
                accepted = m_entry->commitQuantity(row, text);
            else if (col == kCode)
                accepted = m_entry->commitCode(row, text);
        });
        // A refused code gives way to the line's own, told or not: the cell shows what the line
        // charges.
        if (!accepted && col == kCode) {
            grid->txtEntry->setText(grid->flexMSEntry->TextMatrix(row, kCode));
            grid->txtEntry->selectAll();
        }
        return accepted;
    });

    // Wraps a member slot so that it runs inside handlerGuard under its routine name. Buttons
    // should be connected through this, so that an error in any of them is handled in the same way
    // and reported under the right name.
    const auto guarded = [this](const char* routine, void (frmCommEntry::*slot)()) {
        return [this, routine, slot] {
            platform::handlerGuard(this->kind().name, routine, [&](platform::Line&) { (this->*slot)(); });
        };
    };
    connect(cmdDocCode, &QPushButton::clicked, this, guarded("cmdDocCode_Click", &frmCommEntry::cmdDocCode_Click));
    connect(cmdCancel, &QPushButton::clicked, this, guarded("cmdCancel_Click", &frmCommEntry::cmdCancel_Click));
    if (cmdDelay)
        connect(cmdDelay, &QPushButton::clicked, this, guarded("cmdDelay_Click", &frmCommEntry::cmdDelay_Click));
    connect(cmdSave, &QPushButton::clicked, this, guarded("cmdSave_Click", &frmCommEntry::cmdSave_Click));
    connect(cmdPrintSave, &QPushButton::clicked, this, guarded("cmdPrintSave_Click", &frmCommEntry::cmdPrintSave_Click));
    connect(cmdPosted, &QPushButton::clicked, this, guarded("cmdPosted_Click", &frmCommEntry::cmdPosted_Click));
    connect(cmdClose, &QPushButton::clicked, this, guarded("cmdClose_Click", &frmCommEntry::cmdClose_Click));
    auto* g = grid->flexMSEntry;
    // Keeps Cancel in step with the row the clerk moves to: a cancelled line cannot be cancelled
    // again. Nothing is changed for the heading row, for no current row (-1), while the grid is
    // closed for a discount, or while the entry is held, since enabling the button then would undo
    // that closing.
    connect(g, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 1 && row < grid->flexMSEntry->Rows() && grid->flexMSEntry->isEnabled() && !m_entry->entryHeld())
            cmdCancel->setEnabled(grid->flexMSEntry->TextMatrix(row, kDosage) != "CANCELLED");
    });
    connect(g, &QTableWidget::doubleClicked, this, [this](const QModelIndex& at) {
        platform::handlerGuard(this->kind().name, "flexMSEntry_DblClick", [&](platform::Line&) {
            if (at.column() == kDiscount)
                m_entry->toggleDiscount(at.row());
        });
    });
    // The alert and the coloured banner belong to the in-patient form. At 250 milliseconds the
    // banner changes colour four times a second.
    if (!out) {
        connect(g, &QTableWidget::clicked, this, [this] {
            if (m_entry->acknowledgeAlert)
                m_entry->acknowledgeAlert();
        });
        timerB = new QTimer(this);
        timerB->setInterval(250);
        connect(timerB, &QTimer::timeout, this, [this] { timerB_Timer(); });
    }
    // These boxes act on Enter, and the discount box on a double-click too; eventFilter catches
    // both before the line edit does.
    for (QWidget* w : {static_cast<QWidget*>(txtDocCode), static_cast<QWidget*>(txtDiscount)})
        w->installEventFilter(this);
    // Escape takes the same path as Exit, so it asks the same questions before anything is closed.
    new platform::KeyPreview(this, [this](QKeyEvent& e) {
        if (e.key() != Qt::Key_Escape)
            return false;
        platform::handlerGuard(this->kind().name, "Form_KeyDown", [&](platform::Line&) { cmdClose_Click(); });
        return true;
    });
    new platform::WorkWindow(this, nullptr);
}

frmCommEntry::~frmCommEntry() = default;

void frmCommEntry::Show()
{
    // A window that could not load what it needs has said so and is not shown.
    if (platform::windowLoads(kind().name, [this] { Form_Load(); }))
        platform::showModal(*this);
}

// Fills the window for the patient named in PatientID, which must be set before Show together with
// the station. The table is set before the load because the load writes into its columns, and the
// layout comes after it because it needs the listed rows and whether the patient is a senior
// citizen.
void frmCommEntry::Form_Load()
{
    RequestEntry& e = *m_entry;
    e.PatientID = PatientID;
    e.RequestedStationID = RequestedStationID;
    e.StationName = StationName;
    // Clears a mark left from an earlier close, so that the close box counts as the clerk's own
    // again.
    m_unloading = false;
    grid->setTable(requestTable(kind(), e));
    e.load();
    layOutGrid();
    showHeader();
    const bool out = kind().outPatient;
    // True only for an out-patient senior citizen. The grid and Cancel then start closed and the
    // discount box is shown; txtDiscount_DblClick opens them once the percentage is accepted. An
    // in-patient senior citizen is not held up, and the discount box stays hidden.
    const bool locked = out && e.header.senior;
    grid->flexMSEntry->setEnabled(!locked);
    cmdCancel->setEnabled(!locked);
    // The in-patient form's Save starts enabled; the out-patient one waits for the grid to find
    // a line that can be saved.
    cmdSave->setEnabled(!out);
    cmdPrintSave->setEnabled(!out);
    txtDiscount->setEnabled(e.header.senior);
    // An out-patient senior citizen's discount is confirmed first; the grid opens after.
    for (QWidget* w : {static_cast<QWidget*>(chkSenior), static_cast<QWidget*>(txtDiscount), static_cast<QWidget*>(lblPercent)})
        w->setVisible(locked);
    // Entry starts once: here when nothing is locked, otherwise from txtDiscount_DblClick.
    if (!locked)
        grid->beginEntry();
    if (timerB)
        timerB->start();
}

// Row numbers as fixed cells, the S.C. Discount column only for a senior citizen, the supplier
// column as wide as the description when the desk shows it (the window grows by as much).
void frmCommEntry::layOutGrid()
{
    auto* g = grid->flexMSEntry;
    // Without item flags the number cells can be neither selected nor edited. Each row must
    // already have an item in this column, as the pointer is used untested.
    for (int r = 0; r < g->Rows(); ++r)
        g->item(r, kLineNumber)->setFlags(Qt::NoItemFlags);
    g->setFixedCols(1);
    // The lines listed after the table was set take its alignments.
    for (int c = 0; c < g->Cols(); ++c)
        g->setColAlignment(c, g->ColAlignment(c));
    if (!m_entry->header.senior)
        g->setColWidth(kDiscount, 0);
    if (RequestEntry::supplierShown()) {
        // ColWidth is in twips while Qt sizes are in pixels, hence the conversion. Window, frame
        // and grid grow by the same amount, or the wider grid would be cut off by its frame. The
        // window has a fixed size, so it needs a new fixed size rather than a resize.
        const int w = g->ColWidth(kDescription);
        g->setColWidth(kSupplier, w);
        const int px = twipsToPixels(w);
        setFixedSize(width() + px, height());
        Frame1->resize(Frame1->width() + px, Frame1->height());
        g->resize(g->width() + px, g->height());
    }
}

// Copies the entry's header into the controls, one way. It also overwrites the doctor and discount
// boxes, so calling it later would drop text typed there and not yet confirmed.
void frmCommEntry::showHeader()
{
    const RequestHeader& h = m_entry->header;
    lblPatInfo[7]->setText(h.admission);
    lblPatInfo[0]->setText(h.hospitalNumber);
    lblPatInfo[5]->setText(h.chargeSlip);
    lblPatInfo[6]->setText(h.total);
    lblPatInfo[2]->setText(h.name);
    txtDocCode->setText(h.doctorCode);
    lblPatInfo[3]->setText(h.doctorName);
    lblPatInfo[1]->setText(h.station);
    lblPatInfo[4]->setText(h.room);
    if (lblPatInfo[8])
        lblPatInfo[8]->setText(h.account);
    lblMarkUp->setText(h.markUp);
    lblRoomClass->setText(h.roomClass);
    lblMarkUp->setVisible(h.roomClassShown);
    lblRoomClass->setVisible(h.roomClassShown);
    chkSenior->setChecked(h.senior);
    txtDiscount->setText(h.discount);
    if (lblVIP)
        lblVIP->setVisible(h.vip);
}

// Serves both the button and Enter in the doctor box. A chosen doctor replaces the typed text with
// the header's code and name, and the focus moves on to the grid unless that still waits for the
// discount. Without a choice the typed text stays and the clerk returns to the box.
void frmCommEntry::cmdDocCode_Click()
{
    if (m_entry->chooseDoctor(txtDocCode->text())) {
        txtDocCode->setText(m_entry->header.doctorCode);
        lblPatInfo[3]->setText(m_entry->header.doctorName);
        if (grid->flexMSEntry->isEnabled())
            grid->flexMSEntry->setFocus();
    } else if (txtDocCode->isEnabled()) {
        txtDocCode->setFocus();
    }
}

// Confirms the discount, on Enter as well as on a double-click, and opens the grid that Form_Load
// kept closed. The box takes three digits, so 150 can be typed; confirmDiscount refuses it and the
// header's former value comes back. An empty box counts as no discount and opens the grid too.
void frmCommEntry::txtDiscount_DblClick()
{
    if (!m_entry->confirmDiscount(txtDiscount->text())) {
        // The box goes back to the last discount accepted; the grid stays closed.
        txtDiscount->setText(m_entry->header.discount);
        txtDiscount->setFocus();
        return;
    }
    grid->flexMSEntry->setEnabled(true);
    cmdCancel->setEnabled(true);
    // Once entry begins the percentage is fixed, so lines are not worked out with different
    // discounts.
    txtDiscount->setEnabled(false);
    grid->beginEntry();
}

void frmCommEntry::cmdCancel_Click()
{
    if (m_entry->cancelLine(grid->flexMSEntry->Row())) {
        // The editor is put away so that no edit stays open over a line that has just been closed.
        // Cancel goes off for this row and comes back when the clerk moves to a row that is not
        // cancelled.
        grid->hideEditor();
        cmdCancel->setEnabled(false);
        if (grid->flexMSEntry->isEnabled())
            grid->flexMSEntry->setFocus();
    }
}

// Works like Cancel but leaves the Cancel button as it is, because only the CANCELLED mark
// switches that button off.
void frmCommEntry::cmdDelay_Click()
{
    if (m_entry->delayLine(grid->flexMSEntry->Row())) {
        grid->hideEditor();
        if (grid->flexMSEntry->isEnabled())
            grid->flexMSEntry->setFocus();
    }
}

void frmCommEntry::cmdSave_Click()
{
    // The window closes only after a posted save with no print to follow. After a refused, failed
    // or skipped save it stays open, and the slip number is shown again because the save may have
    // changed it from the forecast.
    if (m_entry->save(txtDocCode->text()) == RequestEntry::Saved::Posted && !m_entry->PrintAfterSave)
        unload();
    else
        lblPatInfo[5]->setText(m_entry->header.chargeSlip);
}

void frmCommEntry::cmdPrintSave_Click()
{
    // Switched off while the save and print run, so a second click cannot start them again. It
    // comes back only if the window stays open.
    cmdPrintSave->setEnabled(false);
    const bool done = m_entry->printSave(txtDocCode->text());
    lblPatInfo[5]->setText(m_entry->header.chargeSlip);
    if (done)
        unload();
    else
        cmdPrintSave->setEnabled(true);
}

void frmCommEntry::cmdPosted_Click()
{
    frmListPosted list(kind().outPatient ? lists::outPatientList() : lists::inPatientList(), this);
    // The header's texts carry a leading blank for display, which must come off before the number
    // is used to look up the posted items.
    list.Show(lblPatInfo[7]->text().trimmed());
}

// The out-patient form puts its question in closeEvent, through mayClose, and is told first that
// the clerk is the one closing. The in-patient form asks here and then unloads, so closeEvent does
// not ask a second time.
void frmCommEntry::cmdClose_Click()
{
    if (kind().outPatient) {
        m_entry->ClosedByUser = true;
        close();
        return;
    }
    if (askToExit())
        unload();
}

bool frmCommEntry::askToExit() const
{
    return platform::msgBox(m_entry->entryHeld() ? platform::kHeldEntryQuestion : platform::kUnsavedEntryQuestion,
                            platform::BoxIcon::Question, platform::BoxButtons::YesNo)
        == platform::BoxAnswer::Yes;
}

// Closes without the in-patient question, for callers that have saved or already asked. The mark
// must be set before close(), which runs closeEvent before it returns. An out-patient close still
// goes through mayClose, but is not counted as the clerk's.
void frmCommEntry::unload()
{
    m_unloading = true;
    close();
}

void frmCommEntry::timerB_Timer()
{
    // A colour step that fails is left for the next tick.
    try {
        // The next colour is worked out from the one the label shows now, so the label itself
        // holds the only state of the cycle.
        setBackground(lblVIP, posting::InPatientEntry::nextVipColour(lblVIP->palette().color(QPalette::Window)));
    } catch (...) {
    }
}

void frmCommEntry::closeEvent(QCloseEvent* e)
{
    // Starts true: only an answer from the entry or the clerk keeps the window open.
    bool mayClose = true;
    if (kind().outPatient) {
        // The close box counts as the clerk's own close; a save's unload does not.
        if (!m_unloading)
            m_entry->ClosedByUser = true;
        platform::handlerGuard(kind().name, "Form_QueryUnload", [&](platform::Line&) { mayClose = m_entry->mayClose(); });
    } else if (!m_unloading && !mdlMain::ExitConfirmed
               && (m_entry->entryHeld() || (m_entry->CanSave() && !m_entry->LinesProcessed))) {
        // The close box goes round Exit: lines ready to save are not dropped without the question.
        mayClose = askToExit();
    }
    // The mark serves one close only. If this one is refused, the next click on the close box must
    // count as the clerk's again.
    m_unloading = false;
    if (!mayClose) {
        e->ignore();
        return;
    }
    // Form_Load starts the timer again if the window is shown once more.
    if (timerB)
        timerB->stop();
    QDialog::closeEvent(e);
}

// Turns Enter, on the main keys or the keypad, into the action of the doctor or discount box.
// Returning true stops the key there; passed on, it could reach the dialog and press its default
// button. Other keys and other widgets go to QDialog unchanged.
bool frmCommEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == txtDocCode) {
                platform::handlerGuard(kind().name, "txtDocCode_KeyPress", [&](platform::Line&) { cmdDocCode_Click(); });
                return true;
            }
            if (watched == txtDiscount) {
                platform::handlerGuard(kind().name, "txtDiscount_KeyPress", [&](platform::Line&) { txtDiscount_DblClick(); });
                return true;
            }
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == txtDiscount) {
        platform::handlerGuard(kind().name, "txtDiscount_DblClick", [&](platform::Line&) { txtDiscount_DblClick(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
