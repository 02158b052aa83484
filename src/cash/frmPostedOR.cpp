/*
 * Fills a modal picker from one receipt's lines and hands the chosen line back through public
 * members. The caller sets ORNum, calls Show and reads the results only when it returns
 * QDialog::Accepted. Show loads the grid first, and from then on the total, the returns check, the
 * pending query and the results are all read from its cells by column number. Button and
 * double-click both end in cmdSelect_Click, which closes the dialog only when its checks pass.
 * Leaving any other way wipes the results, ORNum included, so it must be set again before the next
 * Show.
 */
#include "cash/frmPostedOR.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include "db/Recordset.h"
#include "mainwindow/WindowFactory.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/ModalDisplay.h"
#include "platform/PlacedControls.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "shared/Numbers.h"
#include "shared/mdlMain.h"
#include <QGroupBox>
#include <QLabel>

using platform::twipsToPixels;

namespace {
constexpr const char* kOwner = "frmPostedOR";

const auto twips = &platform::twipsRect;
} // namespace

frmPostedOR::frmPostedOR(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName("frmPostedOR");
    setWindowTitle("Posted Medicines");
    setFont(QFont("Segoe UI", 9));
    setFixedSize(twipsToPixels(12900), twipsToPixels(5700));
    auto* frame = new QGroupBox("OR Details", this);
    frame->setGeometry(twips(120, 60, 12660, 4440));
    flexORDetails = new platform::FlexGrid(frame);
    flexORDetails->setObjectName("flexORDetails");
    flexORDetails->setGeometry(twips(60, 270, 12540, 4080));
    platform::placedCaption(this, "Total Charges:", twips(120, 4620, 1400, 330));
    lblTotal = new QLabel(this);
    lblTotal->setObjectName("lblTotal");
    lblTotal->setGeometry(twips(1560, 4620, 2000, 330));
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotal->setFrameShape(QFrame::Panel);
    lblTotal->setFrameShadow(QFrame::Sunken);
    cmdSelect = platform::placedButton(this, "cmdSelect", "&Select Item", twips(10020, 5160, 1350, 390));
    cmdCancel = platform::placedButton(this, "cmdCancel", "&Close", twips(11430, 5160, 1350, 390));
    connect(cmdSelect, &QPushButton::clicked, this,
            [this] { platform::handlerGuard(kOwner, "cmdSelect_Click", [&](platform::Line&) { cmdSelect_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // A double-click can land on the blank row of a receipt without lines, where the Select button
    // is disabled; the test for an item code in column 2 rules that row out.
    connect(flexORDetails, &QTableWidget::doubleClicked, this, [this] {
        const int row = flexORDetails->Row();
        if (row >= 1 && !flexORDetails->TextMatrix(row, 2).trimmed().isEmpty())
            platform::handlerGuard(kOwner, "flexORDetails_DblClick", [&](platform::Line&) { cmdSelect_Click(); });
    });
    // Qt reports -1 for row and column when there is no current cell, and row 0 holds the
    // headings; the tests skip both. The old cell gets the base colour back before the new row is
    // highlighted.
    connect(flexORDetails, &QTableWidget::currentCellChanged, this, [this](int row, int col, int oldRow, int oldCol) {
        if (oldRow >= 1 && oldCol >= 0)
            flexORDetails->setCellBackColorAt(oldRow, oldCol, palette().color(QPalette::Base));
        if (row >= 1 && col >= 0)
            mdlMain::HighlightGridRow(*flexORDetails, true);
    });
}

int frmPostedOR::Show()
{
    platform::handlerGuard(kOwner, "Form_Load", [&](platform::Line&) { Form_Load(); });
    const int result = platform::showModal(*this);
    if (result != QDialog::Accepted)
        clearResults();
    return result;
}

// Puts the grid back to one blank row of four columns before loading, because LoadORDetails leaves
// it alone when the receipt has no lines. The total comes last, as it is summed from the loaded
// grid.
void frmPostedOR::Form_Load()
{
    auto* g = flexORDetails;
    g->setRows(2);
    g->setCols(4);
    g->setFixedCols(0);
    for (int c = 0; c < 4; ++c)
        g->setTextMatrix(1, c, QString());
    cmdSelect->setEnabled(false);
    LoadORDetails(ORNum);
    lblTotal->setText(TotalCharges() + " ");
}

void frmPostedOR::LoadORDetails(const QString& orNumber)
{
    const db::Recordset rs =
        db::withShownDates(db::openProcedure(mdlMain::conn(), "Pharma_LoadORDetails", {orNumber, "CS"}), "TransDate");
    // With no lines the grid stays at four columns and Select stays disabled; TotalCharges and
    // cmdSelect_Click both recognise the case by the column count.
    if (rs.isEmpty())
        return;
    auto* g = flexORDetails;
    g->setRows(1);
    g->setCols(9);
    const QStringList headings{"TransDate ", "Refnum ", "Code ", "Product Description ", "UniPrice ", "Quantity ",
                               "Balance ", "Amount"};
    // The ninth column has no heading and a width of 0: its value is carried in the grid without
    // being shown.
    const int widths[] = {2000, 1500, 1000, 3000, 1500, 1000, 1000, 1500, 0};
    for (int c = 0; c < 9; ++c) {
        g->setTextMatrix(0, c, c < headings.size() ? headings[c] : QString());
        g->setColWidth(c, widths[c]);
        // The unit price, the balance and the amount are money; the figures stand right.
        g->setColFormat(c, c == 4 || c == 6 || c == 7 ? platform::FlexGrid::ColFormat(numbers::moneyText) : nullptr);
        if (c >= 4 && c <= 7)
            g->setColAlignment(c, Qt::AlignRight);
    }
    for (const auto& row : rs.rows()) {
        QStringList cells;
        for (int c = 0; c < 9; ++c)
            cells << (c < row.size() && !row[c].isNull() ? row[c].toString() : QString());
        g->AddItem(cells);
    }
    // Makes the first line current, so Select has a line to work on before the clerk clicks the
    // grid.
    g->setCurrentCell(1, 0);
    cmdSelect->setEnabled(true);
}

// Adds up column 7 from row 1 down. Lines of 120.50 and 30 give "150.50"; a grid without the
// amount column gives "0.00".
QString frmPostedOR::TotalCharges() const
{
    double sum = 0;
    for (int r = 1; r < flexORDetails->Rows(); ++r)
        if (flexORDetails->Cols() > 7)
            sum += mdlMain::ValD(flexORDetails->TextMatrix(r, 7));
    return numbers::format(sum, "###0.00");
}

// Looks the item up under the receipt number of the current row, not under ORNum, and keeps the
// returned part as text for the caller.
mdlMain::ReceiptItemReturns frmPostedOR::GetReturnedQuantity(const QString& itemId)
{
    const mdlMain::ReceiptItemReturns sums = mdlMain::receiptItemReturns(
        mdlMain::conn(), flexORDetails->TextMatrix(flexORDetails->Row(), 1).trimmed(), itemId);
    ReturnedQuantity = numbers::plain(sums.returned);
    return sums;
}

// A null status counts as blank through COALESCE, and one matching row is enough to call the
// advise pending.
bool frmPostedOR::HasPendingCreditAdvise()
{
    const int row = flexORDetails->Row();
    return !mdlMain::conn()
                .query("SELECT 1 FROM BILLING.tbCashCreditAdvise WHERE COALESCE(RecordStatus, '') = '' "
                       "AND ORNumber = ? AND ItemID = ?",
                       {flexORDetails->TextMatrix(row, 1).trimmed(), flexORDetails->TextMatrix(row, 2).trimmed()})
                .isEmpty();
}

// The list of pending advises belongs to the returns side; it opens when the desk has it.
void frmPostedOR::showPending()
{
    const int row = flexORDetails->Row();
    mdlMain::InfoBox("There are pending Credit Advises.");
    mainwindow::WindowOpening opening{"frmUnpostedCreditAdvise",
                                      {{"ItemID", flexORDetails->TextMatrix(row, 2).trimmed()},
                                       {"ORNumber", flexORDetails->TextMatrix(row, 1).trimmed()}}};
    if (mainwindow::windowFactory().exists(opening.window))
        mainwindow::windowFactory().open(opening);
}

void frmPostedOR::cmdSelect_Click()
{
    auto* g = flexORDetails;
    const int row = g->Row();
    if (row < 1 || g->Cols() < 8)
        return;
    // A line with a negative quantity is passed over without a message; zero goes on to the
    // returns check.
    const double quantity = mdlMain::ValD(g->TextMatrix(row, 5));
    if (quantity < 0)
        return;
    // The item may be sold on more lines of the receipt than this one: what came back of it is
    // held against all of them, as the save holds it.
    if (GetReturnedQuantity(g->TextMatrix(row, 2).trimmed()).left() > 0) {
        if (HasPendingCreditAdvise()) {
            showPending();
            return;
        }
        if (!(mdlMain::ValD(lblTotal->text().trimmed()) > 0)) {
            platform::msgBox("Can't Process credit advise for the selected item. Total OR Amount is already equal to 0.",
                             platform::BoxIcon::Critical, platform::BoxButtons::Ok, "MESSAGE");
            return;
        }
        // The results are filled before accept() ends the dialog. The quantity becomes a whole
        // number with halves going to the even one, so 2.5 gives 2 and 3.5 gives 4.
        transdate = g->TextMatrix(row, 0).trimmed();
        ORNum = g->TextMatrix(row, 1).trimmed();
        ItemID = g->TextMatrix(row, 2).trimmed();
        Description = g->TextMatrix(row, 3).trimmed();
        UnitPrice = mdlMain::ValD(g->TextMatrix(row, 4));
        Quantity = int(numbers::roundHalfEven(quantity));
        Balance = g->TextMatrix(row, 6);
        Amount = mdlMain::ValD(g->TextMatrix(row, 7));
        accept();
        return;
    }
    // Nothing is left to return: the dialog stays open for another line, and a pending advise for
    // this item is still pointed out.
    mdlMain::InfoBox("All quantities have been returned!");
    if (HasPendingCreditAdvise())
        showPending();
}

void frmPostedOR::clearResults()
{
    transdate.clear();
    ORNum.clear();
    ItemID.clear();
    Description.clear();
    Balance.clear();
    UnitPrice = 0;
    Quantity = 0;
    Amount = 0;
    ReturnedQuantity = "0";
}

void frmPostedOR::cmdCancel_Click() { reject(); }
