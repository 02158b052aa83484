/*
 * Lists the stock movements of one item at one location over a period, and starts the printed
 * reports and the summary from the same inputs. The location box is validated into locationTag,
 * the product code then loads the header for that location, and cmdOK_Click fills the grid and
 * decides whether Print and View Summary are on. m_loadedCode remembers whose header is displayed,
 * and offerOK compares the box with it to switch OK. m_searching keeps focus changes from starting
 * a nested search, while m_searchStopped marks a search that has to be repeated. Becoming the
 * active window again refreshes the header.
 */
#include "lists/frmStockCard.h"
#include "app/Globals.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include "db/ServerFunctions.h"
#include "lists/frmStockCardSummary.h"
#include "platform/AppError.h"
#include "platform/CharacterLimit.h"
#include "platform/DateBox.h"
#include "platform/FlexGrid.h"
#include "platform/KeyPreview.h"
#include "platform/ModalDisplay.h"
#include "platform/PlacedControls.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "printing/ReportFiles.h"
#include "shared/ItemFacts.h"
#include "shared/frmItemLookup.h"
#include "shared/frmLookup.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStandardItemModel>
#include <QTableView>

using platform::twipsRect;
using platform::twipsToPixels;

namespace {
// Makes a line edit and a caption tied to it, owned by the parent. A locked box is read-only and
// not disabled, so its text can still be selected and copied.
QLineEdit* box(QWidget* parent, const char* name, const QString& caption, const QRect& labelAt, const QRect& at, bool locked)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    b->setGeometry(at);
    b->setReadOnly(locked);
    platform::placedCaption(parent, caption, labelAt, b);
    return b;
}

} // namespace

