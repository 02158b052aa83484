#pragma once
// The stock card window's rules without the window: its locations, the item header, the
// period, the movement list read page by page, the prints and the summary's totals.
#include "db/Recordset.h"
#include "db/StockCardList.h"
#include <QAbstractTableModel>
#include <QDate>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>

namespace lists {

// The four stock locations the window offers, by name.
db::Recordset stockCardLocations();
// The location of that id, whatever its kind; none when there is no such row.
std::optional<QString> locationName(const QString& locationId);
// True and the id when a location of exactly that name exists.
bool ValidateLocation(const QString& name, QString& locationId);

// The item header of an item at a location; activeOnly asks that the item be active in the
// master and at the location (the code box's look-up), else any stocked item (the list's).
struct StockHeader {
    QString itemId, prodName, onHand, packing, averageCost, lastInventoryCount, listCost;
};
std::optional<StockHeader> stockHeader(const QString& locationId, const QString& itemCode, bool activeOnly);

// Dates handed to the procedures and reports: always mm/dd/yyyy.
QString mdy(const QDate& d);

// The movement list as the grid shows it: its rows read a page at a time as the grid scrolls.
class StockCardModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit StockCardModel(QObject* parent = nullptr);
    // Starts a new list; false (and an empty grid) when the period has no movement.
    bool list(const db::StockCardPeriod& period);
    void clear();
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // The text of a cell (empty beyond the rows read).
    QString text(int row, int column) const;

    static constexpr int kPage = 200;
    // The headings, trailing blanks as the list shows them.
    static const QStringList& headings();

private:
    std::unique_ptr<db::StockCardPages> m_pages;
    QVector<QVector<QVariant>> m_rows;
};

// Opens a report file into CurrentReport, points its tables at Inventory and fills its
// parameter fields in their order with the values (fields beyond the values keep theirs).
void PrepareReport(const QString& path, const QVariantList& values);

// The summary window's 28 report values turned as the printed summary wants them: a figure
// becomes a whole number (an empty text when it rounds to nothing); the item code (value 2)
// stays the text it is.
QVariantList summaryReportValues(const QStringList& values);

} // namespace lists
