/*
 * Shows one paid receipt read-only and lets the clerk issue its lines or leave. PaidAssessment
 * works on the grid, supplies the texts of the boxes and does the saving, while this code lays out
 * the controls and decides when the window may close. The receipt's keys must be set before Show,
 * which loads and then runs the dialog modally. A posted save reaches saved(), either from save()
 * or through the closeSaved callback, and that closes the window. Close and Escape go through
 * closeEvent too, which may ask first.
 */
#include "cash/frmProcessCashEntry.h"
#include "app/Globals.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/KeyPreview.h"
#include "platform/WorkWindow.h"
#include "platform/ModalDisplay.h"
#include "platform/PlacedControls.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "shared/Numbers.h"
#include "shared/SaveFailure.h"
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>

using platform::twipsToPixels;

namespace {
constexpr const char* kOwner = "frmProcessCashEntry";

const auto twips = &platform::twipsRect;

QLineEdit* shownBox(QWidget* parent, const char* name, const QString& caption, const QRect& captionAt, const QRect& at)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    b->setReadOnly(true);
    b->setGeometry(at);
    platform::placedCaption(parent, caption, captionAt, b);
    return b;
}
} // namespace

frmProcessCashEntry::frmProcessCashEntry(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName("frmProcessCashEntry");
    setWindowTitle("Paid Assessments Entry");
    setFont(QFont("Segoe UI", 9));
    setFixedSize(twipsToPixels(10515), twipsToPixels(7500));
    auto* info = new QGroupBox("1. Customer Information", this);
    info->setGeometry(twips(120, 60, 10275, 1380));
    txtName = shownBox(info, "txtName", "Patient/Business Name", twips(120, 270, 2200, 330), twips(2340, 270, 7800, 330));
    txtOR = shownBox(info, "txtOR", "O.R. #", twips(120, 660, 800, 330), twips(940, 660, 1500, 330));
    txtAssess = shownBox(info, "txtAssess", "Assessment #", twips(2560, 660, 1340, 330), twips(3920, 660, 1400, 330));
    txtAdm = shownBox(info, "txtAdm", "Adm #", twips(5440, 660, 700, 330), twips(6160, 660, 1400, 330));
    txtHosp = shownBox(info, "txtHosp", "Hospital #", twips(7680, 660, 1060, 330), twips(8760, 660, 1380, 330));
    auto* drugs = new QGroupBox("&2. List of Drugs ", this);
    drugs->setGeometry(twips(120, 1500, 10275, 4500));
    flexMSEntry = new platform::FlexGrid(drugs);
    flexMSEntry->setObjectName("flexMSEntry");
    flexMSEntry->setGeometry(twips(60, 270, 10155, 4140));
    flexMSEntry->setTabKeyNavigation(false);
    auto* amount = new QGroupBox("&3. Amount", this);
    amount->setGeometry(twips(6300, 6060, 4095, 720));
    lblTotal = shownBox(amount, "lblTotal", "Total Amount", twips(120, 270, 1300, 330), twips(1440, 270, 2535, 330));
    lblTotal->setAlignment(Qt::AlignRight);
    cmdPrintSave = platform::placedButton(this, "cmdPrintSave", "&Print", twips(6630, 6960, 1215, 390), "Print/Save Entry");
    cmdSave = platform::placedButton(this, "cmdSave", "&Save", twips(7905, 6960, 1215, 390), "Save Entry");
    cmdClose = platform::placedButton(this, "cmdClose", "&Close", twips(9180, 6960, 1215, 390), "Close this Window");

    // The entry works directly on the grid, so the grid has to be created first.
    m_entry = std::make_unique<cash::PaidAssessment>(*flexMSEntry);
    m_entry->closeSaved = [this] { saved(); };
    // Nothing here changes the receipt (the boxes and the grid are read-only): while its save
    // waits for the server's answer, the grid only says why Save asks the server again.
    auto* heldNote = new savefailure::HeldNote(flexMSEntry);
    m_entry->heldChanged = [heldNote](bool on) { heldNote->show(on); };
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdPrintSave, &QPushButton::clicked, this, [this] { cmdPrintSave_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
    // Escape is sent through close(), so closeEvent can ask before an unsaved receipt is left;
    // other keys are not used here.
    new platform::KeyPreview(this, [this](QKeyEvent& e) {
        if (e.key() != Qt::Key_Escape)
            return false;
        close();
        return true;
    });
    // Nothing is typed here: the clerk reads the paid lines, then saves on purpose.
    new platform::WorkWindow(this, flexMSEntry);
}

frmProcessCashEntry::~frmProcessCashEntry() = default;

int frmProcessCashEntry::Show()
{
    // A window that could not load what it needs has said so and is not shown.
    if (!platform::windowLoads(kOwner, [this] { Form_Load(); }))
        return QDialog::Rejected;
    return platform::showModal(*this);
}

void frmProcessCashEntry::Form_Load()
{
    // Cleared on each showing; left over from an earlier save, it would let closeEvent drop an
    // unsaved receipt without asking.
    m_saved = false;
    m_entry->Form_Load();
    auto* g = flexMSEntry;
    g->setFixedRows(1);
    g->setFixedCols(1);
    const QStringList titles{"# ", "Code ", "Product Description ", "Unit Price ", "Quantity ", "Stock ", "Amount ",
                             "Remarks ", "OldUnitPrice ", "OldAmount ", "IP Price"};
    // A sixteenth of the grid's 10155 twips is 634.69, rounded to 635. The seven shown columns
    // come to 400, 1035, 3375 and four of 1270, together 9890, which leaves 265 twips of the
    // grid's width.
    const int w = int(numbers::roundHalfEven(10155 / 16.0));
    const int widths[] = {400, int(numbers::roundHalfEven(10155 / 16.0 + 400)), 5 * w + 200, 2 * w, 2 * w, 2 * w, 2 * w};
    for (int c = 0; c < cash::kPaidColumns; ++c) {
        g->setTextMatrix(0, c, c < titles.size() ? titles[c] : QString());
        // Columns from 7 on get a width of 0: the remarks, old prices and IP price stay in the
        // grid but out of sight.
        g->setColWidth(c, c < 7 ? widths[c] : 0);
        g->setColAlignment(c, c >= 3 && c <= 6 ? Qt::AlignRight : Qt::AlignLeft);
    }
    // A long description gives up width before the Amount column leaves the view.
    g->setGivingColumn(2, 6);
    txtName->setText(m_entry->nameBox);
    txtOR->setText(m_entry->orBox);
    txtAssess->setText(m_entry->assessBox);
    txtAdm->setText(m_entry->admBox);
    txtHosp->setText(m_entry->hospBox);
    lblTotal->setText(m_entry->total);
}

// Only Posted closes the window; after any other outcome it stays open, so the clerk can try
// again.
void frmProcessCashEntry::save(bool print)
{
    using Saved = cash::PaidAssessment::Saved;
    if (m_entry->SavePrintOR(print) == Saved::Posted)
        saved();
}

// m_saved must be set before close(), because closeEvent runs inside that call and could otherwise
// ask about a receipt already issued.
void frmProcessCashEntry::saved()
{
    m_saved = true;
    lblTotal->clear();
    close();
}

void frmProcessCashEntry::cmdSave_Click()
{
    platform::handlerGuard(kOwner, "cmdSave_Click", [&](platform::Line&) { save(false); });
}

void frmProcessCashEntry::cmdPrintSave_Click()
{
    platform::handlerGuard(kOwner, "cmdPrintSave_Click", [&](platform::Line&) { save(true); });
}

void frmProcessCashEntry::closeEvent(QCloseEvent* e)
{
    // A save still held makes the window ask even when CanSave is false, and the question is told
    // which case it is. Nothing is asked after a save, when mdlMain::ExitConfirmed is set, or when
    // there is neither a held save nor anything to save. Ignoring the event keeps the window open.
    const bool held = m_entry->entryHeld();
    if (!m_saved && !mdlMain::ExitConfirmed && (held || m_entry->CanSave())
        && !platform::WorkWindow::confirmClose(held)) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}
