/*
 * Shows a cash buyer's assessment on screen and keeps the controls in step with a CashEntry
 * object, which holds the values and decides what changes. Data moves in a circle: a click, key or
 * grid edit goes to m_entry, m_entry updates its form, and showForm() copies that form back to the
 * controls. In return m_entry reaches the window through hooks for focus, clearing, refreshing and
 * holding. The flag m_showing marks changes made by the refresh itself, so that they are not taken
 * for input. The grid must exist before m_entry, and m_entry before the first refresh.
 */
#include "cash/frmCashEntry.h"
#include "app/Globals.h"
#include "platform/AppError.h"
#include "platform/CharacterLimit.h"
#include "platform/FlexGrid.h"
#include "platform/PlacedControls.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "platform/WorkWindow.h"
#include "shared/SaveFailure.h"
#include "shared/mdlMain.h"
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolTip>

using cash::CashEntry;
using cash::DiscountOption;
using platform::twipsToPixels;

namespace {
constexpr const char* kOwner = "frmCashEntry";

const auto twips = &platform::twipsRect;

// A locked box is read-only, not disabled, so its text can still be selected and copied. The
// parent widget owns the box and deletes it.
QLineEdit* box(QWidget* parent, const char* name, const QRect& at, bool locked = false)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    b->setGeometry(at);
    b->setReadOnly(locked);
    return b;
}

QCheckBox* check(QWidget* parent, const char* name, const QString& caption, const QRect& at)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    c->setGeometry(at);
    return c;
}

// A QLabel paints no background of its own until autoFillBackground is on, so setting the palette
// colour alone would show nothing. The palette is copied, changed and set back because the label
// hands it out as const.
void colour(QLabel* label, const QColor& back)
{
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, back);
    label->setPalette(p);
}

// The cash grid's 41 columns: only the code, quantity and amount take the editor.
posting::EntryTable cashTable()
{
    using posting::EditorKind;
    const QStringList headers = QStringLiteral("# |Code |Product Description |Brand Name  |UOM  |Unit Price |At Cost|Quantity "
                                               "|Stock |Gross|VAT|Taxable|Discount|Amount|||||||||||||Cash Price |Fixed Price "
                                               "||||||||||||")
                                    .split('|');
    // Among the columns that have a width, this leaves 1, 7 and 13 open: 2 to 6 and 8 to 12 are
    // listed here, and column 0 is closed in the loop. The amount, 13, is left out of the list
    // although it cannot be typed into; readOnly covers that below. A column moved to another
    // position needs its number changed here as well.
    const QList<int> exempt{2, 14, 8, 5, 15, 12, 9, 10, 11, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 3, 4, 6};
    posting::EntryTable t;
    for (int c = 0; c < cash::kColumns; ++c) {
        posting::EntryColumn col;
        // A column beyond the last caption gets an empty heading, so the caption string may be
        // shorter than the column count without an index running out of range.
        col.header = c < headers.size() ? headers[c] : QString();
        col.alignment = c >= 5 && c <= 13 ? Qt::AlignRight : Qt::AlignLeft;
        // Widths are in twips. Columns 14 and up get 0 and take no room: they carry working values
        // of the line, such as the price the grid calculates with.
        const int width = c == 0 ? 300 : c == 1 ? 924 : c == 2 ? 2556 : c == 3 ? 1692 : c == 4 ? 852 : c <= 13 ? 1128 : 0;
        // The width is captured by value because the grid calls this after the loop variable is
        // gone. The argument is ignored, so the width stays the same whatever is passed.
        col.width = [width](int) { return width; };
        col.closed = c == 0 || exempt.contains(c);
        col.editor = c == 1 || c == 3 ? EditorKind::Lookup : c == 4 ? EditorKind::Spinner : EditorKind::Plain;
        col.typing = c == cash::kQuantity ? posting::Typing::Figure : posting::Typing::Any;
        col.readOnly = c == cash::kAmount;
        // The prices and the cost; the amounts keep the window's own two- or five-decimal format.
        col.money = c == cash::kUnitPrice || c == cash::kAtCost || c == cash::kFixedPrice;
        t.columns << col;
    }
    t.lines = cash::kLines;
    t.firstColumn = cash::kCode;
    t.lastAdvanceColumn = cash::kAmount;
    t.codeColumn = cash::kCode;
    t.descriptionColumn = cash::kDescription;
    // The amount's editor opens without scrolling the line number and the code out of view.
    t.keepInView = cash::kAmount;
    t.quantityColumn = cash::kQuantity;
    // The price change opens on the hidden working price only, which no click reaches.
    t.amountColumn = cash::kWorkingPrice;
    t.unitPriceColumn = cash::kWorkingPrice;
    t.pageLines = 9;
    return t;
}
} // namespace