frmStockCard::frmStockCard(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName("frmStockCard");
    setWindowTitle("Stock Card");
    setFont(QFont("Segoe UI", 9));
    // Qt deletes the window once it has closed, so it has to be created with new, and a pointer to
    // it must not be used after the close.
    setAttribute(Qt::WA_DeleteOnClose);

    cboLocation = new QComboBox(this);
    cboLocation->setObjectName("cboLocation");
    cboLocation->setEditable(true);
    // The box is open to typing, and without this setting Enter would add the typed text to the
    // list of locations.
    cboLocation->setInsertPolicy(QComboBox::NoInsert);
    cboLocation->setGeometry(twipsRect(1500, 120, 3600, 330));
    platform::placedCaption(this, "Location", twipsRect(120, 120, 1350, 330), cboLocation);
    txtProdCode = box(this, "txtProdCode", "Product Code", twipsRect(120, 510, 1350, 330), twipsRect(1500, 510, 1800, 330), false);
    platform::limitCharacters(txtProdCode, 20, platform::LetterCase::Upper);
    txtProdName = box(this, "txtProdName", "Name && Desc.", twipsRect(120, 900, 1350, 330), twipsRect(1500, 900, 6600, 330), true);
    txtOnHand = box(this, "txtOnHand", "On Hand", twipsRect(8300, 120, 1300, 330), twipsRect(9600, 120, 1500, 330), true);
    // Despite its name this box holds the packing: showHeader fills it from h.packing and the
    // summary reads it back as Packing.
    txtAveCons = box(this, "txtAveCons", "Packing", twipsRect(8300, 510, 1300, 330), twipsRect(9600, 510, 1500, 330), true);
    txtAveCost = box(this, "txtAveCost", "Average Cost", twipsRect(11300, 120, 1400, 330), twipsRect(12700, 120, 1500, 330), true);
    txtListCost = box(this, "txtListCost", "List Cost", twipsRect(11300, 510, 1400, 330), twipsRect(12700, 510, 1500, 330), true);
    txtLastInvCount = box(this, "txtLastInvCount", "Last  Inventory Count", twipsRect(8300, 900, 2300, 330),
                          twipsRect(10600, 900, 1500, 330), false);
    platform::writeInCapitals(txtLastInvCount);
    txtStartDate = new platform::DateBox(this);
    txtStartDate->setObjectName("txtStartDate");
    txtEndDate = new platform::DateBox(this);
    txtEndDate->setObjectName("txtEndDate");
    platform::placedCaption(this, "Report Period:   From", twipsRect(120, 1320, 1900, 330), txtStartDate);
    txtStartDate->setGeometry(twipsRect(2050, 1320, 1600, 330));
    platform::placedCaption(this, "To", twipsRect(3750, 1320, 300, 330), txtEndDate);
    txtEndDate->setGeometry(twipsRect(4100, 1320, 1600, 330));
    cmdOK = platform::placedButton(this, "cmdOK", "&OK", twipsRect(5900, 1290, 1100, 390));
    cmdClose = platform::placedButton(this, "cmdClose", "&Close", twipsRect(7100, 1290, 1100, 390));

    grdStock = new QTableView(this);
    grdStock->setObjectName("grdStock");
    grdStock->setGeometry(twipsRect(120, 1800, 14100, 5400));
    grdStock->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdStock->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdStock->verticalHeader()->setDefaultSectionSize(twipsToPixels(255));
    // Owned by this window, because a Qt view does not take ownership of the model set on it.
    m_model = new lists::StockCardModel(this);
    grdStock->setModel(m_model);

    auto* order = new QGroupBox("Order by Transaction Date", this);
    order->setGeometry(twipsRect(120, 7300, 3400, 700));
    optDESC = new QRadioButton("Descending", order);
    optDESC->setObjectName("optDESC");
    optDESC->setGeometry(twipsRect(120, 300, 1500, 330));
    optASC = new QRadioButton("Ascending", order);
    optASC->setObjectName("optASC");
    optASC->setGeometry(twipsRect(1700, 300, 1500, 330));
    optDESC->setChecked(true);
    chkTabular = new QCheckBox("&Tabular Form", this);
    chkTabular->setObjectName("chkTabular");
    chkTabular->setGeometry(twipsRect(3700, 7500, 1700, 330));
    chkTabular->setChecked(true);
    cmdPrint = platform::placedButton(this, "cmdPrint", "&Print Stock Card", twipsRect(5500, 7450, 2000, 420));
    cmdSummary = platform::placedButton(this, "cmdSummary", "&View Summary", twipsRect(7600, 7450, 2000, 420));
    cmdMasterInvList = platform::placedButton(this, "cmdMasterInvList", "Master Inventory List", twipsRect(9700, 7450, 2400, 420));
    setFixedSize(twipsToPixels(14400), twipsToPixels(8100));

    // Buttons that do not make the box left check itself.
    for (QPushButton* b : {cmdPrint, cmdSummary, cmdClose})
        b->setFocusPolicy(Qt::NoFocus);

    const auto guarded = [this](const char* routine, void (frmStockCard::*slot)()) {
        return [this, routine, slot] {
            platform::handlerGuard("frmStockCard", routine, [&](platform::Line&) { (this->*slot)(); });
        };
    };
    // The location is checked first, since the product search and the listing both work with
    // locationTag; a location that fails stops the command.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        platform::handlerGuard("frmStockCard", "cmdOK_Click", [&](platform::Line&) {
            if (!cboLocation_Validate())
                return;
            // Loads the header again even for an unchanged code, as the location may have changed
            // since. It is called directly and not through searchCode, so a failure ends the whole
            // command in this guard before anything is listed.
            txtProdCode_Validate();
            cmdOK_Click();
        });
    });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    // Connected without the guarded wrapper, because the handler has its own actionGuard; the same
    // goes for the master list below.
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    // The procedure behind this list takes the location id but no product, so the location alone
    // is validated.
    connect(cmdMasterInvList, &QPushButton::clicked, this, [this] {
        if (cboLocation_Validate())
            cmdMasterInvList_Click();
    });
    connect(cmdSummary, &QPushButton::clicked, this, guarded("cmdSummary_Click", &frmStockCard::cmdSummary_Click));
    // A change of order lists again through cmdOK_Click, which reads optASC for the direction. The
    // clicked signal is not emitted by setChecked, so presetting Descending above starts no
    // listing.
    connect(optDESC, &QRadioButton::clicked, this, guarded("optDESC_Click", &frmStockCard::cmdOK_Click));
    connect(optASC, &QRadioButton::clicked, this, guarded("optASC_Click", &frmStockCard::cmdOK_Click));
    // Emitted at Enter and when the box loses the focus. A location that fails takes the focus
    // back, so the user stays on it until it is valid.
    connect(cboLocation->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!cboLocation_Validate())
            cboLocation->setFocus();
    });
    connect(cboLocation, &QComboBox::activated, this, [this] { cboLocation_Validate(); });
    connect(txtProdCode, &QLineEdit::editingFinished, this, [this] { searchCode(); });
    connect(txtProdCode, &QLineEdit::textChanged, this, [this] { offerOK(); });
    for (QDateEdit* d : {txtStartDate, txtEndDate})
        connect(d, &QDateEdit::dateChanged, this, [this] { offerOK(); });
    // Window-wide keys: Enter moves on, an apostrophe is dropped.
    new platform::KeyPreview(this, [this](QKeyEvent& e) {
        // With a button focused the keys go through, so Enter presses the button and does not move
        // on.
        if (qobject_cast<QPushButton*>(QApplication::focusWidget()))
            return false;
        if (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter) {
            // Leaving the box searches a code changed since it was last left; after a search
            // the server stopped the code may be unchanged, so it is searched here, and the
            // focus moves on once it went through (a leave that is then no new search).
            if (QApplication::focusWidget() == txtProdCode && m_searchStopped) {
                searchCode();
                if (m_searchStopped)
                    return true;
                // Moving the focus makes the code box emit editingFinished. With the flag held,
                // searchCode returns at once and the search that just succeeded is not run a
                // second time; the flag is restored when this block ends.
                const QScopedValueRollback searched(m_searching, true);
                focusNextChild();
                return true;
            }
            // Moving the focus is also what starts the work: the box being left emits
            // editingFinished, which validates the location or searches the code.
            focusNextChild();
            return true;
        }
        if (e.text() == "'")
            return true;
        return false;
    });
    // Comes last because it needs the widgets in place. The dates it sets reach offerOK through
    // dateChanged, which finds no loaded code yet and keeps OK off.
    platform::handlerGuard("frmStockCard", "Form_Load", [&](platform::Line&) { Form_Load(); });
}

