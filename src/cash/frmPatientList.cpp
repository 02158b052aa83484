/*
 * Lets the user find a patient by typed letters and pick one from a modal list. ListOption and
 * SearchString must be set before Show(), because Form_Load reads them; isCancel and HospNumber
 * carry the result afterwards. Search text passes through m_search, which calls listPatients for
 * the query and showPatients to fill the grid, or to empty it when there is no recordset.
 * SearchReturnArmed is shared by the mouse, focus and key handling, and decides whether Up on the
 * first patient returns to the search box.
 */
#include "cash/frmPatientList.h"
#include "platform/AppError.h"
#include "platform/CharacterLimit.h"
#include "platform/FlexGrid.h"
#include "platform/KeyPreview.h"
#include "platform/ModalDisplay.h"
#include "platform/PlacedControls.h"
#include "platform/Twips.h"
#include "shared/TypedSearch.h"
#include "shared/clsAssessInfo.h"
#include "shared/mdlMain.h"
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopeGuard>

namespace {
constexpr const char* kOwner = "frmPatientList";
using platform::twipsToPixels;

const auto twips = &platform::twipsRect;
} // namespace

frmPatientList::frmPatientList(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_search(new TypedSearch(
          this, [this](const QString& text) { listPatients(text); }, [this] { showPatients(std::nullopt); }))
{
    setObjectName("frmPatientList");
    setFont(QFont("Segoe UI", 9));
    setFixedSize(twipsToPixels(9600), twipsToPixels(6300));
    auto* search = new QGroupBox("&1. Type first few letters of first name.", this);
    search->setGeometry(twips(120, 60, 9360, 780));
    txtSearch = new QLineEdit(search);
    txtSearch->setObjectName("txtSearch");
    // Letters go in upper case.
    platform::limitCharacters(txtSearch, 20, platform::LetterCase::Upper);
    txtSearch->setGeometry(twips(120, 300, 6000, 330));
    cmdSearch = platform::placedButton(search, "cmdSearch", "Search", twips(6240, 270, 1215, 390));
    chkAuto = new QCheckBox("&Auto search", search);
    chkAuto->setObjectName("chkAuto");
    chkAuto->setGeometry(twips(7680, 300, 1560, 330));
    auto* list = new QGroupBox("&2. Select patient then click OK button.", this);
    list->setGeometry(twips(120, 900, 9360, 4680));
    flexMSHList = new platform::FlexGrid(list);
    flexMSHList->setObjectName("flexMSHList");
    flexMSHList->setGeometry(twips(120, 270, 9120, 4290));
    flexMSHList->setTabKeyNavigation(false);
    cmdOK = platform::placedButton(this, "cmdOK", "&OK", twips(6960, 5700, 1215, 390));
    cmdCancel = platform::placedButton(this, "cmdCancel", "E&xit", twips(8265, 5700, 1215, 390));

    const auto guarded = [this](const char* routine, auto body) {
        // The routine name and the body are copied into the returned lambda, which runs long after
        // the constructor has ended. Capturing them by reference would leave it with dangling
        // references.
        return [this, routine, body] { platform::handlerGuard(kOwner, routine, [&](platform::Line&) { body(); }); };
    };
    connect(chkAuto, &QCheckBox::toggled, this, [this](bool on) { cmdSearch->setEnabled(!on); });
    connect(cmdSearch, &QPushButton::clicked, this, guarded("cmdSearch_Click", [this] { PatientList(txtSearch->text()); }));
    connect(txtSearch, &QLineEdit::textChanged, this, [this] {
        if (!chkAuto->isChecked())
            return;
        // A failure of a search as typed is told as any, the server away once the typing pauses.
        try {
            m_search->typed(txtSearch->text());
        } catch (const platform::AppError& e) {
            mdlMain::InfoBox(e.description());
        }
    });
    // Accepting and rejecting both send finished, so a search still waiting is dropped however the
    // dialog ends.
    connect(this, &QDialog::finished, m_search, &TypedSearch::cancel);
    connect(cmdOK, &QPushButton::clicked, this, guarded("cmdOK_Click", [this] { cmdOK_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this, guarded("cmdCancel_Click", [this] { cmdCancel_Click(); }));
    connect(flexMSHList, &QTableWidget::doubleClicked, this, guarded("flexMSHList_DblClick", [this] { cmdOK_Click(); }));
    connect(flexMSHList, &QTableWidget::clicked, this, [this] {
        if (flexMSHList->Row() == 1)
            SearchReturnArmed = 1;
    });
    // Row and column are -1 when there is no current cell, and row 0 is the heading, so both are
    // left uncoloured. Leaving the first patient for another row clears the arming, and Up must
    // then be pressed twice on row 1 again.
    connect(flexMSHList, &QTableWidget::currentCellChanged, this, [this](int row, int col, int oldRow, int oldCol) {
        if (oldRow >= 1 && oldCol >= 0) {
            flexMSHList->setCellBackColorAt(oldRow, oldCol, QApplication::palette().color(QPalette::Base));
        }
        if (row >= 1 && col >= 0) {
            mdlMain::HighlightGridRow(*flexMSHList, true);
            if (row != 1)
                SearchReturnArmed = 0;
        }
    });
    txtSearch->installEventFilter(this);
    flexMSHList->installEventFilter(this);
    new platform::KeyPreview(this, [this](QKeyEvent& e) {
        if (e.key() != Qt::Key_Escape)
            return false;
        // Escape goes through cmdCancel_Click so that isCancel is set just as by the Exit button.
        platform::handlerGuard(kOwner, "Form_KeyDown", [&](platform::Line&) { cmdCancel_Click(); });
        return true;
    });
}

// Loading runs before each showing, so one dialog object can be shown again and starts from a
// fresh search.
int frmPatientList::Show()
{
    platform::handlerGuard(kOwner, "Form_Load", [&](platform::Line&) { Form_Load(); });
    return platform::showModal(*this);
}

void frmPatientList::Form_Load()
{
    // Set first and changed only by OK, so closing the window from its title bar also counts as a
    // cancel.
    isCancel = true;
    SearchReturnArmed = 0;
    setWindowTitle(ListOption == 3 ? "PatientList (Registered IN-PATIENT )" : "PatientList (Registered OUT-PATIENT )");
    {
        // With the automatic search on, a text change would start a search of its own beside the
        // one at the end of this method.
        const QSignalBlocker quiet(txtSearch);
        txtSearch->clear();
    }
    chkAuto->setChecked(true);
    // Set directly because toggled is not sent when chkAuto was already checked, as it can be on a
    // second showing.
    cmdSearch->setEnabled(false);
    if (!SearchString.isEmpty()) {
        const QSignalBlocker quiet(txtSearch);
        txtSearch->setText(SearchString);
    }
    PatientList(txtSearch->text());
}

void frmPatientList::PatientList(const QString& text)
{
    // Asked for (Enter, Search, the first search): a failure is told at once, the server away
    // as every look-up tells it.
    try {
        m_search->asked(text);
    } catch (const platform::AppError& e) {
        // The message box is used only for an error that tellOutsideFailure has not already
        // reported.
        if (!platform::tellOutsideFailure(e))
            mdlMain::InfoBox(e.description());
    }
}

void frmPatientList::listPatients(const QString& text)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The cursor is restored on every way out, including an exception from the query.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    showPatients(AssessInfo().PatientList(ListOption, 1, text));
}

void frmPatientList::showPatients(const std::optional<db::Recordset>& rs)
{
    auto* g = flexMSHList;
    g->setUpdatesEnabled(false);
    // At least five columns are kept for the headings: three fields still give 5 columns, and
    // seven give 7, the last two with blank headings.
    const int cols = rs ? std::max(5, rs->fieldCount()) : 5;
    // Cutting the grid to its heading row removes the previous result before the new rows are
    // added.
    g->setRows(1);
    g->setCols(cols);
    g->setFixedRows(1);
    const QStringList headings{"Admission No. ", "Hospital No. ", "Last Name", "First Name ", "Middle Name"};
    for (int c = 0; c < cols; ++c)
        g->setTextMatrix(0, c, c < headings.size() ? headings[c] : QString());
    if (rs) {
        for (const auto& row : rs->rows()) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << (v.isNull() ? QString() : v.toString());
            g->AddItem(cells);
        }
    }
    // A sixth of the grid's width in twips. At 9120 that is about 1520, so the first five columns
    // take 1520 twice and 1620 three times, 7900 in all.
    const int w0 = int(std::lround(platform::pixelsToTwips(g->width()) / 6.0));
    const int widths[] = {w0, w0, w0 + 100, w0 + 100, w0 + 100, w0, w0 + 1000};
    for (int c = 0; c < cols; ++c)
        g->setColWidth(c, c < 7 ? widths[c] : w0);
    if (g->Rows() > 1) {
        // Selects the first patient, so OK works at once. The highlight is also asked for
        // directly, as Qt sends currentCellChanged only when the cell really changes.
        g->setCurrentCell(1, 0);
        mdlMain::HighlightGridRow(*g, true);
    }
    g->setUpdatesEnabled(true);
}

// The OK button, a double click and Enter in the list all end here. Rows() counts the heading, so
// fewer than 2 means an empty list.
void frmPatientList::cmdOK_Click()
{
    // With no patient listed there is nothing to choose: OK leaves the list as Exit does.
    if (flexMSHList->Rows() < 2 || flexMSHList->Row() < 1) {
        cmdCancel_Click();
        return;
    }
    isCancel = false;
    // Takes column 0, the one headed "Admission No. ".
    HospNumber = flexMSHList->TextMatrix(flexMSHList->Row(), 0);
    accept();
}

void frmPatientList::cmdCancel_Click()
{
    isCancel = true;
    reject();
}

// After moving up from row 2 the arming is 0: the next Up on row 1 only sets it to 1, and the one
// after goes to the search box. Clicking row 1, or entering the list while on it, arms at once, so
// a single Up is enough.
bool frmPatientList::gridKey(int key)
{
    if ((key != Qt::Key_Up && key != Qt::Key_PageUp) || flexMSHList->Row() != 1)
        return false;
    if (SearchReturnArmed == 1) {
        SearchReturnArmed = 0;
        txtSearch->setFocus();
        txtSearch->selectAll();
    } else {
        // The next press goes back to the search box.
        SearchReturnArmed = 1;
    }
    return true;
}

bool frmPatientList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == txtSearch) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                platform::handlerGuard(kOwner, "txtSearch_KeyPress", [&](platform::Line&) { PatientList(txtSearch->text()); });
                // Consumed here, so that Enter does not also press a default button of the dialog.
                return true;
            }
            if (key->key() == Qt::Key_Down && flexMSHList->isEnabled()) {
                flexMSHList->setFocus();
                return true;
            }
        } else if (watched == flexMSHList) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                platform::handlerGuard(kOwner, "flexMSHList_KeyPress", [&](platform::Line&) { cmdOK_Click(); });
                return true;
            }
            bool used = false;
            platform::handlerGuard(kOwner, "flexMSHList_KeyDown", [&](platform::Line&) { used = gridKey(key->key()); });
            // False lets the grid carry out its normal movement for a key that gridKey did not
            // use.
            return used;
        }
    } else if (event->type() == QEvent::FocusIn) {
        if (watched == txtSearch)
            txtSearch->selectAll();
        else if (watched == flexMSHList && flexMSHList->Row() == 1)
            SearchReturnArmed = 1;
    }
    return QDialog::eventFilter(watched, event);
}