// The refresh stands after the guard, so no caller has to ask for it and a body need only change
// m_entry. The routine name goes to the guard along with kOwner to tell which handler was running.
// The template is private and used only in this source file, which is why its body can live here
// and not in the header.
template <class F>
void frmCashEntry::handler(const char* routine, F&& body)
{
    platform::handlerGuard(kOwner, routine, [&](platform::Line&) { body(); });
    showForm();
}

// The steps depend on their order: controls, grid, the entry over that grid, its hooks, the grid's
// rules, the signal connections, and last Form_Load and the first showForm(). showForm() reads
// m_entry without a null check, so nothing may call it before m_entry is made.
frmCashEntry::frmCashEntry(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName("frmCashEntry");
    setWindowTitle("Assessment Entry");
    setFont(QFont("Segoe UI", 9));
    setFixedSize(twipsToPixels(15360), twipsToPixels(8670));

    fraBuyer = new QGroupBox("&1. Patient Information", this);
    fraBuyer->setGeometry(twips(120, 60, 15120, 2280));
    lblCaption = new QLabel("WALK-IN", fraBuyer);
    lblCaption->setObjectName("lblCaption");
    lblCaption->setGeometry(twips(120, 240, 3000, 450));
    lblCaption->setFont(QFont("Segoe UI", 16, QFont::Bold));
    chkInPatient = check(fraBuyer, "chkInPatient", "In-Patient", twips(3300, 300, 1500, 300));
    chkOutPatient = check(fraBuyer, "chkOutPatient", "Out-Patient", twips(4900, 300, 1500, 300));
    chkDialysis = check(fraBuyer, "chkDialysis", "Dialysis Patient / Senior Citizen", twips(6500, 300, 3300, 300));
    chkKorvata = check(fraBuyer, "chkKorvata", "Korvata", twips(9900, 300, 1200, 300));
    lblHospitalPlan = new QLabel(fraBuyer);
    lblHospitalPlan->setObjectName("lblHospitalPlan");
    lblHospitalPlan->setGeometry(twips(11280, 270, 3700, 360));
    lblHospitalPlan->setFont(QFont("Segoe UI", 11, QFont::Bold));

    fraMasterInfo = new QGroupBox(fraBuyer);
    fraMasterInfo->setObjectName("fraMasterInfo");
    fraMasterInfo->setGeometry(twips(120, 720, 7200, 1020));
    txtIdNumber = box(fraMasterInfo, "txtIdNumber", twips(1200, 180, 1500, 330));
    platform::writeInCapitals(txtIdNumber);
    platform::placedCaption(fraMasterInfo, "ID Number", twips(120, 180, 1080, 330), txtIdNumber);
    cmdIdnum = platform::placedButton(fraMasterInfo, "cmdIdnum", "...", twips(2730, 180, 375, 330));
    txtHospNum = box(fraMasterInfo, "txtHospNum", twips(4560, 180, 1500, 330), true);
    platform::placedCaption(fraMasterInfo, "Hospital #", twips(3420, 180, 1140, 330));
    txtRoom = box(fraMasterInfo, "txtRoom", twips(1200, 570, 4860, 330), true);
    platform::placedCaption(fraMasterInfo, "Room", twips(120, 570, 1080, 330));

    txtPatName = box(fraBuyer, "txtPatName", twips(7440, 1080, 5000, 330));
    platform::writeInCapitals(txtPatName);
    platform::placedCaption(fraBuyer, "Patient / Business Name", twips(7440, 780, 2600, 300), txtPatName);
    lblMarkUp = new QLabel(fraBuyer);
    lblMarkUp->setObjectName("lblMarkUp");
    lblMarkUp->setGeometry(twips(12600, 1080, 2400, 330));
    {
        QPalette p = lblMarkUp->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        lblMarkUp->setPalette(p);
    }
    txtDoctorID = box(fraBuyer, "txtDoctorID", twips(1920, 1830, 1020, 330));
    platform::placedCaption(fraBuyer, "Requesting Doctor", twips(120, 1830, 1780, 330), txtDoctorID);
    cmdDocCode = platform::placedButton(fraBuyer, "cmdDocCode", "...", twips(2970, 1830, 375, 330));
    txtDoctor = box(fraBuyer, "txtDoctor", twips(3390, 1830, 3930, 330), true);
    lblSCPWDID = platform::placedCaption(fraBuyer, "SC/PWD ID", twips(7440, 1470, 1000, 300));
    lblSCPWDID->setObjectName("lblSCPWDID");
    txtSCPWDID = box(fraBuyer, "txtSCPWDID", twips(8460, 1440, 2000, 330));
    Label2_0 = platform::placedCaption(fraBuyer, "SC # : ", twips(7440, 1830, 700, 330));
    // The object name keeps the index in brackets, which a C++ member name cannot, so a search by
    // object name has to use "Label2(0)" and not Label2_0.
    Label2_0->setObjectName("Label2(0)");
    txtSCNumber = box(fraBuyer, "txtSCNumber", twips(8160, 1830, 1800, 330));
    lblGSISNumber_5 = platform::placedCaption(fraBuyer, "GSIS # : ", twips(10080, 1830, 800, 330));
    lblGSISNumber_5->setObjectName("lblGSISNumber(5)");
    txtGSISNumber = box(fraBuyer, "txtGSISNumber", twips(10900, 1830, 1800, 330));

    fraItems = new QGroupBox("&2. Drug List", this);
    fraItems->setGeometry(twips(120, 2400, 15120, 4200));
    const char* legends[] = {"LEGEND:", "Regular Price", "Fixed Price", "MDRP", "VAT Exempt"};
    const QColor legendColours[] = {QColor(), QToolTip::palette().color(QPalette::ToolTipBase), QColor(192, 255, 192),
                                    QColor(255, 128, 255), QColor(192, 192, 255)};
    // The labels stand 1500 twips apart and are 1400 wide, so they start at 120, 1620, 3120, 4620
    // and 6120 with a gap of 100. Entry 0 is the title and stays uncoloured; its QColor() is only
    // a placeholder that keeps both arrays on the same index.
    for (int i = 0; i < 5; ++i) {
        lblLegend[i] = new QLabel(legends[i], fraItems);
        lblLegend[i]->setGeometry(twips(120 + i * 1500, 240, 1400, 270));
        lblLegend[i]->setAlignment(Qt::AlignCenter);
        if (i > 0)
            colour(lblLegend[i], legendColours[i]);
    }
    grid = new EntryGrid(fraItems, kOwner);
    grid->flexMSEntry->setObjectName("grdItemList");
    grid->flexMSEntry->setGeometry(twips(60, 540, 15000, 3600));

    chkTypeA = check(this, "chkTypeA", "4. Discounts", twips(120, 6660, 1800, 300));
    TypeA = new QGroupBox("4.Discounts", this);
    TypeA->setObjectName("TypeA");
    TypeA->setGeometry(twips(120, 6960, 6300, 1080));
    cboClass = new QComboBox(TypeA);
    cboClass->setObjectName("cboClass");
    cboClass->setGeometry(twips(1500, 240, 3000, 330));
    platform::placedCaption(TypeA, "Discount Type", twips(120, 240, 1380, 330), cboClass);
    cmbA = new QComboBox(TypeA);
    cmbA->setObjectName("cmbA");
    cmbA->setEditable(true);
    // The percent typed is the percent taken: the list is offered when opened, never added to
    // the typing (a completed "5" would be 50) nor grown by it.
    cmbA->setCompleter(nullptr);
    cmbA->setInsertPolicy(QComboBox::NoInsert);
    cmbA->setGeometry(twips(1500, 630, 1200, 330));
    platform::placedCaption(TypeA, "Percent", twips(120, 630, 1380, 330), cmbA);
    cmdApplyA = platform::placedButton(TypeA, "cmdApplyA", "A&pply", twips(4700, 570, 1215, 390));

    // Covers the same area as chkTypeA and the TypeA frame: this box runs from 6660 to 8040, and
    // TypeA from 6960 to 8040 under its check box. showForm() shows them by two separate flags,
    // typeAShown and optionsShown, so a form that set both would draw one on top of the other.
    TypeB = new QGroupBox("Discount Types", this);
    TypeB->setObjectName("TypeB");
    TypeB->setGeometry(twips(120, 6660, 6300, 1380));
    optNone = new QRadioButton("None", TypeB);
    optNone->setObjectName("optNone");
    optNone->setGeometry(twips(120, 270, 1000, 300));
    optSeniorCitizen = new QRadioButton("Senior Citizen", TypeB);
    optSeniorCitizen->setObjectName("optSeniorCitizen");
    optSeniorCitizen->setGeometry(twips(1200, 270, 1700, 300));
    optManual = new QRadioButton("Others", TypeB);
    optManual->setObjectName("optManual");
    optManual->setGeometry(twips(3000, 270, 1100, 300));
    fraOthers = new QWidget(TypeB);
    fraOthers->setObjectName("fraOthers");
    fraOthers->setGeometry(twips(120, 660, 6060, 600));
    cboOthers = new QComboBox(fraOthers);
    cboOthers->setObjectName("cboOthers");
    cboOthers->setGeometry(twips(1320, 60, 2700, 330));
    platform::placedCaption(fraOthers, "Discount Type:", twips(0, 60, 1300, 330), cboOthers);
    txtDscRate = box(fraOthers, "txtDscRate", twips(4080, 60, 800, 330), true);
    cmdComputeDisc = platform::placedButton(fraOthers, "cmdComputeDisc", "A&pply", twips(4920, 30, 1100, 390));
    // Stays hidden, yet showForm() fills it with the same percents and current text as cmbA.
    cboPercent = new QComboBox(fraOthers);
    cboPercent->setObjectName("cboPercent");
    cboPercent->hide();

    fraAmount = new QGroupBox("&3. Amount", this);
    fraAmount->setGeometry(twips(10200, 6660, 5040, 1080));
    txtDiscount = box(fraAmount, "txtDiscount", twips(2000, 240, 2900, 330), true);
    txtDiscount->setAlignment(Qt::AlignRight);
    platform::placedCaption(fraAmount, "Discount", twips(120, 240, 1800, 330));
    txtTotal = box(fraAmount, "txtTotal", twips(2000, 630, 2900, 330), true);
    txtTotal->setAlignment(Qt::AlignRight);
    txtTotal->setFont(QFont("Segoe UI", 10, QFont::Bold));
    platform::placedCaption(fraAmount, "Net of Discount", twips(120, 630, 1800, 330));

    cmdClearRow = platform::placedButton(this, "cmdClearRow", "C&lear Row", twips(10020, 8160, 975, 390), "Cancel Request");
    cmdClearAll = platform::placedButton(this, "cmdClearAll", "Clear &All", twips(11040, 8160, 975, 390));
    cmdPrintSave = platform::placedButton(this, "cmdPrintSave", "Save/&Print", twips(12060, 8160, 975, 390));
    cmdSave = platform::placedButton(this, "cmdSave", "&Save", twips(13080, 8160, 975, 390));
    cmdClose = platform::placedButton(this, "cmdClose", "Close", twips(14100, 8160, 975, 390));
    // Created where "Clear &All" now stands and never shown.
    cmdPrintPreview = platform::placedButton(this, "cmdPrintPreview", " Pre&view", twips(11040, 8160, 975, 390));
    cmdPrintPreview->hide();

    // The entry works directly on the grid's table, so the grid has to be created first and must
    // outlive the entry.
    m_entry = std::make_unique<CashEntry>(*grid->flexMSEntry);
    // The hooks are in place before Form_Load runs at the end of the constructor. They may be
    // called in the middle of a handler, when the controls still show the state before it.
    m_entry->focus = [this](CashEntry::Focus where) { setFocusTo(where); };
    m_entry->gridReset = [this] { grid->hideEditor(); };
    m_entry->showForm = [this] { showForm(); };
    // The next buyer is named first, as when the window opened: the boxes show the walk-in
    // they were cleared to before the keyboard goes to the first of them.
    m_entry->cleared = [this] {
        showForm();
        platform::readyForNextEntry(*this);
    };
    m_entry->heldChanged = [this](bool on) {
        // Save and Save/Print ask the server again; Close changes nothing.
        if (!m_heldControls)
            m_heldControls =
                std::make_unique<savefailure::HeldControls>(this, QList<QWidget*>{cmdSave, cmdPrintSave, cmdClose});
        // The holder is made once and kept, so the object that closed the controls is also the one
        // told to open them. showForm() comes last because it reads entryHeld() and sets the
        // enabled state of the name box and chkTypeA again.
        m_heldControls->hold(on);
        grid->setHeld(on);
        showForm();
    };

    posting::EntryTable table = cashTable();
    // No click is connected to cmdClearRow in this constructor. The button is handed to the grid
    // by setButtons, and the row to clear comes back through this function, so it must be set
    // before the table is passed on.
    table.removeRow = [this](int row) { handler("cmdClearRow_Click", [&] { m_entry->clearFields(row); }); };
    grid->setButtons(nullptr, nullptr, cmdClearRow);
    grid->setTable(table);
    // Nothing is edited below an empty line, and an empty line starts in its code cell.
    grid->setEditorAllowed([this](int row, int col) {
        const auto* g = grid->flexMSEntry;
        // The row must be 1 or more. For row 1 the line above is the heading row, whose code cell
        // has to hold text, as "Code " does, or the first line could never be edited.
        if (g->TextMatrix(row - 1, cash::kCode).isEmpty())
            return false;
        return !(g->TextMatrix(row, cash::kCode).isEmpty() && col > cash::kCode);
    });
    grid->setCommit([this](int row, int col, QString& text) {
        // Starts as false, so a commit that ends in an error before giving its answer counts as
        // refused. The text is passed by reference, which lets the entry rewrite what was typed.
        bool accepted = false;
        // Only the name reported for an error depends on the column; the same commit runs in both
        // cases.
        handler(col == cash::kQuantity || col == cash::kAmount ? "txtEntry_DblClick" : "cmdEntry_Click",
                [&] { accepted = m_entry->commit(row, col, text); });
        return accepted;
    });
    grid->setLookup([this](int row, int, QString& text) {
        bool accepted = false;
        // The column is not passed on because it can only be the code: cashTable() gives a look-up
        // editor to columns 1 and 3, and 3 is closed.
        handler("cmdEntry_Click", [&] { accepted = m_entry->cmdEntry_Click(row, text); });
        return accepted;
    });

    const auto checkBox = [this](QCheckBox* c, const char* routine, void (CashEntry::*set)(bool)) {
        // Listens to clicked and not toggled, since Qt sends clicked for a user's action but not
        // for setChecked. The setter is called through m_entry.get() because unique_ptr has no ->*
        // operator.
        connect(c, &QCheckBox::clicked, this, [this, c, routine, set](bool ticked) {
            handler(routine, [&] { (m_entry.get()->*set)(ticked); });
            Q_UNUSED(c);
        });
    };
    checkBox(chkInPatient, "chkInPatient_Click", &CashEntry::setInPatient);
    checkBox(chkOutPatient, "chkOutPatient_Click", &CashEntry::setOutPatient);
    checkBox(chkDialysis, "chkDialysis_Click", &CashEntry::setDialysis);
    checkBox(chkKorvata, "chkKorvata_Click", &CashEntry::setKorvata);
    checkBox(chkTypeA, "chkTypeA_Click", &CashEntry::chkTypeA_Click);
    connect(cmdIdnum, &QPushButton::clicked, this, [this] { handler("cmdIdnum_Click", [&] { m_entry->cmdIdnum_Click(); }); });
    connect(cmdDocCode, &QPushButton::clicked, this,
            [this] { handler("cmdDocCode_Click", [&] { m_entry->cmdDocCode_Click(); }); });
    // Qt sends textEdited only for the user's own typing, so the setText calls in showForm() do
    // not come back here as a changed ID.
    connect(txtIdNumber, &QLineEdit::textEdited, this, [this](const QString& t) {
        handler("txtIdNumber_Change", [&] { m_entry->idChanged(t); });
    });
    // A box the entry refuses shows its value again.
    const auto typed = [this](QLineEdit* b, QString cash::CashForm::*field) {
        // Does not go through handler(), so accepted typing causes no refresh. The field is a
        // pointer to a member of the form, which lets one function serve all the plain text boxes.
        connect(b, &QLineEdit::textEdited, this, [this, field](const QString& t) {
            if (!m_entry->type(field, t))
                showForm();
        });
    };
    typed(txtPatName, &cash::CashForm::patName);
    typed(txtDoctorID, &cash::CashForm::doctorId);
    typed(txtSCNumber, &cash::CashForm::scNumber);
    typed(txtGSISNumber, &cash::CashForm::gsisNumber);
    typed(txtSCPWDID, &cash::CashForm::scpwdId);
    // This signal covers both typing and a choice from the list, but Qt also sends it when code
    // changes the text, so m_showing is tested first.
    connect(cmbA, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (!m_showing && !m_entry->type(&cash::CashForm::percentText, t))
            showForm();
    });
    // Qt sends activated only when the user picks an item, even if it is the one already chosen. A
    // list refilled or reselected by showForm() does not trigger it.
    connect(cboClass, &QComboBox::activated, this, [this] {
        handler("cboClass_Click", [&] { m_entry->cboClass_Click(cboClass->currentText()); });
    });
    connect(cboOthers, &QComboBox::activated, this, [this] {
        handler("cboOthers_Click", [&] { m_entry->cboOthers_Click(cboOthers->currentText()); });
    });
    connect(cmdApplyA, &QPushButton::clicked, this, [this] { handler("cmdApplyA_Click", [&] { m_entry->cmdApplyA_Click(); }); });
    connect(cmdComputeDisc, &QPushButton::clicked, this,
            [this] { handler("cmdComputeDisc_Click", [&] { m_entry->cmdComputeDisc_Click(); }); });
    const auto option = [this](QRadioButton* b, DiscountOption which, const char* routine) {
        connect(b, &QRadioButton::toggled, this, [this, which, routine](bool on) {
            // One change of option makes two buttons report. Going from None to Others, optNone
            // sends false and is dropped here, and optManual sends true and goes on. The other two
            // tests drop a button set by showForm() and an option the form already has.
            if (!on || m_showing || m_entry->form.option == which)
                return;
            // The cell editor is closed before the option changes, so none stays open over a line
            // while chooseOption works on the entry.
            grid->hideEditor();
            handler(routine, [&] { m_entry->chooseOption(which); });
        });
    };
    option(optNone, DiscountOption::None, "optNone_Click");
    option(optSeniorCitizen, DiscountOption::SeniorCitizen, "optSeniorCitizen_Click");
    option(optManual, DiscountOption::Others, "optManual_Click");
    connect(cmdClearAll, &QPushButton::clicked, this,
            [this] { handler("cmdClearAll_Click", [&] { m_entry->ClearAll(true); }); });
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        // Qt keeps override cursors on a stack, so this call must be matched by one restore. The
        // refresh inside handler() still runs under the wait cursor.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        handler("cmdSave_Click", [&] { m_entry->Save(false); });
        QApplication::restoreOverrideCursor();
    });
    connect(cmdPrintSave, &QPushButton::clicked, this, [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        handler("cmdPrintSave_Click", [&] { m_entry->Save(true); });
        QApplication::restoreOverrideCursor();
    });
    // Goes through closeEvent, just as the title bar's close button does, so both ask the same
    // question about an unsaved entry.
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
    for (QWidget* w : {static_cast<QWidget*>(txtIdNumber), static_cast<QWidget*>(txtPatName),
                       static_cast<QWidget*>(txtDoctorID)})
        w->installEventFilter(this);

    // A walk-in buyer is named first.
    new platform::WorkWindow(this, txtPatName);

    // Runs after the hooks and connections are set, so whatever loading triggers already finds
    // them.
    platform::handlerGuard(kOwner, "Form_Load", [&](platform::Line&) { Form_Load(); });
    showForm();
}

