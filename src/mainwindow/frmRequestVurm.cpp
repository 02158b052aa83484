/*
 * Shows one day's package requests in an upper grid and the lines of the current one in a lower
 * grid, and processes the current request. Form_Load takes the day from the server's clock,
 * Load_VurmRequest fills the upper grid, and the charge slip in its current row decides what the
 * lower grid loads and what Process works on. Filling a grid raises no signals, so code that
 * reloads the list must load the details itself afterwards. The pending choice filters both grids.
 */
#include "mainwindow/frmRequestVurm.h"
#include "app/Globals.h"
#include "components/Session.h"
#include "mainwindow/PackageRequests.h"
#include "mainwindow/ShownFailure.h"
#include "mainwindow/WorkListLayout.h"
#include "platform/DateBox.h"
#include "platform/FlexGrid.h"
#include "platform/ModalDisplay.h"
#include "platform/PlacedControls.h"
#include "platform/Twips.h"
#include "printing/frmView.h"
#include "shared/DefaultInstance.h"
#include "shared/frmShift.h"
#include "shared/mdlMain.h"
#include <QDateEdit>
#include <QFontMetrics>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>

using platform::twipsRect;

namespace {
// currentSlip() reads the slip by position, as column 4 counted from 0, so a column added or moved
// here must be matched there.
const QString kListFormat = QStringLiteral(
    "<Hosp No.         |<ID No.            |<Patient Name                                    |<Company                                  "
    "|<ChargeSlip               ");
// The blank first heading belongs to the grid's one fixed column; the fields start at column 1,
// under Charge Slip.
const QString kDetailsFormat = QStringLiteral(
    "   |<Charge Slip         |<Item Code       |<Item Name                                    |<Quantity  |<Amount                "
    "|Status                                  ");

// Fills a grid from a row set, fields in order from the first data column; no row leaves the
// grid empty. Then the format string sets the headings and, by their blanks, the widths.
void fillGrid(platform::FlexGrid& grid, const db::Recordset& rows, const QString& format)
{
    const worklist::HeaderFormat f = worklist::parseHeaderFormat(format);
    // Resizing and selecting would otherwise raise currentCellChanged, and the list would load
    // details in the middle of its own refill.
    const QSignalBlocker quiet(grid);
    const int first = grid.FixedCols();
    // Cutting down to the heading row first drops the old rows, so none of their texts remain when
    // the grid grows again: 3 records give 4 rows, and no record gives 2, the second one blank.
    grid.setRows(1);
    grid.setCols(std::max<int>(f.headings.size(), first + rows.fieldCount()));
    grid.setRows(std::max(2, rows.recordCount() + 1));
    for (int r = 0; r < rows.recordCount(); ++r)
        for (int c = 0; c < rows.fieldCount(); ++c)
            grid.setTextMatrix(r + 1, first + c, rows.at(r, c).isNull() ? QString() : rows.at(r, c).toString());
    // The blanks give each column its share; a font wider than the design's would push the
    // last columns out of sight, so the shares are fitted into the grid when they overflow it.
    const QFontMetrics metrics(grid.font());
    QList<int> widths;
    int total = 0;
    for (const QString& heading : f.headings) {
        widths << metrics.horizontalAdvance(heading) + 8;
        total += widths.last();
    }
    // The scroll bar's width is set aside even when no bar shows, so that one appearing does not
    // cover the last column.
    const int room = grid.width() - 2 * grid.frameWidth() - grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int c = 0; c < f.headings.size(); ++c) {
        grid.setTextMatrix(0, c, f.headings[c]);
        grid.setColAlignment(c, f.alignments[c]);
        // With a total of 1200 and room for 900, a column of 200 gets 200 * 900 / 1200 = 150. The
        // division rounds down, so the shares in pixels add up to no more than the room.
        const int pixels = total > room ? widths[c] * room / total : widths[c];
        grid.setColWidth(c, platform::pixelsToTwips(pixels));
    }
    if (rows.recordCount() > 0)
        grid.setCurrentCell(1, first);
}
} // namespace

