/*
 * Finds an employee by typed text and registers the chosen one, as a modal dialog. Show runs
 * Form_Load first and opens the window only if that succeeds. Typed text goes through the
 * TypedSearch helper to LoadEmployee, which refills the table's model from a stored procedure.
 * Register reads the current row back from that same recordset, checks the account and saves
 * through the shared registration record, which is where the caller finds the result, since Show
 * does not pass on how the dialog was closed.
 */
#include "posting/frmEmployeeList.h"
#include "app/Globals.h"
#include "db/Procedures.h"
#include "db/Recordset.h"
#include "platform/AppError.h"
#include "platform/CharacterLimit.h"
#include "platform/KeyPreview.h"
#include "platform/ModalDisplay.h"
#include "platform/PlacedControls.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "shared/TypedSearch.h"
#include "shared/clsEmployeeReg.h"
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using platform::twipsToPixels;

namespace {
constexpr const char* kOwner = "frmEmployeeList";

QRect twips(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

template <class F>
void handler(const char* routine, F&& body)
{
    platform::handlerGuard(kOwner, routine, [&](platform::Line&) { body(); });
}
} // namespace

// Builds and wires the controls without loading rows; the first load is Form_Load's. The model is
// created before the search helper because both of the helper's callbacks work on it: one loads
// the typed text, the other empties the list.
frmEmployeeList::frmEmployeeList(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_rows(new db::RecordsetModel(this))
    , m_search(new TypedSearch(
          this, [this](const QString& text) { LoadEmployee(text); },
          [this] { m_rows->setRecordset(db::Recordset()); }))
{
    setObjectName("frmEmployeeList");
    setWindowTitle("Employee List");
    setFont(QFont("Segoe UI", 9));
    setFixedSize(twipsToPixels(8700), twipsToPixels(5400));

    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName("txtSearch");
    txtSearch->setGeometry(twips(960, 120, 7620, 330));
    platform::placedCaption(this, "&Search", twips(120, 120, 840, 330), txtSearch);
    flexMSHList = new QTableView(this);
    flexMSHList->setObjectName("flexMSHList");
    flexMSHList->setGeometry(twips(120, 540, 8460, 4200));
    flexMSHList->setModel(m_rows);
    flexMSHList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flexMSHList->setSelectionBehavior(QAbstractItemView::SelectRows);
    flexMSHList->setSelectionMode(QAbstractItemView::SingleSelection);
    flexMSHList->verticalHeader()->hide();
    flexMSHList->horizontalHeader()->setStretchLastSection(true);
    // Tab leaves the table for the next control instead of walking through its cells.
    flexMSHList->setTabKeyNavigation(false);
    // The highlighted employee, in the grids' highlight colour.
    QPalette highlight = flexMSHList->palette();
    highlight.setColor(QPalette::Highlight, QColor(0xFF, 0x80, 0x80));
    // Highlighted text keeps the ordinary text colour.
    highlight.setColor(QPalette::HighlightedText, highlight.color(QPalette::Text));
    flexMSHList->setPalette(highlight);
    // Register and OK share one place; the list shows Register.
    cmdRegister = platform::placedButton(this, "cmdRegister", "&Register", twips(6000, 4860, 1215, 390));
    cmdOK = platform::placedButton(this, "cmdOK", "&OK", twips(6000, 4860, 1215, 390));
    cmdOK->hide();
    cmdCancel = platform::placedButton(this, "cmdCancel", "E&xit", twips(7365, 4860, 1215, 390));

    // textChanged also fires when the program sets the text, which is why Form_Load blocks the
    // box's signals while it fills it.
    connect(txtSearch, &QLineEdit::textChanged, this,
            [this](const QString& text) { handler("txtSearch_Change", [&] { m_search->typed(text); }); });
    // Nothing is told over a list already closed.
    connect(this, &QDialog::finished, m_search, &TypedSearch::cancel);
    platform::writeInCapitals(txtSearch);
    connect(cmdRegister, &QPushButton::clicked, this, [this] { handler("cmdRegister_Click", [&] { cmdRegister_Click(); }); });
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(flexMSHList, &QTableView::doubleClicked, this,
            [this] { handler("flexMSHList_DblClick", [&] { cmdRegister_Click(); }); });
    // A click on the first row arms the return too, so the next Up goes straight to the search
    // box.
    connect(flexMSHList, &QTableView::clicked, this, [this] {
        if (onFirstRow())
            m_returnArmed = true;
    });
    txtSearch->installEventFilter(this);
    flexMSHList->installEventFilter(this);
    new platform::KeyPreview(this, [this](QKeyEvent& e) {
        if (e.key() != Qt::Key_Escape)
            return false;
        reject();
        return true;
    });
}

// Runs at each Show, before the window is visible. With Search empty the box keeps the text it
// already has, and that text is what gets loaded.
void frmEmployeeList::Form_Load()
{
    // Only a registration made in this showing is handed back.
    EmployeeReg().setOPD_ID(QString());
    if (!Search.isEmpty()) {
        // Without the blocker the new text would also start a typed search, beside the direct load
        // below.
        const QSignalBlocker quiet(txtSearch);
        txtSearch->setText(Search);
    }
    LoadEmployee(txtSearch->text());
}

void frmEmployeeList::Show()
{
    // A list the server could not give has said so and is not shown.
    if (platform::windowLoads(kOwner, [this] { Form_Load(); }))
        platform::showModal(*this);
}

void frmEmployeeList::LoadEmployee(const QString& text)
{
    // A search that finds nobody lists nobody: no employee of the search before is left to register.
    m_rows->setRecordset(db::openProcedure(mdlMain::conn(), "Pharma_CompanySearchEmp", {text}));
    // The order matters beyond the captions: cmdRegister_Click takes the hospital number from
    // column 0 and the account from column 4.
    m_rows->setHeaders({"HospNum", "LastName", "FirstName", "MiddleName", "Account #"});
    flexMSHList->resizeColumnsToContents();
    // The first row becomes current, so Register can be pressed without first choosing in the
    // list.
    flexMSHList->setCurrentIndex(m_rows->index(0, 0));
}

// An empty list counts as the first row as well: with no current index row() is -1, so Up can
// still lead back to the search box.
bool frmEmployeeList::onFirstRow() const { return flexMSHList->currentIndex().row() <= 0; }

// Reached from the button, a double click and Enter in the list. An account that is refused closes
// the list with nothing saved, while a failed save keeps it open.
void frmEmployeeList::cmdRegister_Click()
{
    const QModelIndex at = flexMSHList->currentIndex();
    const db::Recordset& rows = m_rows->recordset();
    // Guards the reads below: with no current row, or one past the recordset's end, both values
    // stay empty, and the account check is made with an empty account.
    const bool chosen = at.isValid() && at.row() < rows.recordCount();
    const QString hospitalNumber = chosen ? rows.at(at.row(), 0).toString() : QString();
    const QString account = chosen ? rows.at(at.row(), 4).toString() : QString();
    clsEmployeeReg& registration = EmployeeReg();
    if (!registration.isValidAccount(account, "S")) {
        platform::msgBox("Account Not Valid, Employee doesnt have Advances Account", platform::BoxIcon::Information,
                         platform::BoxButtons::Ok, "MESSAGE");
        reject();
        return;
    }
    // A registration that fails is shown and the list stays open for another try.
    try {
        registration.SaveData(hospitalNumber, account, "C");
    } catch (const platform::AppError& e) {
        // Only an AppError is handled here; any other exception goes on to the caller.
        platform::msgBox(e.description(), platform::BoxIcon::Critical);
        return;
    }
    accept();
}

// Returning true keeps a key from the control it was meant for. Keys not taken here go on to the
// control as usual.
bool frmEmployeeList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtSearch && event->type() == QEvent::FocusIn) {
        txtSearch->selectAll();
    } else if (watched == txtSearch && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down && flexMSHList->isEnabled()) {
            // The table's FocusIn arms the return when the first row is current, so Down followed
            // at once by Up comes back to the box.
            flexMSHList->setFocus();
            return true;
        }
        // A search the server stopped runs again at Enter, with all that was typed since.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_search->stopped()) {
            handler("txtSearch_KeyPress", [&] { m_search->asked(txtSearch->text()); });
            return true;
        }
    } else if (watched == flexMSHList && event->type() == QEvent::FocusIn) {
        if (onFirstRow())
            m_returnArmed = true;
    } else if (watched == flexMSHList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            handler("flexMSHList_KeyPress", [&] { cmdRegister_Click(); });
            // Enter stops here; passed on, it could reach the dialog and press a default button as
            // well.
            return true;
        }
        // From the second row, the first Up moves to the first row and leaves the return disarmed,
        // the second arms it and the third goes to the search box. The row is tested before the
        // table handles the key, so the press that arrives on the first row does not count.
        if ((key == Qt::Key_Up || key == Qt::Key_PageUp) && onFirstRow()) {
            // The first press arms the return, the next one makes it.
            if (m_returnArmed) {
                m_returnArmed = false;
                txtSearch->setFocus();
            } else {
                m_returnArmed = true;
            }
            return true;
        }
        // Any move off the first row disarms the return.
        m_returnArmed = false;
    }
    return QDialog::eventFilter(watched, event);
}