// The members are destroyed before the QWidget base deletes the child widgets, so m_heldControls
// and m_entry go while the buttons and the grid they work on still exist.
frmCashEntry::~frmCashEntry() = default;

// The entry loads first and the cell is chosen after it. Row 0 holds the headings and column 0 the
// line number, so row 1 in the code column is the first place to type.
void frmCashEntry::Form_Load()
{
    m_entry->Form_Load();
    grid->flexMSEntry->setEnabled(true);
    grid->flexMSEntry->setCurrentCell(1, cash::kCode);
}

void frmCashEntry::setFocusTo(CashEntry::Focus where)
{
    // Stays null for Grid, which posts a call of its own, and for Editor when no cell editor is
    // open; then the shared call at the end is skipped. Each posted call names its widget as
    // context, so Qt drops it if the widget is destroyed first.
    QWidget* target = nullptr;
    switch (where) {
    case CashEntry::Focus::IdBox: target = txtIdNumber; break;
    case CashEntry::Focus::NameBox: target = txtPatName; break;
    case CashEntry::Focus::DoctorBox: target = txtDoctorID; break;
    case CashEntry::Focus::Others: target = cboOthers; break;
    case CashEntry::Focus::Class: target = cboClass; break;
    case CashEntry::Focus::Editor:
        if (grid->txtEntry->isVisible())
            target = grid->txtEntry;
        break;
    case CashEntry::Focus::Grid:
        // Row 1, column 1, with the editor open there.
        QMetaObject::invokeMethod(
            grid->flexMSEntry,
            [this] {
                auto* g = grid->flexMSEntry;
                // Tested when the call is delivered, not when it is posted, because the window may
                // have been hidden or the grid disabled in between.
                if (!g->isVisible() || !g->isEnabled())
                    return;
                g->setCurrentCell(1, cash::kCode);
                g->setFocus();
                // Opens the cell editor through the grid's own click routine, which works on the
                // current cell; that is why the cell is set first.
                grid->flexMSEntry_Click();
            },
            Qt::QueuedConnection);
        break;
    }
    // The focus moves once the form shows the values that enable the target.
    if (target)
        QMetaObject::invokeMethod(
            target, [target] { if (target->isVisible() && target->isEnabled()) target->setFocus(); }, Qt::QueuedConnection);
}