// findChildren goes down the whole tree, so the line edit inside the location box, a grandchild of
// the window, is silenced as well.
frmStockCard::~frmStockCard()
{
    // A window torn down while shown loses the focus only after its members are gone: the
    // location box's editing-finished would then validate into a destroyed location.
    for (QObject* child : findChildren<QObject*>())
        child->blockSignals(true);
}

void frmStockCard::Form_Load()
{
    cmdSummary->setEnabled(false);
    // Copied before LoadLocation, which preselects this location.
    m_defaultLocation = mdlMain::StockLocationID;
    // The report period starts at the server's today: without the server the window does not
    // open (no date of the workstation's own stands in for it).
    m_serverDate = mdlMain::conn().serverNow().date();
    move(twipsToPixels(30), twipsToPixels(200));
    LoadLocation(cboLocation, true);
    txtStartDate->setDate(m_serverDate);
    txtEndDate->setDate(m_serverDate);
    // The end date alone is capped at today. The start is held in check by cmdOK_Click, which
    // refuses an end before the start: a start of tomorrow is later than any end that can be
    // entered.
    txtEndDate->setMaximumDate(m_serverDate);
    cmdOK->setEnabled(false);
    cmdPrint->setEnabled(false);
}

void frmStockCard::LoadLocation(QComboBox* target, bool loadDefault)
{
    // Emptied before anything can fail, so a load that goes wrong leaves no id of an earlier
    // location behind.
    locationTag.clear();
    try {
        const db::Recordset rs = lists::stockCardLocations();
        // Reached after the query has succeeded, so a failed query leaves the entries as they
        // were. The blocker keeps the refill from firing the box's own signals.
        const QSignalBlocker quiet(target);
        target->clear();
        for (const auto& row : rs.rows())
            target->addItem(row.at(0).toString(), row.at(1));
        // Qt selects the first entry added to an empty box; this takes that selection away, so no
        // location is chosen unless the default below is found.
        target->setCurrentIndex(-1);
        if (loadDefault) {
            // A default id without a name leaves the box blank and locationTag empty. Text and tag
            // are set together because later queries use the tag, not the text.
            if (const auto name = lists::locationName(m_defaultLocation)) {
                target->setCurrentText(*name);
                locationTag = m_defaultLocation;
            }
        }
    } catch (...) {
        // The server away is the window's load failing, told in the desk's words.
        const platform::AppError e = platform::currentError();
        // A failure outside the program is passed on and ends the load; other errors are shown and
        // the window opens with what was filled so far.
        if (platform::isOutsideFailure(e))
            throw e;
        platform::msgBox("Called from: Sub LoadLocation -" + e.description());
    }
}

