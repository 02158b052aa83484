/*
 * Shows one item's stock movements over a period as quantity, cost and sales per kind of movement,
 * and prints them as a report. The caller fills the public properties first and then calls Show,
 * which has Form_Activate run the stored procedure and opens the modal window only when that
 * succeeded. The kRows table ties each line on screen to its boxes and result columns; the
 * constructor walks it to place the boxes and Form_Activate to fill them. Printing takes the texts
 * back out of the boxes through reportValues, so paper and screen carry the same figures.
 */
#include "lists/frmStockCardSummary.h"
#include "app/Globals.h"
#include "db/Procedures.h"
#include "lists/StockCardMonitor.h"
#include "platform/AppError.h"
#include "platform/ModalDisplay.h"
#include "platform/PlacedControls.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "printing/ReportFiles.h"
#include "reportengine/Report.h"
#include "shared/Numbers.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

using platform::twipsRect;
using platform::twipsToPixels;

namespace {
QLabel* head(QWidget* parent, const QString& text, const QRect& at)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(at);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    l->setFont(QFont("Segoe UI", 9, QFont::Bold));
    return l;
}

QLineEdit* figure(QWidget* parent, const QString& name, const QRect& at)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    b->setReadOnly(true);
    b->setAlignment(Qt::AlignRight);
    b->setGeometry(at);
    return b;
}

// The procedure's columns behind each row: quantity box, cost box, sales box (-1: none).
struct SummaryRow {
    const char* label;
    // Index into both txtQuantity and txtCost. It is not the row's place on screen: Adjustments is
    // the fifth row but uses box 7.
    int box;
    const char* quantity;
    const char* cost;
    // Index into txtSales. A row with -1 has nullptr in sales, so this is tested before that
    // column is read.
    int salesBox;
    const char* sales;
};
// The order here is the order on screen. Each box from 0 to 7 appears once; a box without a row
// would be neither placed nor filled.
const SummaryRow kRows[] = {
    {"Transfer Out", 0, "QtyWithdrawn", "CostWithdrawn", -1, nullptr},
    {"Transfer In", 1, "QtyInDept", "CostInDept", -1, nullptr},
    {"Received from Supplier", 2, "QtyInSupplier", "CostInSupplier", -1, nullptr},
    {"Returned to Supplier", 3, "QtyReturned", "costreturned", -1, nullptr},
    {"Adjustments", 7, "QtyAdjust1", "CostAdjust1", -1, nullptr},
    {"Inpatient Charge", 4, "QtySoldIn", "CostSoldIn", 0, "SalesSoldIn"},
    {"Outpatient - Charge", 5, "QtySoldOut", "CostSoldOut", 1, "SalesSoldOut"},
    {"Outpatient - Cash", 6, "QtySoldCash", "CostSoldCash", 2, "SalesSoldCash"},
};
} // namespace