// Copies in one direction only, from the form to the controls, and may be called at any time once
// m_entry exists. A new control needs its line here, and its change signal has to be blocked or
// test m_showing, or a refresh would be taken for user input.
void frmCashEntry::showForm()
{
    const cash::CashForm& f = m_entry->form;
    // A held entry's boxes stay closed whatever the form says.
    const bool held = m_entry->entryHeld();
    // The option buttons are set below without a signal blocker, so their slots rely on this flag.
    // It has to be cleared on the way out: a return added before the end would leave the options
    // and the percent box ignoring the user.
    m_showing = true;
    const auto checked = [](QCheckBox* c, bool on) {
        const QSignalBlocker quiet(c);
        c->setChecked(on);
    };
    checked(chkInPatient, f.inPatient);
    checked(chkOutPatient, f.outPatient);
    checked(chkDialysis, f.dialysis);
    checked(chkKorvata, f.korvata);
    checked(chkTypeA, f.typeA);
    chkDialysis->setVisible(f.dialysisShown);
    chkDialysis->setText(f.dialysisCaption);
    chkKorvata->setVisible(f.korvataShown);
    lblCaption->setText(f.caption);
    const auto text = [](QLineEdit* b, const QString& t) {
        // Equal text is left alone because setText moves the cursor to the end and drops the
        // selection and undo history. Without the test, a refresh would throw the cursor out of
        // the middle of a name being corrected.
        if (b->text() != t) {
            const QSignalBlocker quiet(b);
            b->setText(t);
        }
    };
    text(txtIdNumber, f.idNumber);
    text(txtHospNum, f.hospNum);
    text(txtPatName, f.patName);
    text(txtRoom, f.room);
    text(txtDoctorID, f.doctorId);
    text(txtDoctor, f.doctor);
    text(txtSCNumber, f.scNumber);
    text(txtGSISNumber, f.gsisNumber);
    text(txtSCPWDID, f.scpwdId);
    text(txtDscRate, f.rateText);
    text(txtTotal, f.total);
    text(txtDiscount, f.discount);
    // Disabling the frame also closes the ID box and its "..." button, which are its children.
    fraMasterInfo->setEnabled(f.masterInfoEnabled);
    txtPatName->setEnabled(f.patNameEnabled && !held);
    cmdPrintSave->setEnabled(f.printSaveEnabled);
    lblMarkUp->setText(f.markUp);
    lblMarkUp->setVisible(f.markUpShown);
    lblHospitalPlan->setText(f.plan);
    lblHospitalPlan->setVisible(f.planShown);
    txtSCNumber->setReadOnly(f.scNumberLocked);
    // When ClientName is "ZUL", the SC and GSIS captions and boxes follow zulNumbersShown. With
    // another client name they are shown whatever that flag says.
    for (QWidget* w : {static_cast<QWidget*>(Label2_0), static_cast<QWidget*>(txtSCNumber),
                       static_cast<QWidget*>(lblGSISNumber_5), static_cast<QWidget*>(txtGSISNumber)})
        w->setVisible(mdlMain::ClientName != "ZUL" || f.zulNumbersShown);
    lblSCPWDID->setVisible(f.scpwdIdShown);
    txtSCPWDID->setVisible(f.scpwdIdShown);

    chkTypeA->setVisible(f.typeAShown);
    chkTypeA->setEnabled(f.typeAEnabled && !held);
    TypeA->setVisible(f.typeAShown);
    TypeA->setEnabled(f.typeAPanelEnabled);
    const auto list = [](QComboBox* c, const QStringList& items, const QString& current) {
        const QSignalBlocker quiet(c);
        QStringList now;
        for (int i = 0; i < c->count(); ++i)
            now << c->itemText(i);
        // The items are rebuilt only when they differ. Filling an empty combo box makes Qt select
        // the first item, so the current value must be set after this step.
        if (now != items) {
            c->clear();
            c->addItems(items);
        }
        // An editable box takes a text that is not in its list, such as a percent typed by hand.
        // In the others findText returns -1 for an unknown text, and the box then shows no choice.
        if (c->isEditable()) {
            c->setEditText(current);
        } else {
            c->setCurrentIndex(c->findText(current));
        }
    };
    list(cboClass, f.classes, f.classText);
    list(cmbA, f.percents, f.percentText);
    list(cboPercent, f.percents, f.percentText);
    list(cboOthers, f.others, f.othersText);
    TypeB->setVisible(f.optionsShown);
    // The three buttons share a parent, so Qt allows one to be checked at a time and ignores an
    // attempt to uncheck the checked one. From None to Others, the false for optNone has no
    // effect; the true for optManual then unchecks it.
    optNone->setChecked(f.option == DiscountOption::None);
    optSeniorCitizen->setChecked(f.option == DiscountOption::SeniorCitizen);
    optManual->setChecked(f.option == DiscountOption::Others);
    fraOthers->setEnabled(f.othersEnabled);
    txtDscRate->setVisible(f.rateShown);
    cmdComputeDisc->setVisible(f.rateShown);
    lblLegend[0]->setVisible(f.priceLegendShown);
    lblLegend[1]->setVisible(f.priceLegendShown);
    lblLegend[2]->setVisible(f.priceLegendShown);
    lblLegend[4]->setVisible(f.vatExemptLegendShown);
    auto* g = grid->flexMSEntry;
    // 1128 twips is the width cashTable() gives these two columns, and 0 hides them. A changed
    // width has to be changed in both places.
    g->setColWidth(cash::kVAT, f.vatColumnsShown ? 1128 : 0);
    g->setColWidth(cash::kTaxable, f.vatColumnsShown ? 1128 : 0);
    m_showing = false;
}