frmRequestVurm::frmRequestVurm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName("frmRequestVurm");
    setWindowTitle("Package Request Status");
    setFont(QFont("Segoe UI", 9));
    setFixedSize(platform::twipsToPixels(10095), platform::twipsToPixels(6465));

    auto* header = new QGroupBox("Header", this);
    header->setGeometry(twipsRect(120, 60, 9855, 2460));
    grdList = new platform::FlexGrid(header);
    grdList->setObjectName("grdList");
    grdList->setGeometry(twipsRect(105, 240, 9645, 2115));
    grdList->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* details = new QGroupBox("Details", this);
    details->setGeometry(twipsRect(120, 2580, 9855, 2820));
    grdDetails = new platform::FlexGrid(details);
    grdDetails->setObjectName("grdDetails");
    grdDetails->setGeometry(twipsRect(105, 240, 9645, 2475));
    grdDetails->setFixedCols(1);
    grdDetails->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto* view = new QGroupBox("View Type", this);
    view->setGeometry(twipsRect(120, 5460, 3300, 600));
    optPending0 = new QRadioButton("Pendings", view);
    optPending0->setObjectName("optPending0");
    optPending0->setGeometry(twipsRect(150, 240, 1300, 300));
    optPending0->setChecked(true);
    optPending1 = new QRadioButton("Show all", view);
    optPending1->setObjectName("optPending1");
    optPending1->setGeometry(twipsRect(1650, 240, 1300, 300));
    cmdProcess = platform::placedButton(this, "cmdProcess", "Process", twipsRect(7365, 5580, 1215, 420));
    cmdExit = platform::placedButton(this, "cmdExit", "E&xit", twipsRect(8700, 5580, 1215, 420));

    // The frame stays hidden, but its date box still holds the day that Load_VurmRequest() asks
    // for.
    fraDate = new QGroupBox(this);
    fraDate->setObjectName("fraDate");
    dtTransDate = new platform::DateBox(fraDate);
    dtTransDate->setObjectName("dtTransDate");
    cmdRefresh = new QPushButton("&Refresh", fraDate);
    cmdRefresh->setObjectName("cmdRefresh");
    fraDate->hide();

    // The clicked signal does not come from setChecked(), so ticking Pendings above loads nothing,
    // and a change of choice reloads once rather than once for each button.
    connect(optPending0, &QRadioButton::clicked, this, &frmRequestVurm::optPending_Click);
    connect(optPending1, &QRadioButton::clicked, this, &frmRequestVurm::optPending_Click);
    connect(grdList, &QTableWidget::currentCellChanged, this, [this] { grdList_EnterCell(); });
    // A click on the cell that is already current raises no currentCellChanged; this connection
    // reloads the details in that case too.
    connect(grdList, &QTableWidget::cellClicked, this, [this] { grdList_EnterCell(); });
    connect(cmdProcess, &QPushButton::clicked, this, &frmRequestVurm::cmdProcess_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

void frmRequestVurm::Show()
{
    // A list that could not be read for the server away has said so and is not shown.
    if (!platform::windowLoads([this] { Form_Load(); }))
        return;
    platform::centreOnScreen(*this);
    platform::showModal(*this);
}

// Row 0 holds the headings, so the result is empty when that row is current or when there is no
// current row.
QString frmRequestVurm::currentSlip() const
{
    const int row = grdList->Row();
    return row >= 1 && row < grdList->Rows() ? grdList->TextMatrix(row, 4) : QString();
}

void frmRequestVurm::Form_Load()
{
    shownFailure("frmRequestVurm", "Form_Load", [&](platform::Line& line) {
        line = 100;
        // The date must be set before the list is loaded, which reads it from this box.
        dtTransDate->setDate(mdlMain::ServerNow().date());
        line = 102;
        Load_VurmRequest();
        line = 104;
        if (!currentSlip().isEmpty())
            Load_VurmRequestDetails(currentSlip());
    });
}

void frmRequestVurm::Load_VurmRequest()
{
    const db::Recordset rows = packages::LoadHeader(dtTransDate->date().toString("MM/dd/yyyy"), optPending0->isChecked());
    fillGrid(*grdList, rows, kListFormat);
    // With no request listed, nothing else here would clear the lower grid: after a reload the
    // callers load details just for a slip that is not empty.
    if (rows.isEmpty())
        fillGrid(*grdDetails, db::Recordset(), kDetailsFormat);
}

void frmRequestVurm::Load_VurmRequestDetails(const QString& chargeSlip)
{
    fillGrid(*grdDetails, packages::LoadDetails(chargeSlip, optPending0->isChecked()), kDetailsFormat);
}

void frmRequestVurm::grdList_EnterCell()
{
    shownFailure("frmRequestVurm", "grdList_EnterCell", [&](platform::Line& line) {
        line = 100;
        Load_VurmRequestDetails(currentSlip());
    });
}

void frmRequestVurm::optPending_Click()
{
    shownFailure("frmRequestVurm", "optPending_Click", [&](platform::Line& line) {
        line = 100;
        Load_VurmRequest();
        line = 102;
        if (!currentSlip().isEmpty())
            Load_VurmRequestDetails(currentSlip());
    });
}

// The employee code is empty when no user is in session, and the shift comes from the shared shift
// window. The result tells cmdProcess_Click() whether there is a slip to show.
bool frmRequestVurm::SavePackage(const QString& chargeSlip)
{
    const QString employee = mdlMain::SessionUser ? mdlMain::SessionUser->employeecode() : QString();
    return shownFailure("frmRequestVurm", "SavePackage", [&](platform::Line& line) {
        line = 100;
        packages::Process(chargeSlip, employee, defaultInstance<frmShift>().Shift());
    });
}

void frmRequestVurm::cmdProcess_Click()
{
    shownFailure("frmRequestVurm", "cmdProcess_Click", [&](platform::Line& line) {
        line = 100;
        const QString slip = currentSlip();
        if (slip.trimmed().isEmpty())
            return;
        const bool processed = SavePackage(slip);
        if (processed) {
            line = 102;
            frmView& view = frmView::defaultInstance();
            view.WhatReport = 32;
            // The list has not been reloaded yet, so its current row is still the request just
            // processed; the reload below must stay after this.
            view.Chargeslip = currentSlip();
            view.Show();
        }
        // The lists show what the server now holds, the processed request gone from the pendings.
        line = 104;
        // Runs after a failed processing as well. The refill makes row 1 current without a signal,
        // so its details are loaded explicitly.
        Load_VurmRequest();
        if (!currentSlip().isEmpty())
            Load_VurmRequestDetails(currentSlip());
    });
}
