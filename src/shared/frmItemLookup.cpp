/*
 * Runs a modal product search over the inventory tables and hands the picked code back through
 * modLookup::LookupResult. Show drives one visit: Form_Load resets the result and runs the first
 * search, the modal loop follows, and the rows are released at the end. That first search and the
 * Search button share LoadProducts, which fills the model behind the grid and switches the grid
 * and the Select button on or off together. Search text and location must be set before Show,
 * because Form_Load reads them.
 */
#include "shared/frmItemLookup.h"
#include "db/Connection.h"
#include "db/LikePattern.h"
#include "platform/AppError.h"
#include "platform/CharacterLimit.h"
#include "platform/ModalDisplay.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "shared/DefaultInstance.h"
#include "shared/LookupKeys.h"
#include "shared/Numbers.h"
#include "shared/mdlMain.h"
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The order matters: Select reads column 0 as the code and column 1 as the name, and LoadProducts
// asks for "Code" by its alias. The text ends in a comma because both branches of productQuery
// continue the column list.
const char* const kColumns =
    "SELECT A.ItemID AS Code, A.ItemName AS \"Product Name\", A.ItemDesc AS Description, B.SupplierName AS Supplier, ";

// The placeholders stand in a fixed order, the location first when there is one and then the
// search value, and LoadProducts adds its values in the same order. Each branch ends in AND so
// that the code or name condition can complete the clause.
QString productQuery(bool atLocation, bool byCode)
{
    QString sql = kColumns;
    // At a location an item must be active in both tbInvent and tbInvMaster, with a null status
    // counting as active. The test on D.LocationID also drops items without a tbInvent row,
    // although the join is an outer one.
    if (atLocation)
        sql += "CASE WHEN D.ItemStatus = 1 THEN 'Inactive' ELSE 'Active' END AS Status, A.Packing, C.ItemClassificationName "
               "FROM tbInvMaster A "
               "LEFT OUTER JOIN tbInvent D ON A.ItemID = D.ItemID "
               "LEFT OUTER JOIN tbInvSupplier B ON A.SupplierID = B.SupplierID "
               "LEFT OUTER JOIN tbInvClassification C ON A.ItemClassificationID = C.ItemClassificationID "
               "WHERE D.LocationID = ? AND ((D.ItemStatus = 0 OR D.ItemStatus IS NULL) AND COALESCE(A.ItemStatus, 0) = 0) AND ";
    else
        sql += "CASE WHEN A.ItemStatus = 1 THEN 'Inactive' ELSE 'Active' END AS Status, A.Packing, C.ItemClassificationName "
               "FROM tbInvMaster A "
               "LEFT OUTER JOIN tbInvSupplier B ON A.SupplierID = B.SupplierID "
               "LEFT OUTER JOIN tbInvClassification C ON A.ItemClassificationID = C.ItemClassificationID "
               "WHERE (A.ItemStatus = 0 OR A.ItemStatus IS NULL) AND ";
    // A code must match exactly. In a name pattern the backslash marks a wildcard character that
    // is to be taken literally.
    sql += byCode ? "A.ItemID = ? " : "A.ItemName LIKE ? ESCAPE '\\' ";
    return sql + "ORDER BY A.ItemName, A.ItemDesc";
}
} // namespace

// The leading :: is needed to reach the global template; inside the class the plain name finds
// this member instead.
frmItemLookup& frmItemLookup::defaultInstance() { return ::defaultInstance<frmItemLookup>(); }

// The model is a child of the dialog and is deleted with it; the grid only refers to it.
frmItemLookup::frmItemLookup(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint)
    , m_rows(new db::RecordsetModel(this))
{
    setObjectName("frmItemLookup");
    setWindowTitle("Product Search");
    setFont(QFont("Segoe UI", 9));
    resize(platform::twipsToPixels(10155), platform::twipsToPixels(5910));

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    lblLocation = new QLabel("Location", frame);
    txtLocation = new QLineEdit(frame);
    txtLocation->setObjectName("txtLocation");
    txtLocation->setReadOnly(true);
    txtSearch = new QLineEdit(frame);
    txtSearch->setObjectName("txtSearch");
    platform::writeInCapitals(txtSearch);
    lblSearch = new QLabel("&Search", frame);
    lblSearch->setBuddy(txtSearch);
    cmdSearch = new QPushButton(frame);
    cmdSearch->setObjectName("cmdSearch");
    cmdSearch->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdSearch->setToolTip("Search");
    auto* top = new QHBoxLayout(frame);
    top->addWidget(lblLocation);
    top->addWidget(txtLocation, 1);
    top->addSpacing(12);
    top->addWidget(lblSearch);
    top->addWidget(txtSearch, 2);
    top->addWidget(cmdSearch);

    grdLookup = new QTableView(this);
    grdLookup->setObjectName("grdLookup");
    grdLookup->setModel(m_rows);
    modLookup::setUpResultGrid(*grdLookup);
    grdLookup->setWordWrap(false);
    grdLookup->setMinimumHeight(platform::twipsToPixels(4740) / 2);

    cmdOptions[1] = new QPushButton("&Select", this);
    cmdOptions[1]->setObjectName("cmdOptions(1)");
    cmdOptions[1]->setDefault(true);
    cmdOptions[0] = new QPushButton("&Close", this);
    cmdOptions[0]->setObjectName("cmdOptions(0)");
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cmdOptions[1]);
    bottom->addWidget(cmdOptions[0]);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(grdLookup, 1);
    layout->addLayout(bottom);

    connect(cmdSearch, &QPushButton::clicked, this, &frmItemLookup::cmdSearch_Click);
    connect(cmdOptions[1], &QPushButton::clicked, this, [this] { cmdOptions_Click(1); });
    connect(cmdOptions[0], &QPushButton::clicked, this, [this] { cmdOptions_Click(0); });
    // A double click takes the same path as the Select button, including the check in Select that
    // the button is enabled.
    connect(grdLookup, &QTableView::doubleClicked, this, [this] { cmdOptions_Click(1); });
    txtSearch->installEventFilter(this);
    grdLookup->installEventFilter(this);
}

