#pragma once
#include "db/Recordset.h"
#include <QDialog>
#include <algorithm>
#include <functional>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTableView;
namespace db { class Connection; class RecordsetModel; }

namespace components {

class PagedRows;

// The pickers' common list: a search box, the rows found for it and Select / Close. The
// chosen row's first column is the picker's answer. Enter in the search lists the rows found
// and moves to the list; Enter on the list, Select or a double-click takes the current row.
class PickList : public QDialog {
    Q_OBJECT
public:
    using Finder = std::function<db::Recordset(const QString& text)>;
    PickList(const QString& title, const QString& searchHint, Finder finder, QWidget* parent = nullptr);
    // A list of the hospital's years: for a text, the reader of its rows a page at a time in the
    // list's order, at most pageRows a page. Each call gives the rows after those given, none once
    // all were. The first page is shown; the rest come as the clerk scrolls to them.
    using PageReader = std::function<db::Recordset()>;
    using PagedFinder = std::function<PageReader(const QString& text, int pageRows)>;
    PickList(const QString& title, const QString& searchHint, PagedFinder pages, QWidget* parent = nullptr);

    QLineEdit* txtSearch;
    QTableView* grdItems;
    QPushButton* cmdSelect;
    QPushButton* cmdClose;

    // Lists the rows found for the text; false when none. A failure is told, and the list
    // stays open for another search.
    bool Search(const QString& text);
    // The first search, as the list loads: the same, but an outage is let out untold, so that
    // the lookup that opened the list stops there and tells it once, as any lookup does. A list
    // the server could not give is never read as one the clerk closed.
    bool load(const QString& text);
    // The first column of the row chosen with Select; empty when the list was closed.
    QString Chosen;
    // Columns of dates and times, shown as the desk shows them (MM/dd/yyyy HH:mm).
    void setDateColumns(const QStringList& fields);
    // Enter in the search takes the row at once when the text is that row's whole code, even
    // where other codes begin with it: a code typed or scanned whole needs no second Enter.
    void setTakesWholeCode(bool takes) { m_takesWholeCode = takes; }
    // Rows read a page, for a paged list (from its next search on).
    void setPageRows(int rows) { m_pageRows = std::max(1, rows); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The line above the list, for a picker's own caption.
    QHBoxLayout* topLine() const { return m_top; }
    // Columns of prices, shown with their two decimals.
    void setMoneyColumns(const QStringList& fields);
    // Columns of quantities, right-aligned as the prices are.
    void setFigureColumns(const QStringList& fields);

private:
    void select();
    bool search(const QString& text, bool outageLetOut);
    void readMore();
    // Tells what stopped a read in the desk's words; an outage is let out untold where asked.
    static void tellFailure(bool outageLetOut);

    Finder m_finder;
    PagedFinder m_pages;
    PageReader m_reader; // the current search's further pages
    int m_pageRows = 100;
    PagedRows* m_rows;
    QHBoxLayout* m_top;
    bool m_takesWholeCode = false;
};

// A part's stretches: the rows of so many values of the columns its order leads with, read at a
// time, on the server. A read of a range joined to another table is then closed at both ends and
// holds about a page's patients, so the server looks their rows up by key rather than hash the
// other table whole, and a page of a broad search costs a page in the tenth year as in the first.
// Where one value of the first column is held by thousands, the next column still closes it.
struct KeysetStretch {
    // The columns as its part's reads name them, in its index's order ("m.LastName"); none: its
    // part is read without stretches.
    QStringList columns;
    // The columns' values of the row that ends a stretch, and a last column of 1 where its first
    // column holds the stretch's first row's value. "%1" takes the condition on the stretch's
    // start: the statement's values are `values` and the start's, the offset's, `values` and the
    // start's again, then `valuesAfter`.
    QString sql;
    QVariantList values;
    QVariantList valuesAfter;
    // Where each column's value stands in the values keyOf gives for a row.
    QList<int> keyAt;
};

// A part of a paged list, read in its own total order by a statement whose "%1" (before its
// ORDER BY) takes the condition on the rows after the last one given, and that ends in "LIMIT ?".
struct KeysetPart {
    QString sql;
    // The condition on the rows after a key, its "?"s taking the values keyOf gives for that row.
    QString after;
    std::function<QVariantList(const QVector<QVariant>& row)> keyOf;
    // Reads in the statement, each taking the filter's, the key's and the page's size values.
    int reads = 1;
    // Read in stretches: each read then has a "%2" after its "%1" for the stretch's end, and
    // takes that end's values after the key's.
    KeysetStretch stretch = {};
};
// A part read as several capped reads, each of its own index in the list's order and each a
// page at most, "%1" and "LIMIT ?" in each; the page is taken from them in the order given (on
// the names of the reads' columns). A row two reads give is listed once.
KeysetPart mergedPart(const QStringList& reads, const QString& order, const QString& after,
                      std::function<QVariantList(const QVector<QVariant>& row)> keyOf, KeysetStretch stretch = {});
// Stretches of the patients' names (last name, then first name) through their index: over the
// last names' range [from, before) the values give, or over every name. The key's first and third
// values are the last and first name.
KeysetStretch nameStretch(const QVariantList& range = {});
// Reads each of `parts` in turn, a page at a time: the statements' values are the filter's,
// then the key's, then a stretch's end, then the page's size, for each of its reads; a merged
// statement's page size last.
PickList::PageReader keysetPages(db::Connection& conn, QList<KeysetPart> parts, QVariantList filter, int pageRows);

// Shows the list searched from the text and returns the code chosen, empty when closed. An
// outage met as the list loads is raised: nothing is shown, and nothing was chosen.
QString pick(PickList& list, const QString& text);

} // namespace components