// Turns the text of the location box into an id and tells the caller whether it is valid.
// locationTag is replaced on every outcome, so the id of the location before does not stay behind
// a text that was refused.
bool frmStockCard::cboLocation_Validate()
{
    QString id;
    bool ok = false;
    try {
        ok = lists::ValidateLocation(cboLocation->currentText(), id);
    } catch (...) {
        platform::msgBox(platform::currentError().description());
        // The call may have written the id before it threw, so it is emptied and the tag set below
        // names no location.
        id.clear();
    }
    // A valid location does not switch OK on by itself: offerOK also wants a loaded product whose
    // code is still in the box.
    locationTag = id;
    if (ok)
        offerOK();
    else
        cmdOK->setEnabled(false);
    return ok;
}

// Puts one loaded header into the boxes and marks its item as the loaded one. The signal is
// blocked because offerOK would otherwise compare the new code with the previous m_loadedCode.
void frmStockCard::showHeader(const lists::StockHeader& h)
{
    const QSignalBlocker quiet(txtProdCode);
    txtProdCode->setText(h.itemId);
    txtProdName->setText(h.prodName);
    txtOnHand->setText(h.onHand);
    txtAveCons->setText(h.packing);
    txtAveCost->setText(h.averageCost);
    txtLastInvCount->setText(h.lastInventoryCount);
    txtListCost->setText(h.listCost);
    // Kept without outer spaces, because offerOK trims the box before comparing; an id padded with
    // blanks still matches itself.
    m_loadedCode = h.itemId.trimmed();
    cmdOK->setEnabled(true);
}

// With A12 loaded, typing A123 turns OK off, and deleting the 3 turns it on again without a
// search. The test for an empty code is needed because an empty box would otherwise match it.
void frmStockCard::offerOK()
{
    cmdOK->setEnabled(!m_loadedCode.isEmpty() && txtProdCode->text().trimmed() == m_loadedCode);
}

void frmStockCard::searchCode()
{
    // A box or the product search opening over the box takes the focus from it: that leave is
    // no new search, nor the one that follows a search at Enter.
    if (m_searching)
        return;
    const QScopedValueRollback searching(m_searching, true);
    // Cleared before the attempt, so that afterwards the flag speaks of this search alone; the
    // Enter key handler reads it right after the call.
    m_searchStopped = false;
    const auto search = [&](platform::Line&) { txtProdCode_Validate(); };
    // A true result means the search ran through without an error, which includes a product search
    // closed without a choice.
    if (platform::handlerGuard("frmStockCard", "txtProdCode_Validate", search))
        return;
    // Told once; the code stays as typed, to be searched again.
    m_searchStopped = true;
    // m_loadedCode may still be that of the item before, so OK is judged anew against the text now
    // in the box. The focus is moved while m_searching is still set, so the move starts no search.
    offerOK();
    txtProdCode->setFocus();
}

