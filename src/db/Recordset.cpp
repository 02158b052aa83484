#include "db/Recordset.h"
#include "db/DateText.h"
#include "platform/AppError.h"
#include <algorithm>

namespace db {

Recordset::Recordset(QStringList fields, QVector<QVector<QVariant>> rows)
    : m_fields(std::move(fields))
    , m_rows(std::move(rows))
{
}

int Recordset::fieldIndex(const QString& name) const
{
    // Names of another length never match (letters fold one to one), and most callers spell
    // the name as the statement does: both are settled without folding.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].size() == name.size() && (m_fields[i] == name || m_fields[i].compare(name, Qt::CaseInsensitive) == 0))
            return i;
    return -1;
}

static platform::AppError itemNotFound(const QString& name)
{
    return platform::AppError(3265, "ADODB.Recordset",
                              "Item cannot be found in the collection corresponding to the requested name or ordinal. (" + name + ")");
}

QVariant Recordset::value(const QString& field) const
{
    const int i = fieldIndex(field);
    if (i < 0)
        throw itemNotFound(field);
    return value(i);
}

QVariant Recordset::value(int index) const
{
    if (eof() || bof())
        throw platform::AppError(3021, "ADODB.Recordset",
                                 "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current record.");
    if (index < 0 || index >= m_fields.size())
        throw itemNotFound(QString::number(index));
    return m_rows.at(m_pos).at(index);
}

QString Recordset::text(const QString& field) const
{
    const QVariant v = value(field);
    return v.isNull() ? QString() : v.toString();
}

double Recordset::number(const QString& field) const
{
    const QVariant v = value(field);
    return v.isNull() ? 0.0 : v.toDouble();
}

bool Recordset::boolean(const QString& field) const { return toBool(value(field)); }
bool Recordset::isNull(const QString& field) const { return value(field).isNull(); }

QVariant Recordset::at(int row, const QString& field) const
{
    const int i = fieldIndex(field);
    if (i < 0)
        throw itemNotFound(field);
    return m_rows.at(row).at(i);
}

void Recordset::setValue(const QString& field, const QVariant& v)
{
    const int i = fieldIndex(field);
    if (i < 0)
        throw itemNotFound(field);
    m_rows[m_pos][i] = v;
}

void Recordset::sortBy(const QString& field, bool ascending)
{
    const int i = fieldIndex(field);
    if (i < 0)
        throw itemNotFound(field);
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const auto& a, const auto& b) {
        const int c = QVariant::compare(a[i], b[i]) == QPartialOrdering::Less ? -1
                      : QVariant::compare(a[i], b[i]) == QPartialOrdering::Greater ? 1 : 0;
        return ascending ? c < 0 : c > 0;
    });
    m_pos = 0;
}

bool toBool(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.compare("true", Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare("false", Qt::CaseInsensitive) == 0 || s.isEmpty())
            return false;
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (!ok)
            throw platform::AppError(13, "prjDalvoRuzoderodu", "Type mismatch");
        return d != 0.0;
    }
    return v.toDouble() != 0.0;
}

RecordsetModel::RecordsetModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void RecordsetModel::setRecordset(const Recordset& rs)
{
    beginResetModel();
    m_rs = rs;
    endResetModel();
}

void RecordsetModel::setHeaders(const QStringList& headers)
{
    m_headers = headers;
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
}

int RecordsetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rs.recordCount(); }
int RecordsetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rs.fieldCount(); }

QVariant RecordsetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const QString field = m_rs.fields().value(index.column());
    if (role == Qt::TextAlignmentRole
        && (m_money.contains(field, Qt::CaseInsensitive) || m_figures.contains(field, Qt::CaseInsensitive)))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const QVariant v = m_rs.at(index.row(), index.column());
    if (v.isNull())
        return QString();
    if (m_dates.contains(field, Qt::CaseInsensitive)) {
        const QString shown = shownDateTime(v);
        if (!shown.isEmpty())
            return shown;
    }
    bool number = false;
    const double value = v.toDouble(&number);
    if (number && m_money.contains(field, Qt::CaseInsensitive))
        return QString::number(value, 'f', 2);
    return v;
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (o == Qt::Vertical)
        return section + 1;
    if (section < m_headers.size())
        return m_headers[section];
    return section < m_rs.fieldCount() ? m_rs.fields()[section] : QVariant();
}

Recordset withShownDates(Recordset rs, const QString& field)
{
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        rs.setValue(field, shownDateTime(rs.value(field)));
    rs.moveFirst();
    return rs;
}

} // namespace db
