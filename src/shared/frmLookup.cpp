#include "shared/frmLookup.h"
#include "db/Procedures.h"
#include "db/Recordset.h"
#include "platform/AppError.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "shared/mdlMain.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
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
const bool g_hook = (mdlMain::addResetHook([] {
                         g_lookup.reset();
                         modLookup::LookupResult.clear();
                     }),
                     true);

bool isEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }
} // namespace

frmLookup& frmLookup::defaultInstance()
{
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
    cmdSearch = new QPushButton(this);
    cmdSearch->setObjectName("cmdSearch");
    cmdSearch->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdSearch->setToolTip("Search");
    grdLookup = new QTableView(this);
    grdLookup->setObjectName("grdLookup");
    grdLookup->setModel(m_rows);
    grdLookup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdLookup->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdLookup->setSelectionMode(QAbstractItemView::SingleSelection);
    grdLookup->verticalHeader()->hide();
    cmdOptions[1] = new QPushButton("&Select", this);
    cmdOptions[1]->setObjectName("cmdOptions(1)");
    cmdOptions[1]->setDefault(true);
    cmdOptions[0] = new QPushButton("&Cancel", this);
    cmdOptions[0]->setObjectName("cmdOptions(0)");
    cmdOptions[0]->setAutoDefault(false);
    cmdSearch->setAutoDefault(false);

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
    connect(grdLookup, &QTableView::doubleClicked, this, [this] { cmdOptions_Click(1); });
    txtSearch->installEventFilter(this);
    grdLookup->installEventFilter(this);
}

frmLookup::~frmLookup() = default;

void frmLookup::Load()
{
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
    QDialog::done(QDialog::Rejected);
}

void frmLookup::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    txtSearch->setFocus();
}

void frmLookup::reject() { cmdOptions_Click(0); }

bool frmLookup::LoadLookupList(const QString& text)
{
    bool found = false;
    try {
        m_rows->setRecordset(db::Recordset());
        const db::Recordset rs = db::openProcedure(mdlMain::conn(), "sp_Dalvo_LocationList", {text});
        if (rs.isEmpty()) {
            grdLookup->setEnabled(false);
            cmdOptions[1]->setEnabled(false);
            return false;
        }
        if (rs.recordCount() == 1) {
            blnExactMatch = true;
            m_searchString = rs.text("LocationID");
        }
        grdLookup->setEnabled(true);
        cmdOptions[1]->setEnabled(true);
        found = true;
        m_rows->setRecordset(rs);
        grdLookup->setColumnWidth(0, platform::twipsToPixels(4200));
        grdLookup->setCurrentIndex(m_rows->index(0, 0));
        return true;
    } catch (...) {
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
    if (!cmdOptions[1]->isEnabled())
        return;
    const QModelIndex at = m_rows->index(grdLookup->currentIndex().row(), 1);
    grdLookup->setCurrentIndex(at);
    modLookup::LookupResult = at.data().toString();
    Unload();
}

bool frmLookup::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        // Enter in the search box searches; in the grid it selects.
        const bool in = e->type() == QEvent::FocusIn;
        if (watched == txtSearch)
            cmdSearch->setDefault(in);
        else if (watched == grdLookup)
            cmdOptions[1]->setDefault(in);
    } else if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (watched == txtSearch)
            return txtSearchKey(key);
        if (watched == grdLookup)
            return grdLookupKey(key);
    }
    return QDialog::eventFilter(watched, e);
}

bool frmLookup::txtSearchKey(QKeyEvent* e)
{
    if (isEnterKey(e->key())) {
        cmdSearch_Click();
        return true;
    }
    if (e->key() == Qt::Key_Down) {
        if (grdLookup->isEnabled())
            grdLookup->setFocus();
        return true;
    }
    const QString typed = e->text();
    if (!typed.isEmpty() && typed != typed.toUpper() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        txtSearch->insert(typed.toUpper());
        return true;
    }
    return false;
}

bool frmLookup::grdLookupKey(QKeyEvent* e)
{
    if (isEnterKey(e->key())) {
        cmdOptions_Click(1);
        return true;
    }
    if (e->key() == Qt::Key_Backspace) {
        const QString trimmed = txtSearch->text().trimmed();
        if (!trimmed.isEmpty())
            txtSearch->setText(txtSearch->text().left(trimmed.size() - 1));
        return true;
    }
    if (e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        txtSearch->setFocus();
        txtSearch->setText(QString(QChar(e->key())));
        txtSearch->setCursorPosition(1);
        return true;
    }
    return false;
}
