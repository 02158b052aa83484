/*
 * Lists the credit-advise lines of one receipt and item that are not posted yet, and reprints the
 * slip of a listed advise. The caller sets ORNumber and ItemID before Show, which fills the list
 * and then runs the window modally. The button and a double-click on a row both end in
 * cmdReprint_Click.
 */
#include "returns/frmUnpostedCreditAdvise.h"
#include "app/Globals.h"
#include "db/Connection.h"
#include "mainwindow/WaitPointer.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/ModalDisplay.h"
#include "platform/PlacedControls.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "returns/CreditAdvise.h"
#include "returns/GridRows.h"
#include "shared/Numbers.h"

frmUnpostedCreditAdvise::frmUnpostedCreditAdvise(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName("frmUnpostedCreditAdvise");
    setWindowTitle("Unposted Credit Advise");
    setFont(QFont("Segoe UI", 9));
    fgList = new platform::FlexGrid(this);
    fgList->setObjectName("fgList");
    fgList->setGeometry(platform::twipsRect(120, 120, 10200, 3000));
    cmdReprint = platform::placedButton(
        this, "cmdReprint", "Reprint Credit Advise", platform::twipsRect(120, 3240, 2400, 390));
    setFixedSize(platform::twipsToPixels(10440), platform::twipsToPixels(3750));
    connect(cmdReprint, &QPushButton::clicked, this, [this] { cmdReprint_Click(); });
    connect(fgList, &QTableWidget::cellDoubleClicked, this, [this] { cmdReprint_Click(); });
}

// The list is read at each call, so the same window can be shown again after other keys are set.
void frmUnpostedCreditAdvise::Show()
{
    platform::handlerGuard("frmUnpostedCreditAdvise", "Form_Load", [&](platform::Line&) { Form_Load(); });
    platform::showModal(*this);
}

void frmUnpostedCreditAdvise::Form_Load()
{
    // AdviseNo must stay the third selected column, because cmdReprint_Click reads column 2.
    // COALESCE lets lines with a null status count as unposted. The left joins keep a line whose
    // item or user is not found, and DISTINCT shows fully equal lines once.
    const db::Recordset rs = db::withShownDates(mdlMain::conn().query(
        "SELECT DISTINCT a.TransDate AS transdate, a.ORNumber AS ornumber, a.AdviseNo AS adviseno, a.ItemID AS itemid, "
        "b.ItemName AS itemname, a.UnitPrice, a.Quantity AS quantity, a.Amount AS amount, "
        "c.LastName || ', ' || c.FirstName || ' ' || c.MiddleName AS \"User\" "
        "FROM BILLING.tbCashCreditAdvise a LEFT JOIN tbInvMaster b ON a.ItemID = b.ItemID "
        "LEFT JOIN PASSWORD.tbpasswordmain c ON a.UserID = c.EmployeeId "
        "WHERE COALESCE(a.RecordStatus, '') = '' AND a.ORNumber = ? AND a.ItemID = ?",
        { ORNumber, ItemID }), "transdate");
    returns::showRows(*fgList, rs);
    for (int c = 0; c < fgList->Cols(); ++c)
        fgList->setColWidth(c, 1200);
    // The date as every list writes it, whole.
    fgList->setColWhole(0);
}

bool frmUnpostedCreditAdvise::cmdReprint_Click()
{
    const WaitPointer busy;
    // Needs at least one line below the headings and the advise column. A current row of 0 or -1
    // is raised to 1, so without a selection the first line is taken.
    const QString advise = fgList->Rows() > 1 && fgList->Cols() > 2
        ? fgList->TextMatrix(std::max(1, fgList->Row()), 2).trimmed()
        : QString();
    try {
        // An empty number stops here before the database is asked. An advise that is not on the
        // stock card gets no slip.
        if (advise.isEmpty() || !returns::CreditAdvise::isSaveInStockcard(ORNumber.trimmed(), advise)) {
            platform::msgBox("Not successfully saved. pls check the encoded data.", platform::BoxIcon::Critical,
                platform::BoxButtons::Ok, "Message");
            return false;
        }
        returns::CreditAdvise::printAdviseSlip(ORNumber.trimmed(), advise);
        return true;
    } catch (const platform::AppError& e) {
        // The slots that call this method have no handlerGuard, so an AppError from the check or
        // the print is shown here and becomes false.
        platform::msgBox(
            e.description(), platform::BoxIcon::Exclamation, platform::BoxButtons::Ok, "Application Error");
        return false;
    }
}
