#include "components/clsListDrugs.h"
#include "db/LikePattern.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include "db/Recordset.h"
#include "platform/AppError.h"
#include "platform/ModalDisplay.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace Marquel {

QString clsListDrugs::ShowList(const QString& searchText, QString& locationID)
{
    frmListDrugs list(connection(), locationID);
    list.txtSearch->setText(searchText);
    list.Search(searchText);
    platform::showModal(list);
    return list.Chosen;
}

frmListDrugs::frmListDrugs(db::Connection& conn, const QString& locationID, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_conn(conn)
    , m_location(locationID)
    , m_rows(new db::RecordsetModel(this))
{
    setObjectName("frmListDrugs");
    setWindowTitle("List of Items");
    setFont(QFont("Segoe UI", 9));
    resize(platform::twipsToPixels(10500), platform::twipsToPixels(6000));

    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName("txtSearch");
    txtSearch->setPlaceholderText("Item code or the beginning of its name");
    auto* search = new QLabel("&Search", this);
    search->setBuddy(txtSearch);
    grdItems = new QTableView(this);
    grdItems->setObjectName("grdItems");
    grdItems->setModel(m_rows);
    grdItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdItems->setSelectionMode(QAbstractItemView::SingleSelection);
    grdItems->verticalHeader()->hide();
    grdItems->horizontalHeader()->setStretchLastSection(true);
    cmdSelect = new QPushButton("&Select", this);
    cmdSelect->setObjectName("cmdSelect");
    cmdClose = new QPushButton("&Close", this);
    cmdClose->setObjectName("cmdClose");
    cmdClose->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Location " + locationID, this));
    top->addSpacing(12);
    top->addWidget(search);
    top->addWidget(txtSearch, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cmdSelect);
    bottom->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grdItems, 1);
    layout->addLayout(bottom);

    connect(txtSearch, &QLineEdit::returnPressed, this, [this] {
        if (Search(txtSearch->text()))
            grdItems->setFocus();
    });
    connect(cmdSelect, &QPushButton::clicked, this, &frmListDrugs::select);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(grdItems, &QTableView::doubleClicked, this, &frmListDrugs::select);
}

bool frmListDrugs::Search(const QString& text)
{
    m_rows->setRecordset(db::Recordset());
    try {
        const db::Recordset rs = m_conn.query(
            "SELECT m.ItemID AS \"Code\", COALESCE(m.ItemName, '') AS \"Item Name\", COALESCE(m.ItemDesc, '') AS \"Description\", "
            "i.OnHand AS \"On Hand\", i.SellingPriceIn AS \"In-Patient Price\", i.SellingPriceOut AS \"Out-Patient Price\" "
            "FROM tbInvent i JOIN tbInvMaster m ON m.ItemID = i.ItemID "
            "WHERE i.LocationID = ? AND COALESCE(i.ItemStatus, 0) = 0 AND COALESCE(m.ItemStatus, 0) = 0 "
            "AND (UPPER(m.ItemID) LIKE ? ESCAPE '\\' OR UPPER(m.ItemName) LIKE ? ESCAPE '\\') "
            "ORDER BY m.ItemName, m.ItemID",
            {m_location, db::beginsWith(text), db::beginsWith(text)});
        m_rows->setRecordset(rs);
    } catch (...) {
        platform::msgBox(platform::currentError().description(), platform::BoxIcon::Exclamation);
    }
    const bool found = m_rows->rowCount() > 0;
    cmdSelect->setEnabled(found);
    if (found) {
        grdItems->resizeColumnsToContents();
        grdItems->setCurrentIndex(m_rows->index(0, 0));
    }
    return found;
}

void frmListDrugs::select()
{
    const QModelIndex at = grdItems->currentIndex();
    if (!at.isValid())
        return;
    Chosen = m_rows->recordset().at(at.row(), 0).toString();
    accept();
}

} // namespace Marquel
