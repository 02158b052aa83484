/*
 * Finds employees by a typed text and lets the clerk view and change one employee's rights as
 * check boxes. Typing goes through TypedSearch to LoadEmployee, which refills the list; clicking a
 * row loads that employee's rights, and Save writes the boxes back. m_loadedEmployee ties these
 * together: it names the employee the boxes belong to and is the one Save writes to. When the
 * highlight moves to someone else, keepToTheHighlighted clears the boxes and disables Save, so
 * rights are not stored under the wrong person.
 */
#include "shared/frmUserSetting.h"
#include "app/Globals.h"
#include "db/Procedures.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "shared/TypedSearch.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>

using platform::twipsRect;

namespace {
// The design puts the first column at 900; our wider font needs a little more room for
// "Unit Dose (Automatic Vuzerevoze)".
constexpr int kFirstLeft = 600;

// The rights' boxes and where they stand in the "Employee Rights" frame.
struct RightBox {
    Right right;
    const char* name;
    const char* caption;
    int left;
    int row;
};
// The right field picks the slot in chkRights, so the order of these rows is free. Each right
// needs a row, because loading, saving and Select All use every slot without a null test.
const RightBox kBoxes[kRightCount] = {
    {Right::CanProcessRequest, "chkProcessRequest", "Process Request", kFirstLeft, 1},
    {Right::CanAutoDispense, "chkUnitDose", "Unit Dose (Automatic Vuzerevoze)", kFirstLeft, 2},
    {Right::CanEmployeeMeds, "chkEmployeeMeds", "Post Employee Meds", kFirstLeft, 3},
    {Right::CanManualPosting, "chkManualPosting", "Manual Posting", kFirstLeft, 0},
    {Right::CanPost, "chkReturned", "Post Return", kFirstLeft, 4},
    {Right::CanAdjust, "chkCorrection", "Post Correction", 3780, 0},
    {Right::CanList, "chkViewPostedMeds", "Can View Posted Meds", 3780, 1},
    {Right::CanDrugsInquiry, "chkDrugInquiry", "Drug Inquiry", 3780, 2},
    {Right::CanOxygenEntry, "chkOxygenPosting", "Oxygen Posting", 3780, 3},
    {Right::CanAssess, "chkCanAssess", "Can Assess", 6480, 0},
    {Right::CanProcessAssessment, "chkProcessAssessment", "Process Assessment", 6480, 1},
    {Right::CanViewReport, "chkViewReport", "View Report", 6480, 2},
};
// Rows count from 0, so row 4 stands at 360 + 4 * 420 = 2040 twips inside the frame.
constexpr int kFirstRowTop = 360;
constexpr int kRowStep = 420;

const QStringList kHeaders{"#", "Employee Code", "Name"};
} // namespace