void frmStockCard::txtProdCode_Validate()
{
    const QString typed = txtProdCode->text().trimmed();
    // Forgetting the loaded code matters as much as switching OK off: otherwise typing the former
    // code again would offer OK beside an empty product name.
    if (typed.isEmpty()) {
        txtProdName->clear();
        m_loadedCode.clear();
        cmdOK->setEnabled(false);
        return;
    }
    {
        const QSignalBlocker quiet(txtProdCode);
        // A scanned barcode is replaced by the item id before the lookup, and the box then shows
        // that id. The signal is blocked since OK is decided further down.
        txtProdCode->setText(mdlMain::BarcodeToItemID(typed));
    }
    if (const auto h = lists::stockHeader(locationTag, txtProdCode->text(), true)) {
        showHeader(*h);
        return;
    }
    // Not active here: the product search of this location; the header fills when the window
    // is active again.
    frmItemLookup& lookup = frmItemLookup::defaultInstance();
    lookup.setLocationName(cboLocation->currentText());
    lookup.setLocationCode(locationTag);
    lookup.setSearchString(txtProdCode->text());
    // The result is a shared variable. Emptied first, it cannot hand back the choice of an earlier
    // search when this one is closed without choosing.
    modLookup::LookupResult.clear();
    lookup.Show();
    txtProdCode->setText(modLookup::LookupResult);
    // A chosen code is validated by calling this method again. The repetition ends when a header
    // is found or the search returns nothing; a choice without a header opens the search once
    // more.
    if (txtProdCode->text().trimmed().isEmpty())
        cmdOK->setEnabled(false);
    else
        txtProdCode_Validate();
}

void frmStockCard::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // Qt sends this event both when the window becomes active and when it stops being so;
    // isActiveWindow picks out the first. Errors that are not outside failures are thrown on to
    // the surrounding guard.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !txtProdCode->text().trimmed().isEmpty()) {
        platform::handlerGuard("frmStockCard", "Form_Activate", [&](platform::Line&) {
            try {
                // Once, without pauses, as the main window's own refresh: the clerk may just have
                // been told the server is away, and is not held again by the reconnect's tries.
                const db::QuickReconnect quick;
                if (const auto h = lists::stockHeader(locationTag, txtProdCode->text(), true))
                    showHeader(*h);
            } catch (...) {
                // A refresh the clerk did not ask for, which each box closing over the window
                // would run again: the server away is told by the clerk's next command.
                if (!platform::isOutsideFailure(platform::currentError()))
                    throw;
            }
        });
    }
}

// The two bounds as text in one fixed form, shared by the listing, the tabular report, the master
// list and the summary, so that they cover the same period.
QString frmStockCard::start() const { return lists::mdy(txtStartDate->date()); }
QString frmStockCard::end() const { return lists::mdy(txtEndDate->date()); }

