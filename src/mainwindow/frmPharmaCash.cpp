// The main window's commands over the cash lists: the reprint of an assessment slip, the
// revoke from the list's menu and from the toolbar, and the processing of a paid assessment.
#include "app/Globals.h"
#include "mainwindow/CashReprint.h"
#include "mainwindow/WindowFactory.h"
#include "mainwindow/ShownFailure.h"
#include "mainwindow/frmPharma.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "shared/clsCashInfo.h"
#include <QStatusBar>
#include <QTreeWidget>

using platform::BoxAnswer;
using platform::BoxButtons;
using platform::BoxIcon;

namespace {
const QString kMessage = QStringLiteral("Message");
const QString kRevokeQuestion = QStringLiteral("Are you sure to revoke this request?");
} // namespace

std::optional<int> frmPharma::currentListRow() const
{
    const int row = flexMSHList->Row();
    if (row < 1 || row >= flexMSHList->Rows() || rowIsBlank(row))
        return std::nullopt;
    return row;
}

bool frmPharma::openThroughFactory(const mainwindow::WindowOpening& opening)
{
    if (!mainwindow::windowFactory().exists(opening.window)) {
        statusBar()->showMessage("Not available yet", 3000);
        return false;
    }
    mainwindow::windowFactory().open(opening);
    return true;
}

void frmPharma::mnuProcess_Click()
{
    // A reprint that fails (its report file missing, say) is told; the desk goes on.
    shownFailure("frmPharma", "mnuProcess_Click", [&](platform::Line& line) {
        line = 100;
        const std::optional<int> row = currentListRow();
        // A missing heading gives no column: nothing is taken from another column.
        const std::optional<int> numberColumn = GetColumnNumber("Assessment #");
        const std::optional<int> nameColumn = GetColumnNumber("Patient");
        const QString refNum = row && numberColumn ? flexMSHList->TextMatrix(*row, *numberColumn) : QString();
        const QString name = row && nameColumn ? flexMSHList->TextMatrix(*row, *nameColumn) : QString();
        // Without a number or a name there is nothing to reprint.
        if (refNum.trimmed().isEmpty() && name.trimmed().isEmpty())
            return;
        line = 102;
        const QString printUser = cashqueue::RewriteAssessmentPrintRows(refNum, name);
        line = 104;
        cashqueue::ReprintPrintAssessSlip(name, printUser, refNum);
    });
}

void frmPharma::mnuRevoke_Click()
{
    platform::handlerGuard("frmPharma", "mnuRevoke_Click", [&](platform::Line& line) {
        line = 100;
        QTreeWidgetItem* node = treCategory->currentItem();
        const QString parentKey = nodeKey(node ? node->parent() : nullptr);
        const std::optional<int> row = currentListRow();
        line = 102;
        if (row && parentKey == "_3.1") {
            // A paid assessment is turned over to the cash credit advise of its receipt.
            openThroughFactory({"frmReturnCash", {{"ORNumber", flexMSHList->TextMatrix(*row, 1).trimmed()}}});
        } else if (row && parentKey == "_3.2") {
            line = 104;
            RevokeAssessment(flexMSHList->TextMatrix(*row, 0).trimmed());
        }
        line = 106;
        refreshAfterWindow();
    });
}

void frmPharma::RevokeAssessment(const QString& refNum)
{
    if (refNum.isEmpty())
        return;
    if (platform::msgBox(kRevokeQuestion, BoxIcon::Question, BoxButtons::YesNo, kMessage) != BoxAnswer::Yes)
        return;
    CashInfo().Revoke_Assessment(refNum);
}

void frmPharma::Revoke_Assessment(const QString& id)
{
    // Only an unpaid list's assessment is revoked here, with its reason, as from the list's menu.
    QTreeWidgetItem* node = treCategory->currentItem();
    if (id.isEmpty() || !commandOn(Button(16)) || nodeKey(node ? node->parent() : nullptr) != "_3.2" || !currentListRow())
        return;
    try {
        RevokeAssessment(id);
        ClickTreeView();
    } catch (...) {
        platform::msgBox("Error in Saving. ", BoxIcon::Critical, BoxButtons::Ok, kMessage);
    }
}

void frmPharma::mnuProcessAssessment_Click()
{
    platform::handlerGuard("frmPharma", "mnuProcessAssessment_Click", [&](platform::Line& line) {
        line = 100;
        const std::optional<int> row = currentListRow();
        // Only a paid list's row is a receipt: the rights switch the command on under any list.
        QTreeWidgetItem* node = treCategory->currentItem();
        if (!commandOn(menuItem("mnuProcessAssessment")) || !row || nodeKey(node ? node->parent() : nullptr) != "_3.1")
            return;
        if (flexMSHList->TextMatrix(*row, 0) == "*") {
            platform::msgBox("Transaction already processed...", BoxIcon::Information, BoxButtons::Ok, "Message!");
            return;
        }
        line = 102;
        openThroughFactory({"frmProcessCashEntry",
                            {{"ORNumber", flexMSHList->TextMatrix(*row, 1)},
                             {"AssessNum", flexMSHList->TextMatrix(*row, 7)},
                             {"CashName", flexMSHList->TextMatrix(*row, 2)}}});
        line = 104;
        refreshAfterWindow();
    });
}
