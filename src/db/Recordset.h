#pragma once
#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <utility>

namespace db {

class RecordsetTable;

// A client-side result set: all rows fetched, a current position, fields by name
// (case-insensitive, as the server compares them). The values are held column by column in
// their type (a whole number or a real in place, a text once in UTF-8, shared with the row
// above), not boxed one by one: a month of report lines is read into a few bytes a value.
// Copies share the values until one of them is changed.
class Recordset {
public:
    Recordset();
    explicit Recordset(QStringList fields);
    Recordset(QStringList fields, const QVector<QVector<QVariant>>& rows);

    const QStringList& fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    // Index of a field by name, -1 when there is none.
    int fieldIndex(const QString& name) const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }

    // Position.
    bool eof() const { return m_pos >= recordCount() || isEmpty(); }
    bool bof() const { return m_pos < 0 || isEmpty(); }
    void moveFirst() { m_pos = 0; }
    void moveNext() { ++m_pos; }
    void movePrevious() { --m_pos; }
    void moveLast() { m_pos = recordCount() - 1; }
    int position() const { return m_pos; }
    void setPosition(int p) { m_pos = p; }

    // Values of the current row; a missing field throws the server's "Item cannot be found" error.
    QVariant value(const QString& field) const;
    QVariant value(int index) const;
    QString text(const QString& field) const;    // null gives ""
    double number(const QString& field) const;   // null gives 0
    bool boolean(const QString& field) const;    // null gives false
    bool isNull(const QString& field) const;
    // Values of any row.
    QVariant at(int row, const QString& field) const;
    QVariant at(int row, int col) const;
    // One row, or all of them, as values: for short lists.
    QVector<QVariant> row(int row) const;
    QVector<QVector<QVariant>> rows() const;

    // Client-side edits (for recordsets a window edits before saving).
    void setValue(const QString& field, const QVariant& v);
    // A value of any row changed in place.
    void set(int row, int col, const QVariant& v);
    void addRow(const QVector<QVariant>& row);
    void removeRow(int row);
    void sortBy(const QString& field, bool ascending = true);
    // A further field, null in every row.
    void addField(const QString& name);

    // For readers filling the record set row by row: each field's value in turn, then endRow().
    void append(int col, const QVariant& v);
    void appendText(int col, const char* utf8, qsizetype size);
    void appendWhole(int col, qint64 v);   // read back as a 64-bit integer
    void appendReal(int col, double v);
    void appendNull(int col, int metaType); // read back as a null of that type (0: no type)
    void endRow();
    // Once read: the room kept for more rows let go.
    void squeeze();

private:
    RecordsetTable& table(); // the values, unshared first
    QStringList m_fields;
    std::shared_ptr<RecordsetTable> m_table;
    int m_pos = 0;
};

// A read-only table model over a recordset, for grids bound to one.
class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordsetModel(QObject* parent = nullptr);
    void setRecordset(const Recordset& rs);
    // Rows read later (a long list's next page), added at the end in their order.
    void appendRows(const Recordset& rs);
    const Recordset& recordset() const { return m_rs; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    void setHeaders(const QStringList& headers);
    // Fields shown as money: a number keeps its two decimals ("4.50", not "4.5"), right-aligned.
    void setMoneyFields(const QStringList& fields) { m_money = fields; }
    // Fields holding a stored date and time, shown as the desk's lists show one.
    void setDateFields(const QStringList& fields) { m_dates = fields; }
    // Fields of other figures (quantities): shown as held, right-aligned.
    void setFigureFields(const QStringList& fields) { m_figures = fields; }

private:
    Recordset m_rs;
    QStringList m_headers;
    QStringList m_money;
    QStringList m_dates;
    QStringList m_figures;
};

// A value as the server's boolean rule reads it: zero false, any other number true,
// texts "true"/"false" as words.
bool toBool(const QVariant& v);

// Each row's stored date and time in the field, as the desk's lists show one; the record set
// is left on its first row.
Recordset withShownDates(Recordset rs, const QString& field);

} // namespace db