// Returning true ends the key press here. Otherwise Enter would go on to QDialog, which can answer
// it by pressing a default button.
bool frmCashEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == txtIdNumber) {
                handler("txtIdNumber_KeyPress", [&] { m_entry->cmdIdnum_Click(); });
                return true;
            }
            if (watched == txtPatName) {
                setFocusTo(CashEntry::Focus::Grid);
                return true;
            }
            if (watched == txtDoctorID) {
                handler("txtDoctorID_KeyPress", [&] { m_entry->cmdDocCode_Click(); });
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusIn && watched == txtPatName) {
        // Posted, not called directly: when a mouse click gives the focus, the click itself is
        // handled after this event and would clear the selection again.
        QMetaObject::invokeMethod(txtPatName, [this] { txtPatName->selectAll(); }, Qt::QueuedConnection);
    } else if (event->type() == QEvent::FocusOut && watched == txtPatName) {
        // Qt also sends FocusOut when another window becomes active, so this can run several times
        // for the same name. It does not pass through handler(), hence the refresh of its own.
        m_entry->patNameLeft();
        showForm();
    }
    return QDialog::eventFilter(watched, event);
}

void frmCashEntry::closeEvent(QCloseEvent* e)
{
    // Stays true unless confirmClose answers no, so the early return below lets the window close
    // without a question.
    bool mayClose = true;
    platform::handlerGuard(kOwner, "Form_QueryUnload", [&](platform::Line&) {
        const bool held = m_entry->entryHeld();
        // The question is asked only when the exit is not yet confirmed and the entry is held or
        // CanSave() is true. An entry with nothing held and nothing to save closes at once. For a
        // held entry CanSave() is not called at all.
        if (mdlMain::ExitConfirmed || (!held && !m_entry->CanSave()))
            return;
        mayClose = platform::WorkWindow::confirmClose(held);
    });
    if (!mayClose) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}
