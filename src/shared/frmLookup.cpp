/*
 * Searches stock locations through a stored procedure and hands the clerk's pick back in the
 * global LookupResult. A caller takes the shared instance, sets the lookup type and search text,
 * then calls Load, which searches before anything is shown. A single hit is answered through
 * blnExactMatch and SearchString, so the dialog need not open. Otherwise the button, the grid and
 * the keys lead to cmdOptions_Click, which either stores the chosen id and closes or just closes.
 * Both ways end in Unload, which drops the rows.
 */
#include "shared/frmLookup.h"
#include "db/Procedures.h"
#include "db/Recordset.h"
#include "platform/AppError.h"
#include "platform/CharacterLimit.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "shared/LookupKeys.h"
#include "shared/mdlMain.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

namespace {
std::unique_ptr<frmLookup> g_lookup;
// The comma expression exists only to run addResetHook while this file's globals are initialised.
// After a reset, references obtained earlier from defaultInstance are dangling, so callers must
// ask for the instance again.
const bool g_hook = (mdlMain::addResetHook([] {
                         g_lookup.reset();
                         modLookup::LookupResult.clear();
                     }),
                     true);
} // namespace

frmLookup& frmLookup::defaultInstance()
{
    // Built on first use because a QWidget cannot be created before the QApplication exists.
    if (!g_lookup)
        g_lookup = std::make_unique<frmLookup>();
    return *g_lookup;
}

frmLookup::frmLookup(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_rows(new db::RecordsetModel(this))
{
    setObjectName("frmLookup");
    setFont(QFont("Segoe UI", 9));
    resize(platform::twipsToPixels(5340), platform::twipsToPixels(5580));

    lblSearch = new QLabel("Search", this);
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName("txtSearch");
    platform::writeInCapitals(txtSearch);
    cmdSearch = new QPushButton(this);
    cmdSearch->setObjectName("cmdSearch");
    cmdSearch->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdSearch->setToolTip("Search");
    grdLookup = new QTableView(this);
    grdLookup->setObjectName("grdLookup");
    grdLookup->setModel(m_rows);
    modLookup::setUpResultGrid(*grdLookup);
    cmdOptions[1] = new QPushButton("&Select", this);
    cmdOptions[1]->setObjectName("cmdOptions(1)");
    cmdOptions[1]->setDefault(true);
    cmdOptions[0] = new QPushButton("&Cancel", this);
    cmdOptions[0]->setObjectName("cmdOptions(0)");

    auto* top = new QHBoxLayout;
    top->addWidget(lblSearch);
    top->addWidget(txtSearch, 1);
    top->addWidget(cmdSearch);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cmdOptions[1]);
    bottom->addWidget(cmdOptions[0]);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grdLookup, 1);
    layout->addLayout(bottom);

    connect(cmdSearch, &QPushButton::clicked, this, &frmLookup::cmdSearch_Click);
    connect(cmdOptions[1], &QPushButton::clicked, this, [this] { cmdOptions_Click(1); });
    connect(cmdOptions[0], &QPushButton::clicked, this, [this] { cmdOptions_Click(0); });
    // A double click takes the same path as the button, so it does nothing while Select is
    // disabled.
    connect(grdLookup, &QTableView::doubleClicked, this, [this] { cmdOptions_Click(1); });
    txtSearch->installEventFilter(this);
    grdLookup->installEventFilter(this);
}

frmLookup::~frmLookup() = default;

void frmLookup::Load()
{
    // The answer of the previous use is wiped before the type is checked, because the instance is
    // shared. The type starts at 0, so a caller that never sets it to 1 gets no search.
    blnExactMatch = false;
    modLookup::LookupResult.clear();
    if (m_lookupType != 1)
        return;
    setWindowTitle("LOCATION");
    txtSearch->setText(m_searchString);
    LoadLookupList(m_searchString);
}

void frmLookup::Unload()
{
    m_rows->setRecordset(db::Recordset());
    // The result code is Rejected even after a pick, so callers must judge by LookupResult.
    // Calling reject() here instead would come back through cmdOptions_Click without end.
    QDialog::done(QDialog::Rejected);
}

void frmLookup::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Centres on the area left free by task bars: with 1920 pixels available from 0 and a dialog
    // 300 wide, 959 - 149 puts the left edge at 810.
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    txtSearch->setFocus();
}

void frmLookup::reject() { cmdOptions_Click(0); }

bool frmLookup::LoadLookupList(const QString& text)
{
    // Remembers how far the search got, so a failure while filling the grid still reports that
    // rows were found.
    bool found = false;
    try {
        // The old rows go first, so an empty or failed search cannot leave earlier locations on
        // display.
        m_rows->setRecordset(db::Recordset());
        const db::Recordset rs = db::openProcedure(mdlMain::conn(), "sp_Dalvo_LocationList", {text});
        if (rs.isEmpty()) {
            grdLookup->setEnabled(false);
            cmdOptions[1]->setEnabled(false);
            return false;
        }
        // The id replaces the search text, so the caller can read it through SearchString without
        // a pick.
        if (rs.recordCount() == 1) {
            blnExactMatch = true;
            m_searchString = rs.text("LocationID");
        }
        grdLookup->setEnabled(true);
        cmdOptions[1]->setEnabled(true);
        found = true;
        m_rows->setRecordset(rs);
        grdLookup->setColumnWidth(0, platform::twipsToPixels(4200));
        // A current row is set at once, so Select has something to take without a click.
        grdLookup->setCurrentIndex(m_rows->index(0, 0));
        return true;
    } catch (...) {
        // An outage is the lookup's own: told once, by the handler that asked, as every lookup
        // tells it. The dialog is not shown for it.
        if (platform::isOutsideFailure(platform::currentError()))
            throw;
        platform::msgBox(platform::currentError().description(), platform::BoxIcon::None, platform::BoxButtons::Ok,
                         platform::kProgramTitle);
        return found;
    }
}

void frmLookup::cmdSearch_Click()
{
    platform::handlerGuard("frmLookup", "cmdSearch_Click", [&](platform::Line& line) {
        line = 100;
        if (LoadLookupList(txtSearch->text()))
            grdLookup->setFocus();
        else
            txtSearch->setFocus();
    });
}

void frmLookup::cmdOptions_Click(int index)
{
    platform::handlerGuard("frmLookup", "cmdOptions_Click", [&](platform::Line& line) {
        line = 100;
        if (index == 1)
            Select();
        else
            Unload();
    });
}

void frmLookup::Select()
{
    // Double clicks and the event filter get here without pressing the button, so its disabled
    // state has to be tested again.
    if (!cmdOptions[1]->isEnabled())
        return;
    // The id is read from column 1, whichever column of the row was current.
    const QModelIndex at = m_rows->index(grdLookup->currentIndex().row(), 1);
    grdLookup->setCurrentIndex(at);
    // Has to come before Unload, which empties the model this index points into.
    modLookup::LookupResult = at.data().toString();
    Unload();
}

bool frmLookup::eventFilter(QObject* watched, QEvent* e)
{
    // The shared look-up code sees each event first; only what it does not take goes on to
    // QDialog.
    const modLookup::LookupControls controls{txtSearch, cmdSearch, grdLookup, cmdOptions[1],
                                             [this] { cmdSearch_Click(); }, [this] { cmdOptions_Click(1); }, true};
    return modLookup::lookupEvent(controls, watched, e) || QDialog::eventFilter(watched, e);
}
