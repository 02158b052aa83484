#pragma once
#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <utility>

namespace db {

// A client-side result set: all rows fetched, a current position, fields by name
// (case-insensitive, as the server compares them).
class Recordset {
public:
    Recordset() = default;
    Recordset(QStringList fields, QVector<QVector<QVariant>> rows);

    const QStringList& fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    int recordCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // Index of a field by name, -1 when there is none.
    int fieldIndex(const QString& name) const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }

    // Position.
    bool eof() const { return m_pos >= m_rows.size() || m_rows.isEmpty(); }
    bool bof() const { return m_pos < 0 || m_rows.isEmpty(); }
    void moveFirst() { m_pos = 0; }
    void moveNext() { ++m_pos; }
    void movePrevious() { --m_pos; }
    void moveLast() { m_pos = int(m_rows.size()) - 1; }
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
    QVariant at(int row, int col) const { return m_rows.at(row).at(col); }
    const QVector<QVector<QVariant>>& rows() const { return m_rows; }
    // The rows moved out, the record set left empty: for a pass that changes them in place.
    QVector<QVector<QVariant>> takeRows()
    {
        m_pos = 0;
        return std::exchange(m_rows, {});
    }

    // Client-side edits (for recordsets a window edits before saving).
    void setValue(const QString& field, const QVariant& v);
    void addRow(const QVector<QVariant>& row) { m_rows.append(row); }
    void removeRow(int row) { m_rows.removeAt(row); }
    void sortBy(const QString& field, bool ascending = true);

private:
    QStringList m_fields;
    QVector<QVector<QVariant>> m_rows;
    int m_pos = 0;
};

// A read-only table model over a recordset, for grids bound to one.
class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordsetModel(QObject* parent = nullptr);
    void setRecordset(const Recordset& rs);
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