// The two callbacks given to TypedSearch use the grid and the boxes, so no search may start until
// the body below has created them.
frmUserSetting::frmUserSetting(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_search(new TypedSearch(
          this, [this](const QString& text) { LoadEmployee(text.trimmed()); }, [this] { blankList(); }))
{
    setObjectName("frmUserSetting");
    setWindowTitle("User Setting");
    setFixedSize(twipsRect(0, 0, 9030, 7725).size());
    QFont small = font();
    small.setPointSizeF(8.25); // the design's captions are laid out for this size
    setFont(small);

    auto* fraList = new QGroupBox("Employee List", this);
    fraList->setGeometry(twipsRect(60, 60, 8895, 4095));
    txtSearch = new QLineEdit(fraList);
    txtSearch->setObjectName("txtSearch");
    txtSearch->setGeometry(twipsRect(120, 300, 6495, 375));
    grdList = new platform::FlexGrid(fraList);
    grdList->setObjectName("grdList");
    grdList->setGeometry(twipsRect(120, 810, 6495, 3135));
    grdList->setCols(3);
    grdList->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto* fraRights = new QGroupBox("Employee Rights", this);
    fraRights->setGeometry(twipsRect(60, 4260, 8835, 2805));
    auto makeBox = [fraRights](const char* name, const char* caption, int left, int row) {
        auto* box = new QCheckBox(caption, fraRights);
        box->setObjectName(name);
        // A box reaches to the next column less a gap of 60: the first column gives 3780 - 600 -
        // 60 = 3120 twips, the second 2640 and the last 2295.
        const int right = left == kFirstLeft ? 3780 : left == 3780 ? 6480 : 8835;
        box->setGeometry(twipsRect(left, kFirstRowTop + row * kRowStep, right - left - 60, 300));
        return box;
    };
    for (const RightBox& b : kBoxes)
        chkRights[int(b.right)] = makeBox(b.name, b.caption, b.left, b.row);
    chkRevokeCash = makeBox("chkRevokeCash", "Can Revoke Assessment", 6480, 3);
    chkCanViewCorrected = makeBox("chkCanViewCorrected", "View List of Corrected Report", 6480, 4);
    // Both start hidden, and the load step at the end shows each one only for its own client.
    chkRevokeCash->hide();
    chkCanViewCorrected->hide();
    chkSelectAll = new QCheckBox("Select All", fraRights);
    chkSelectAll->setObjectName("chkSelectAll");
    chkSelectAll->setGeometry(twipsRect(7470, 2490, 1300, 285));
    chkSelectAll->setStyleSheet("color: #800000;");

    cmdSave = new QPushButton("&Save", this);
    cmdSave->setObjectName("cmdSave");
    cmdSave->setGeometry(twipsRect(5820, 7140, 1515, 495));
    cmdClose = new QPushButton("&Close", this);
    cmdClose->setObjectName("cmdClose");
    cmdClose->setGeometry(twipsRect(7380, 7140, 1515, 495));
    // Save writes to the employee whose rights are shown, so it waits until one is chosen.
    cmdSave->setEnabled(false);

    connect(txtSearch, &QLineEdit::textChanged, this, &frmUserSetting::txtSearch_Change);
    // Enter searches again, one the server stopped too.
    connect(txtSearch, &QLineEdit::returnPressed, this, [this] {
        platform::handlerGuard("frmUserSetting", "txtSearch_KeyPress", [&](platform::Line& line) {
            line = 100;
            m_search->asked(txtSearch->text());
        });
    });
    // Nothing is told over a window already closed.
    connect(this, &QDialog::finished, m_search, &TypedSearch::cancel);
    connect(grdList, &QTableWidget::cellClicked, this, &frmUserSetting::grdList_Click);
    // Moving the highlight only clears rights that no longer match; loading takes a click. Arrow
    // keys therefore leave the boxes empty and Save disabled until a row is clicked.
    connect(grdList, &QTableWidget::currentCellChanged, this, [this] {
        if (!m_filling)
            keepToTheHighlighted();
    });
    connect(chkSelectAll, &QCheckBox::toggled, this, &frmUserSetting::chkSelectAll_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmUserSetting::cmdSave_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmUserSetting::cmdClose_Click);

    // Runs last because filling the list needs the grid, the boxes and the Save button. The first
    // list comes from an empty search text.
    platform::handlerGuard("frmUserSetting", "Form_Load", [&](platform::Line& line) {
        line = 100;
        if (mdlMain::ClientName == "MOVREL")
            chkRevokeCash->show();
        line = 102;
        LoadEmployee("");
        line = 104;
        chkCanViewCorrected->setVisible(mdlMain::ClientName == "VONT");
    });
}

void frmUserSetting::LoadEmployee(const QString& searchText)
{
    // The query runs before the grid is touched, so if it throws, the present list and rights stay
    // as they were.
    db::Recordset rs = db::openProcedure(mdlMain::conn(), "Pharma_SearchEmployee", {searchText});
    // The rows the highlight crosses while the list is refilled are not the clerk's.
    const QScopedValueRollback filling(m_filling, true);
    if (rs.eof()) {
        blankList();
        return;
    }
    // One row more than the hits, for the headings: three employees give four rows, with data in 1
    // to 3.
    grdList->setRows(rs.recordCount() + 1);
    for (int i = 1; !rs.eof(); rs.moveNext(), ++i) {
        grdList->setTextMatrix(i, 1, rs.text("Employee Code"));
        grdList->setTextMatrix(i, 2, rs.text("Name"));
    }
    grdList->setRow(1);
    setHeader();
    // Makes up for the highlight changes ignored during the fill, with one check once the rows are
    // final.
    keepToTheHighlighted();
}

void frmUserSetting::blankList()
{
    // Empties the texts but keeps the number of rows. The headings are wiped too, so setHeader has
    // to follow.
    for (int r = 0; r < grdList->Rows(); ++r)
        for (int c = 0; c < grdList->Cols(); ++c)
            grdList->setTextMatrix(r, c, QString());
    setHeader();
    keepToTheHighlighted();
}

void frmUserSetting::keepToTheHighlighted()
{
    const int row = grdList->Row();
    const QString highlighted = row >= 1 ? grdList->TextMatrix(row, 1).trimmed() : QString();
    // If E7 is loaded and a new search puts E7 in the highlighted row, the boxes stay, including
    // ticks not yet saved. If E9 stands there, they are cleared; E9's rights are not loaded until
    // its row is clicked.
    if (!m_loadedEmployee.isEmpty() && highlighted != m_loadedEmployee)
        LoadUserRights(QString());
}

void frmUserSetting::setHeader()
{
    for (int c = 0; c < 3; ++c)
        grdList->setTextMatrix(0, c, kHeaders[c]);
    grdList->setColWidth(0, 300);
    grdList->setColWidth(1, 1600);
    grdList->setColWidth(2, 4300);
}

void frmUserSetting::setRightsBoxes(const UserRights& rights)
{
    for (int i = 0; i < kRightCount; ++i)
        chkRights[i]->setChecked(rights.granted[size_t(i)]);
    // This box is shown for one client only, and its state is left alone for the others.
    if (mdlMain::ClientName == "MOVREL")
        chkRevokeCash->setChecked(rights.canRevokeCash);
    if (!rights.hasRow || mdlMain::ClientName == "VONT")
        chkCanViewCorrected->setChecked(rights.canViewListofCorectedReports);
}

void frmUserSetting::LoadUserRights(const QString& employeeCode)
{
    // A blank row names nobody: its boxes come up empty and there is no one to save to.
    m_loadedEmployee = employeeCode;
    setRightsBoxes(employeeCode.isEmpty() ? UserRights() : ReadUserRights(employeeCode));
    cmdSave->setEnabled(!employeeCode.isEmpty());
}

void frmUserSetting::txtSearch_Change()
{
    platform::handlerGuard("frmUserSetting", "txtSearch_Change", [&](platform::Line& line) {
        line = 100;
        m_search->typed(txtSearch->text());
    });
}

void frmUserSetting::grdList_Click()
{
    platform::handlerGuard("frmUserSetting", "grdList_Click", [&](platform::Line& line) {
        line = 100;
        // Row 0 holds the headings and a negative row means no highlight; neither names an
        // employee.
        if (grdList->Row() < 1)
            return;
        // Trimmed just as in keepToTheHighlighted. If the two differed, a code with spaces around
        // it would never match and its rights would be cleared at the next check.
        LoadUserRights(grdList->TextMatrix(grdList->Row(), 1).trimmed());
    });
}

void frmUserSetting::chkSelectAll_Click()
{
    // Only the boxes change here; nothing is stored until Save. Unticking clears them all and does
    // not bring back the earlier ticks.
    const bool on = chkSelectAll->isChecked();
    for (QCheckBox* box : chkRights)
        box->setChecked(on);
    if (mdlMain::ClientName == "MOVREL")
        chkRevokeCash->setChecked(on);
    chkCanViewCorrected->setChecked(on);
}

void frmUserSetting::cmdSave_Click()
{
    platform::handlerGuard("frmUserSetting", "cmdSave_Click", [&](platform::Line& line) {
        line = 100;
        // Starts from a fresh set and reads every box, hidden ones included, so the boxes alone
        // decide what is passed on.
        UserRights rights;
        for (int i = 0; i < kRightCount; ++i)
            rights.granted[size_t(i)] = chkRights[i]->isChecked();
        rights.canRevokeCash = chkRevokeCash->isChecked();
        rights.canViewListofCorectedReports = chkCanViewCorrected->isChecked();
        line = 102;
        // Saves to the employee whose rights were loaded rather than reading the grid again, and
        // reports success only when the call returns true.
        if (SaveEmployeeSettings(m_loadedEmployee, rights))
            platform::msgBox("Data successfully saved!", platform::BoxIcon::None, platform::BoxButtons::Ok,
                             QStringLiteral("MESSAGE"));
    });
}

// On an open dialog, close ends in QDialog's reject, which emits finished and so cancels a search
// still waiting.
void frmUserSetting::cmdClose_Click() { close(); }