void frmStockCard::cmdOK_Click()
{
    // The order buttons come here directly, without the checks the OK button makes first, so an
    // empty code has to be caught here.
    if (txtProdCode->text().trimmed().isEmpty())
        return;
    // Equal dates pass, giving a period of a single day.
    if (txtEndDate->date() < txtStartDate->date()) {
        platform::msgBox("Invalid report period...");
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Takes the wait cursor off when the function is left, also when a query throws.
    const struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    // The figures are brought up to date along with the rows. If no header comes back, the one on
    // display stays and the listing still runs.
    if (const auto h = lists::stockHeader(locationTag, txtProdCode->text(), false))
        showHeader(*h);
    const bool rows = m_model->list(
        {locationTag.trimmed(), txtProdCode->text(), start(), end(), optASC->isChecked()});
    // Print and View Summary follow the latest listing: a period without rows turns both off.
    cmdPrint->setEnabled(rows);
    cmdSummary->setEnabled(rows);
    if (rows) {
        // Widths in twips, one for each of the 17 columns, with -1 for a column that has no
        // designed width. Column 1 gets 800, while column 0 gets the header's default size
        // converted from pixels to twips.
        const int widths[] = {-1, 800, 700, 800, 2800, 2300, 600, 600, 600, -1, -1, -1, -1, -1, 2000, 1300, 1300};
        // A column the design leaves at the list's own width keeps it, and the same rule.
        for (int c = 0; c < 17; ++c)
            if (!grdStock->isColumnHidden(c))
                platform::setDesignedColumnWidth(
                    *grdStock, c, widths[c] > 0 ? widths[c] : platform::pixelsToTwips(grdStock->horizontalHeader()->defaultSectionSize()));
    }
}

void frmStockCard::cmdPrint_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    platform::actionGuard("frmStockCard", "cmdPrint_Click", [&](platform::Line& line) {
        // The step numbers are raised ahead of each stage, so that the guard knows how far the
        // routine had come when something failed.
        line = 100;
        const bool tabular = chkTabular->isChecked();
        const QString file = tabular ? "StockCardReport.rpt" : "rptStockCard.rpt";
        const QString item = txtProdCode->text().trimmed();
        const QString location = locationTag.trimmed();
        // The two reports take their values in different orders and types: the tabular one
        // location, item and the dates as text, the other location, two real dates and then the
        // item. The order must stay that of the report file.
        const QVariantList values = tabular ? QVariantList{location, item, start(), end()}
                                            : QVariantList{location, txtStartDate->date(), txtEndDate->date(), item};
        line = 102;
        const QString path = mdlMain::GetReportPath(file);
        mdlMain::CheckReportFile(path);
        line = 104;
        lists::PrepareReport(path, values);
        line = 106;
        // The wait cursor comes off while the report is open to the user, then goes on again so
        // that the restore after the guard has one to remove.
        QApplication::restoreOverrideCursor();
        mdlMain::ShowReport(false, "Stock Card", false, false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    });
    // Outside the guarded block, so it also runs after a failure the guard has dealt with. If the
    // failure came while the report was open, no override is left and Qt ignores the call.
    QApplication::restoreOverrideCursor();
}

void frmStockCard::cmdMasterInvList_Click()
{
    // The procedure runs before the report is prepared, and an error in it ends the routine there,
    // so no report is opened after a failed call.
    platform::actionGuard("frmStockCard", "cmdMasterInvList_Click", [&](platform::Line& line) {
        line = 100;
        const QString path = mdlMain::GetReportPath("rptMasterInvList.rpt");
        mdlMain::CheckReportFile(path);
        line = 102;
        // Dates as mm/dd/yyyy whatever the workstation's short format, the id trimmed: the server
        // reads them so.
        db::callProcedure(mdlMain::conn(), "sp_Inv_InsertMasterInventoryList",
                          QVariantList{locationTag.trimmed(), start(), end()});
        line = 104;
        // These values are the period as one text and the location as shown in the box, unlike the
        // procedure above, which takes the id and two separate dates.
        lists::PrepareReport(path, {start() + " to " + end(), cboLocation->currentText()});
        line = 106;
        mdlMain::ShowReport(false, "Stock Card", false, false);
    });
}

void frmStockCard::cmdSummary_Click()
{
    // A local object that is gone when this method returns. It receives copies of what the window
    // shows, so the summary depends on the boxes as they stand at the press.
    frmStockCardSummary summary(this);
    summary.setWindowTitle(txtProdName->text());
    summary.DateRange = start() + " to " + end();
    summary.LocationID = locationTag.trimmed();
    summary.ItemID = txtProdCode->text().trimmed();
    summary.StartDate = start();
    summary.EndDate = end();
    summary.Location = cboLocation->currentText();
    summary.ProductCode = txtProdCode->text();
    summary.ProductName = txtProdName->text();
    // Ends one day after the chosen end, unlike DateRange above: for a period from the 1st to the
    // 14th, DateRange runs to the 14th and ReportPeriod to the 15th.
    summary.ReportPeriod = start() + "-" + lists::mdy(txtEndDate->date().addDays(1));
    summary.StockOnHand = txtOnHand->text();
    summary.Packing = txtAveCons->text();
    summary.AverageCost = txtAveCost->text();
    summary.ListCost = txtListCost->text();
    summary.Show();
}