frmItemLookup::~frmItemLookup() = default;

void frmItemLookup::Show()
{
    // The first search runs before the modal loop, so an outage rethrown by LoadProducts leaves
    // Show here and goes on to the caller.
    Form_Load();
    platform::showModal(*this);
    // Unloading releases the rows of the last search.
    m_rows->setRecordset(db::Recordset());
}

void frmItemLookup::Form_Load()
{
    blnExactMatch = false;
    // Cleared so that closing without a choice leaves no code from an earlier lookup. ItemName
    // keeps its old value, so a caller should look at LookupResult first.
    modLookup::LookupResult = QString();
    txtLocation->setText(m_locationName);
    txtSearch->setText(m_searchString);
    LoadProducts(m_searchString);
}

void frmItemLookup::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    platform::centreOnScreen(*this);
    // A disabled widget cannot take the focus; the grid is disabled when the first search gave no
    // rows, and typing then starts in the search box.
    if (grdLookup->isEnabled())
        grdLookup->setFocus();
    else
        txtSearch->setFocus();
}

bool frmItemLookup::LoadProducts(const QString& text)
{
    try {
        // Emptied first, so a search that finds nothing or fails does not leave the previous rows
        // on view.
        m_rows->setRecordset(db::Recordset());
        // Form_Load passes m_searchString itself by reference, and the single-row case below
        // assigns to that member. Work from this copy and do not read text after that assignment.
        const QString wanted = text.trimmed();
        const bool atLocation = !m_locationCode.trimmed().isEmpty();
        // This one flag picks both the SQL condition and the form of the value, which have to
        // agree: an exact code for "=", a pattern for LIKE.
        const bool byCode = numbers::isRegionalNumber(text);
        db::Params values;
        if (atLocation)
            values << m_locationCode;
        // With a location set and byCode false, the list holds two values, the location code and
        // then the pattern. With a blank location it holds the pattern alone.
        values << (byCode ? wanted : db::beginsWith(wanted));
        const db::Recordset rs = mdlMain::conn().query(productQuery(atLocation, byCode), values);
        if (rs.isEmpty()) {
            grdLookup->setEnabled(false);
            cmdOptions[1]->setEnabled(false);
            return false;
        }
        // A single row counts as exact even if it was found by the beginning of its name. This
        // method only sets the flag; Form_Load clears it.
        if (rs.recordCount() == 1) {
            blnExactMatch = true;
            m_searchString = rs.text("Code");
        }
        grdLookup->setEnabled(true);
        cmdOptions[1]->setEnabled(true);
        m_rows->setRecordset(rs);
        // Six widths are given for the query's seven columns; the last one,
        // ItemClassificationName, is left as it is.
        int col = 0;
        for (int twips : {1000, 3000, 2000, 3000, 2000, 2000})
            grdLookup->setColumnWidth(col++, platform::twipsToPixels(twips));
        // Making the first row current lets Select work at once, without a click in the grid.
        grdLookup->setCurrentIndex(m_rows->index(0, 0));
        return true;
    } catch (...) {
        // Done before the error is sorted, so that Select is disabled whether the error is
        // rethrown or shown here.
        grdLookup->setEnabled(false);
        cmdOptions[1]->setEnabled(false);
        // An outage is the lookup's own: told once, by the handler that asked, as every lookup
        // tells it. The dialog is not shown for it.
        if (platform::isOutsideFailure(platform::currentError()))
            throw;
        // Other errors are told here and end in false, so false means either that nothing was
        // found or that the failure has already been shown.
        platform::msgBox(platform::currentError().description(), platform::BoxIcon::Exclamation);
        return false;
    }
}

void frmItemLookup::cmdSearch_Click()
{
    platform::handlerGuard("frmItemLookup", "cmdSearch_Click", [&](platform::Line& line) {
        line = 100;
        if (LoadProducts(txtSearch->text()))
            grdLookup->setFocus();
        else
            txtSearch->setFocus();
    });
}

void frmItemLookup::cmdOptions_Click(int index)
{
    platform::handlerGuard("frmItemLookup", "cmdOptions_Click", [&](platform::Line& line) {
        line = 100;
        if (index == 1)
            Select();
        else
            done(QDialog::Rejected);
    });
}

// Esc and the window's close button arrive here and share the Close button's path. That path ends
// in done(), which does not call reject() again.
void frmItemLookup::reject() { cmdOptions_Click(0); }

void frmItemLookup::Select()
{
    // Double clicks and the event filter can get here without the button being pressed, so its
    // enabled state is checked again.
    if (!cmdOptions[1]->isEnabled())
        return;
    // Without a current cell the row is -1, which becomes 0, the first row.
    const int row = std::max(0, grdLookup->currentIndex().row());
    modLookup::LookupResult = m_rows->index(row, 0).data().toString();
    ItemName = m_rows->index(row, 1).data().toString();
    done(QDialog::Accepted);
}

bool frmItemLookup::eventFilter(QObject* watched, QEvent* e)
{
    const modLookup::LookupControls controls{txtSearch, cmdSearch, grdLookup, cmdOptions[1],
                                             [this] { cmdSearch_Click(); }, [this] { cmdOptions_Click(1); }};
    // The base class sees the event only when lookupEvent has not handled it.
    return modLookup::lookupEvent(controls, watched, e) || QDialog::eventFilter(watched, e);
}