frmStockCardSummary::frmStockCardSummary(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName("frmStockCardSummary");
    setWindowTitle("Stock Card Summary");
    setFont(QFont("Segoe UI", 9));
    lblTitle = new QLabel(this);
    lblTitle->setObjectName("lblTitle");
    lblTitle->setFont(QFont("Segoe UI", 14, QFont::Bold));
    lblTitle->setAlignment(Qt::AlignCenter);
    lblTitle->setGeometry(twipsRect(120, 120, 8400, 450));
    head(this, "S U M M A R Y", twipsRect(120, 700, 2700, 330));
    head(this, "QUANTITY", twipsRect(2850, 700, 1800, 330));
    head(this, "TOTAL COST", twipsRect(4680, 700, 1900, 330));
    head(this, "TOTAL SALES", twipsRect(6610, 700, 1900, 330));
    // The boxes start with an empty rectangle because their place depends on the row, not on the
    // index; the loop over kRows positions them.
    for (int i = 0; i < 9; ++i)
        txtCost[i] = figure(this, QString("txtCost(%1)").arg(i), QRect());
    // No row uses cost box 8, so it never gets a place and stays hidden.
    txtCost[8]->hide();
    for (int i = 0; i < 8; ++i)
        txtQuantity[i] = figure(this, QString("txtQuantity(%1)").arg(i), QRect());
    for (int i = 0; i < 4; ++i)
        txtSales[i] = figure(this, QString("txtSales(%1)").arg(i), QRect());
    // In twips: rows start at 1080 and step by 370, so the fifth stands at 2560, and after eight
    // rows top is 4040, where the sales total goes. The buttons follow at 4540 and the window is
    // 5100 high; a row added to kRows moves all of these down.
    int top = 1080;
    for (const SummaryRow& r : kRows) {
        platform::placedCaption(this, r.label, twipsRect(120, top, 2700, 330));
        txtQuantity[r.box]->setGeometry(twipsRect(2850, top, 1800, 330));
        txtCost[r.box]->setGeometry(twipsRect(4680, top, 1900, 330));
        if (r.salesBox >= 0)
            txtSales[r.salesBox]->setGeometry(twipsRect(6610, top, 1900, 330));
        top += 370;
    }
    platform::placedCaption(this, "Total Summary of Sales", twipsRect(4680, top, 1900, 330));
    txtSales[3]->setGeometry(twipsRect(6610, top, 1900, 330));
    top += 500;
    cmdPrint = platform::placedButton(this, "cmdPrint", "&Print", twipsRect(5200, top, 1600, 420));
    cmdClose = platform::placedButton(this, "cmdClose", "&Close", twipsRect(6900, top, 1600, 420));
    setFixedSize(twipsToPixels(8700), twipsToPixels(top + 560));
    // A print that fails (a missing report file, the printer) is told and the desk goes on.
    connect(cmdPrint, &QPushButton::clicked, this, [this] {
        platform::actionGuard("frmStockCardSummary", "cmdPrint_Click", [&](platform::Line&) { cmdPrint_Click(); });
    });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void frmStockCardSummary::Show()
{
    // A summary whose figures could not be read is not shown: its Print (and Esc) would put
    // empty figures on paper. A busy database or a server away says the window was not opened.
    bool read = false;
    // Form_Activate catches its own errors and returns false, so an error it has already told is
    // known here only through read.
    if (platform::windowLoads([&] { read = Form_Activate(); }) && read)
        platform::showModal(*this);
}

// Esc is the window's cancel button: it prints.
void frmStockCardSummary::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // The click takes the same guarded path as the mouse, and the return keeps QDialog from
        // also closing the window on Esc.
        cmdPrint->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool frmStockCardSummary::Form_Activate()
{
    lblTitle->setText(DateRange);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Override cursors stack, so the one set above needs exactly one restore on either way out.
    const auto restored = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    try {
        const db::Recordset rs = db::openProcedure(mdlMain::conn(), "sp_Inv_StockCardSummary",
                                                   {LocationID.trimmed(), ItemID, StartDate, EndDate});
        // No row leaves the boxes as they were and still counts as read, so the window opens.
        if (!rs.isEmpty()) {
            // A null column counts as zero, which also lets the sales total add up when one kind
            // has no figure.
            const auto number = [&](const char* f) { return rs.isNull(f) ? 0.0 : rs.value(f).toDouble(); };
            for (const SummaryRow& r : kRows) {
                txtQuantity[r.box]->setText(numbers::plain(number(r.quantity)));
                txtCost[r.box]->setText(numbers::format(number(r.cost), "###,###,##0.0000"));
                if (r.salesBox >= 0)
                    txtSales[r.salesBox]->setText(numbers::format(number(r.sales), "###,###,##0.0000"));
            }
            // The total reads as the sales it adds up.
            txtSales[3]->setText(numbers::format(number("SalesSoldIn") + number("SalesSoldOut") + number("SalesSoldCash"),
                                                 "###,###,##0.0000"));
        }
    } catch (...) {
        // Every kind of exception lands here and is turned into an AppError. The plain message box
        // appears only when tellOutsideFailure has not told the error itself.
        const platform::AppError e = platform::currentError();
        if (!platform::tellOutsideFailure(e))
            platform::msgBox(e.description());
        return false;
    }
    return true;
}

QStringList frmStockCardSummary::reportValues() const
{
    // The order is fixed by position and does not follow the box numbers: after eight properties
    // come boxes 0, 1, 2, 4, 5, 6 for quantity and then for cost, three sales, the pair of box 7,
    // the pair of box 3 and the sales total.
    return {Location,
            ProductCode,
            ProductName,
            ReportPeriod,
            StockOnHand,
            Packing,
            AverageCost,
            ListCost,
            txtQuantity[0]->text(),
            txtQuantity[1]->text(),
            txtQuantity[2]->text(),
            txtQuantity[4]->text(),
            txtQuantity[5]->text(),
            txtQuantity[6]->text(),
            txtCost[0]->text(),
            txtCost[1]->text(),
            txtCost[2]->text(),
            txtCost[4]->text(),
            txtCost[5]->text(),
            txtCost[6]->text(),
            txtSales[0]->text(),
            txtSales[1]->text(),
            txtSales[2]->text(),
            txtQuantity[7]->text(),
            txtCost[7]->text(),
            txtQuantity[3]->text(),
            txtCost[3]->text(),
            txtSales[3]->text()};
}

void frmStockCardSummary::cmdPrint_Click()
{
    const QString path = mdlMain::GetReportPath("StockCardSummary.rpt");
    mdlMain::CheckReportFile(path);
    // Printed at once, then shown in the plain viewer. The tables log on as the session's
    // user, as every report does.
    lists::PrepareReport(path, lists::summaryReportValues(reportValues()));
    mdlMain::CurrentReport->setReportTitle(mdlMain::HospitalCompany);
    mdlMain::CurrentReport->setReportComments(mdlMain::HospitalAddress1);
    mdlMain::CurrentReport->printOut(false);
    // Reached only when printing raised no error, so a failed print leaves the summary open.
    // Closing comes before the viewer so that the modal summary is gone when it appears.
    done(QDialog::Accepted);
    mdlMain::ShowReport(true, "Stockcard Summary", false, false);
}
