#include "components/PickList.h"
#include "db/Connection.h"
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

namespace components {

// The rows shown; for a paged list, Qt's views ask for the next page as the clerk scrolls to the end.
class PagedRows : public db::RecordsetModel {
public:
    using RecordsetModel::RecordsetModel;
    std::function<void()> readMore;
    bool hasMore = false;
    bool canFetchMore(const QModelIndex& parent) const override { return !parent.isValid() && hasMore; }
    void fetchMore(const QModelIndex& parent) override
    {
        if (canFetchMore(parent) && readMore)
            readMore();
    }
};

PickList::PickList(const QString& title, const QString& searchHint, PagedFinder pages, QWidget* parent)
    : PickList(title, searchHint, Finder{}, parent)
{
    m_pages = std::move(pages);
    m_rows->readMore = [this] { readMore(); };
}

PickList::PickList(const QString& title, const QString& searchHint, Finder finder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_finder(std::move(finder))
    , m_rows(new PagedRows(this))
{
    setWindowTitle(title);
    setFont(QFont("Segoe UI", 9));
    resize(platform::twipsToPixels(10500), platform::twipsToPixels(6000));

    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName("txtSearch");
    txtSearch->setPlaceholderText(searchHint);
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

    m_top = new QHBoxLayout;
    m_top->addWidget(search);
    m_top->addWidget(txtSearch, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cmdSelect);
    bottom->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_top);
    layout->addWidget(grdItems, 1);
    layout->addLayout(bottom);

    // Enter in the search lists what it finds for the clerk to see; a row is taken from the list.
    connect(txtSearch, &QLineEdit::returnPressed, this, [this] {
        if (!Search(txtSearch->text()))
            return;
        grdItems->setFocus();
        if (!m_takesWholeCode)
            return;
        // The row of exactly the code typed, whatever other codes begin with it. Codes are
        // texts: compared trimmed and blind to case, as the server compares them.
        const QString typed = txtSearch->text().trimmed();
        int whole = -1;
        for (int r = 0; r < m_rows->rowCount(); ++r)
            if (m_rows->recordset().at(r, 0).toString().trimmed().compare(typed, Qt::CaseInsensitive) == 0) {
                if (whole >= 0)
                    return;
                whole = r;
            }
        if (whole >= 0) {
            grdItems->setCurrentIndex(m_rows->index(whole, 0));
            select();
        }
    });
    connect(cmdSelect, &QPushButton::clicked, this, &PickList::select);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(grdItems, &QTableView::doubleClicked, this, &PickList::select);
    grdItems->installEventFilter(this);
}

bool PickList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdItems && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            select();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PickList::setMoneyColumns(const QStringList& fields) { m_rows->setMoneyFields(fields); }
void PickList::setDateColumns(const QStringList& fields) { m_rows->setDateFields(fields); }
void PickList::setFigureColumns(const QStringList& fields) { m_rows->setFigureFields(fields); }

bool PickList::Search(const QString& text) { return search(text, false); }

bool PickList::load(const QString& text) { return search(text, true); }

bool PickList::search(const QString& text, bool outageLetOut)
{
    m_rows->hasMore = false;
    m_reader = {};
    m_rows->setRecordset(db::Recordset());
    try {
        if (m_pages) {
            PageReader reader = m_pages(text.trimmed(), m_pageRows);
            const db::Recordset first = reader();
            m_reader = std::move(reader);
            m_rows->hasMore = !first.isEmpty();
            m_rows->setRecordset(first);
        } else {
            m_rows->setRecordset(m_finder(text.trimmed()));
        }
    } catch (...) {
        m_rows->hasMore = false;
        tellFailure(outageLetOut);
    }
    const bool found = m_rows->rowCount() > 0;
    cmdSelect->setEnabled(found);
    if (found) {
        grdItems->resizeColumnsToContents();
        grdItems->setCurrentIndex(m_rows->index(0, 0));
    }
    return found;
}

void PickList::readMore()
{
    // A page that failed is not asked for again until the next search.
    m_rows->hasMore = false;
    try {
        const db::Recordset page = m_reader();
        m_rows->hasMore = !page.isEmpty();
        m_rows->appendRows(page);
    } catch (...) {
        m_rows->hasMore = false;
        tellFailure(false);
    }
}

void PickList::tellFailure(bool outageLetOut)
{
    const platform::AppError e = platform::currentError();
    if (outageLetOut && platform::isOutsideFailure(e))
        throw;
    // The server away is told in the desk's words, as an outage met while reading.
    if (!platform::tellOutsideFailure(e))
        platform::msgBox(e.description(), platform::BoxIcon::Exclamation);
}

void PickList::select()
{
    const QModelIndex at = grdItems->currentIndex();
    if (!at.isValid())
        return;
    Chosen = m_rows->recordset().at(at.row(), 0).toString();
    accept();
}

KeysetPart mergedPart(const QStringList& reads, const QString& order, const QString& after,
                      std::function<QVariantList(const QVector<QVariant>& row)> keyOf, KeysetStretch stretch)
{
    QStringList capped;
    for (qsizetype r = 0; r < reads.size(); ++r)
        capped << QStringLiteral("SELECT * FROM (%1) r%2").arg(reads.at(r), QString::number(r)); // one pass: the read keeps its own "%1"
    return {"SELECT * FROM (" + capped.join(" UNION ") + ") u ORDER BY " + order + " LIMIT ?", after, std::move(keyOf),
            int(reads.size()), std::move(stretch)};
}

KeysetStretch nameStretch(const QVariantList& range)
{
    // As the lists order the names, and as their index holds them.
    const QString columns = QStringLiteral("m.LastName, COALESCE(m.FirstName, '') COLLATE CI");
    const QString from = "FROM PATIENT_DATA.tbMaster m WHERE m.LastName >= " + QString(range.isEmpty() ? "''" : "?") + "%1 ORDER BY "
        + columns + " LIMIT 1";
    // The row found, and whether its last name is the stretch's first row's in the index's order.
    const QString found = "SELECT s.*, CASE WHEN s.LastName >= f.LastName AND s.LastName <= f.LastName THEN 1 ELSE 0 END "
                          "FROM (SELECT " + columns + " " + from + " OFFSET ?) s, (SELECT m.LastName " + from + ") f";
    if (range.isEmpty())
        return {{"m.LastName", "COALESCE(m.FirstName, '') COLLATE CI"}, found, {}, {}, {0, 2}};
    // The names are walked from the range's start without its end, and the end is tested on the
    // row found: a server without figures of the table guesses a closed range holds a few names,
    // and would read every name of it and sort them rather than walk the index.
    return {{"m.LastName", "COALESCE(m.FirstName, '') COLLATE CI"}, found + " WHERE s.LastName < ?", {range.value(0)},
            {range.value(1)}, {0, 2}};
}

namespace {

// Where a part's reading stands: the key of the last row given, and where its next stretch starts.
struct KeysetPlace {
    QVariantList last;
    // The stretch's start: the columns' values it starts at, or after where the last stretch
    // ended with fewer rows than asked; none where the reading of its part starts.
    QVariantList from;
    bool fromExcluded = false;
    // Rows of the columns' index a stretch holds: a page's at first, more while stretches come back short.
    int values = 0;
};

// The stretch's columns against as many values: "(a, b) <= (?, ?)".
QString compared(const QStringList& columns, const char* op)
{
    return "(" + columns.join(", ") + ") " + op + " (" + QStringList(columns.size(), QStringLiteral("?")).join(", ") + ")";
}

// The end of a part's next stretch: the columns' values that many rows on from its start; none
// when fewer are left, and the read then runs to its part's end. `sameFirst`: the end's first
// column holds the stretch's first row's value.
QVariantList stretchEnd(db::Connection& conn, const KeysetStretch& stretch, const KeysetPlace& at, bool& sameFirst)
{
    QVariantList startValues = stretch.values;
    QString start;
    if (!at.from.isEmpty()) {
        start = " AND " + compared(stretch.columns, at.fromExcluded ? ">" : ">=");
        startValues << at.from;
    }
    const QVariantList values = startValues + QVariantList{at.values - 1} + startValues + stretch.valuesAfter;
    const db::Recordset rs = conn.queryPlannedForValues(stretch.sql.arg(start), values);
    QVariantList end;
    for (int c = 0; !rs.isEmpty() && c < stretch.columns.size(); ++c)
        end << rs.at(0, c);
    sameFirst = !rs.isEmpty() && rs.at(0, int(stretch.columns.size())).toInt() == 1;
    return end;
}

} // namespace

PickList::PageReader keysetPages(db::Connection& conn, QList<KeysetPart> parts, QVariantList filter, int pageRows)
{
    return [&conn, parts = std::move(parts), filter = std::move(filter), pageRows, at = qsizetype(0),
            place = KeysetPlace()]() mutable {
        db::Recordset page;
        while (at < parts.size() && page.recordCount() < pageRows) {
            const KeysetPart& part = parts.at(at);
            const int wanted = pageRows - page.recordCount();
            // SQLite walks the stretch columns' index in the list's order and stops at the page's
            // end of itself; the server sorts what its read holds, and is given stretches.
            const bool hasStretch = !part.stretch.columns.isEmpty();
            QVariantList end;
            bool sameFirst = false;
            if (hasStretch && conn.isServer()) {
                place.values = std::max(place.values, wanted);
                end = stretchEnd(conn, part.stretch, place, sameFirst);
            }
            QVariantList values;
            for (int r = 0; r < part.reads; ++r)
                values += filter + place.last + end + QVariantList{wanted};
            if (part.reads > 1)
                values << wanted;
            const QString after = place.last.isEmpty() ? QString() : part.after;
            QString closed;
            if (sameFirst) {
                // A stretch inside one value of its first column (a name thousands hold) is closed by
                // that value and the next column's end: the server's index walk stops at that end,
                // which a comparison of both columns at once does not stop it at.
                const QStringList& c = part.stretch.columns;
                closed = " AND " + c.at(0) + " OPERATOR(dalvo_text.=) ? AND " + c.at(1) + " <= ?";
            } else if (!end.isEmpty()) {
                closed = " AND " + compared(part.stretch.columns, "<=");
            }
            const QString sql = hasStretch ? part.sql.arg(after, closed) : part.sql.arg(after);
            // Planned for the values each time: how few rows the range and the stretch hold decides the plan.
            const db::Recordset rows = conn.queryPlannedForValues(sql, values);
            if (page.fieldCount() == 0)
                page = rows;
            else
                for (int r = 0; r < rows.recordCount(); ++r)
                    page.addRow(rows.row(r));
            if (rows.recordCount() >= wanted) {
                // A page ends inside the stretch: the next starts at its last row's values.
                place.last = part.keyOf(rows.row(rows.recordCount() - 1));
                place.from.clear();
                for (const int k : part.stretch.keyAt)
                    place.from << place.last.value(k);
                place.fromExcluded = false;
                place.values = 0;
            } else if (!end.isEmpty()) {
                // Every row of the stretch was given: the next stretch starts after it, longer.
                if (!rows.isEmpty())
                    place.last = part.keyOf(rows.row(rows.recordCount() - 1));
                place.from = end;
                place.fromExcluded = true;
                place.values = std::min(place.values * 4, pageRows * 64);
            } else {
                ++at;
                place = {};
            }
        }
        return page;
    };
}

QString pick(PickList& list, const QString& text)
{
    list.txtSearch->setText(text.trimmed());
    list.load(text);
    platform::showModal(list);
    return list.Chosen;
}

} // namespace components
