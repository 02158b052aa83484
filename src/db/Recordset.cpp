/*
 * Holds query results as typed, packed columns under a cursor, and shows them in Qt views. Copies
 * of a Recordset share one table; a write goes through table(), which first separates a shared
 * one. Rows arrive whole through addRow, or cell by cell through the append calls, one for each
 * column, with endRow to count the row. Reading rebuilds a QVariant from the cell's tag and word.
 * RecordsetModel keeps its own Recordset and turns its cells into display text.
 */
#include "db/Recordset.h"
#include "db/DateText.h"
#include "db/StoredText.h"
#include "platform/AppError.h"
#include <QStringEncoder>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace db {

namespace {

// One column's values in their type. Each value has a tag and a 32-bit word: a whole number, a
// real of whole cents or a whole real that fits is the word itself; a wider number is an index
// into `wide`; a text is its place in `texts` (its UTF-8 bytes after their length); a null is
// the index of its type in `nullTypes`; anything else (bytes, dates, booleans) an index into
// `other`, kept as it came. A column whose values all have one tag keeps it once.
class Column {
public:
    qsizetype size() const { return m_size; }

    void reserve(qsizetype n) { m_words.reserve(size_t(n)); }

    void append(const QVariant& v) { push(cellOf(v, -1)); }
    // The bytes are taken as UTF-8 without passing through QString; an empty text stays an empty
    // string, not a null one.
    void appendText(const char* utf8, qsizetype size) { push({Text, textAt(utf8, size, false)}); }
    void appendWhole(qint64 v) { push(wholeCell(v, -1)); }
    void appendReal(double v) { push(realCell(v, -1)); }
    void appendNull(int metaType) { push({Null, nullPlace(metaType)}); }

    void set(qsizetype row, const QVariant& v)
    {
        // The new cell is worked out while the old tag still stands, since widePlace reads that
        // tag to see whether the row already owns a wide place.
        const Cell c = cellOf(v, row);
        // The first differing tag ends the one-tag form: the shared tag is written out for all
        // rows before this row's own replaces it.
        if (m_tags.empty() && c.tag != m_uniform)
            m_tags.assign(size_t(m_size), m_uniform);
        if (!m_tags.empty())
            m_tags[size_t(row)] = c.tag;
        m_words[size_t(row)] = c.word;
    }

    QVariant at(qsizetype row) const
    {
        const quint32 w = m_words[size_t(row)];
        switch (Tag(tagAt(row))) {
        case Null:
            return m_nullTypes[w] ? QVariant(QMetaType(m_nullTypes[w])) : QVariant();
        case Int:
            // The word goes back through qint32 to regain its sign: -1 is kept as 4294967295.
            return QVariant(int(qint32(w)));
        case Long:
            return QVariant(qlonglong(qint32(w)));
        case LongWide:
            return QVariant(qlonglong(m_wide[w]));
        case Cents:
            // This is the same division realCell tested before choosing Cents, so the double comes
            // back bit for bit: 1999 reads as 19.99.
            return QVariant(double(qint32(w)) / 100);
        case RealWhole:
            return QVariant(double(qint32(w)));
        case Real:
            return QVariant(std::bit_cast<double>(m_wide[w]));
        case Text: {
            const char* p = m_texts.data() + w;
            quint32 head = 0;
            // Texts lie end to end without alignment, so the length is copied out rather than read
            // through a quint32 pointer.
            std::memcpy(&head, p, sizeof head);
            if (head & 1u)
                return QVariant(QString());
            return QVariant(storedText(p + sizeof head, qsizetype(head >> 1)));
        }
        case Other:
            return m_other[w];
        }
        return {};
    }

    // The column with its rows in the given order.
    Column reordered(const std::vector<qsizetype>& order) const
    {
        // Rebuilding through at() and append() also drops texts, wide numbers and other values
        // that no row refers to after set() or remove().
        Column c;
        c.reserve(qsizetype(order.size()));
        for (qsizetype r : order)
            c.append(at(r));
        return c;
    }

    // Later rows move up by one. Their words point into the stores, not at rows, so they stay
    // right; the removed value's own bytes stay behind in its store.
    void remove(qsizetype row)
    {
        if (!m_tags.empty())
            m_tags.erase(m_tags.begin() + row);
        m_words.erase(m_words.begin() + row);
        --m_size;
    }

    // The room kept for more values let go.
    void squeeze()
    {
        // Stored places are offsets, not pointers, so they survive the move to smaller buffers.
        m_tags.shrink_to_fit();
        m_words.shrink_to_fit();
        m_wide.shrink_to_fit();
        m_texts.shrink_to_fit();
    }

private:
    // Int and Long stay apart, as do whole numbers and whole reals, so that a value comes back
    // with the type it went in with.
    enum Tag : quint8 { Null, Int, Long, LongWide, Cents, RealWhole, Real, Text, Other };
    struct Cell {
        quint8 tag;
        quint32 word;
    };

    quint8 tagAt(qsizetype row) const { return m_tags.empty() ? m_uniform : m_tags[size_t(row)]; }

    // Tags are settled before the word is added, while m_size still counts the earlier rows. Five
    // Long values followed by a null turn the empty m_tags into five Long tags and one Null.
    void push(Cell c)
    {
        if (!m_tags.empty()) {
            m_tags.push_back(c.tag);
        } else if (m_size == 0) {
            // An empty column takes its shared tag from its first value, also when earlier rows
            // have all been removed.
            m_uniform = c.tag;
        } else if (c.tag != m_uniform) {
            m_tags.reserve(m_words.capacity());
            m_tags.assign(size_t(m_size), m_uniform);
            m_tags.push_back(c.tag);
        }
        if (m_words.capacity() == 0)
            m_words.reserve(kFirstRoom);
        m_words.push_back(c.word);
        ++m_size;
    }

    // The cell of a value; `row` is the cell it replaces (-1: a new one), whose wide place it may take.
    Cell cellOf(const QVariant& v, qsizetype row)
    {
        if (v.isNull())
            return {Null, nullPlace(v.metaType().id())};
        switch (v.typeId()) {
        case QMetaType::QString: {
            // Reading the QString in place saves a copy; the cast is right because typeId() has
            // just named the type.
            const QString& s = *static_cast<const QString*>(v.constData());
            return {Text, textAt(s)};
        }
        case QMetaType::Double:
            return realCell(*static_cast<const double*>(v.constData()), row);
        case QMetaType::LongLong:
            return wholeCell(*static_cast<const qlonglong*>(v.constData()), row);
        case QMetaType::Int:
            return {Int, quint32(*static_cast<const int*>(v.constData()))};
        default:
            // A new entry is added even when an existing cell is being replaced; the old entry
            // stays until the column is rebuilt.
            m_other.append(v);
            return {Other, quint32(m_other.size() - 1)};
        }
    }

    Cell wholeCell(qint64 n, qsizetype row)
    {
        // 2147483647 still fits the word; 2147483648 goes to the wide store.
        if (n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max())
            return {Long, quint32(qint32(n))};
        return {LongWide, widePlace(quint64(n), row)};
    }

    Cell realCell(double d, qsizetype row)
    {
        // An amount in whole cents, a quantity, a zero discount fit the word, when they read
        // back the very same (-0.0 keeps its sign in the wide place).
        if (std::isfinite(d) && std::abs(d) < 2e7) {
            // Rounding is needed because 0.29 * 100 comes out just below 29. 29 / 100 gives back
            // exactly 0.29, so it is kept as Cents; 0.125 rounds to 13, reads back as 0.13 and is
            // refused.
            const qint32 cents = qint32(std::round(d * 100));
            if (std::bit_cast<quint64>(double(cents) / 100) == std::bit_cast<quint64>(d))
                return {Cents, quint32(cents)};
        }
        // Catches whole reals too large for Cents, such as 25000000.0. The range is tested before
        // the cast, which would be undefined outside it, and NaN fails the comparisons.
        if (d >= std::numeric_limits<qint32>::min() && d <= std::numeric_limits<qint32>::max() && d == double(qint32(d))
            && !(d == 0 && std::signbit(d)))
            return {RealWhole, quint32(qint32(d))};
        return {Real, widePlace(std::bit_cast<quint64>(d), row)};
    }

    // A cell's wide place is its own, so a wide value changed in place keeps it.
    quint32 widePlace(quint64 bits, qsizetype row)
    {
        // LongWide and Real share m_wide, so a cell may change from one to the other and keep its
        // place. Overwriting is possible because no two rows share a wide place, unlike texts.
        if (row >= 0 && (tagAt(row) == LongWide || tagAt(row) == Real)) {
            m_wide[m_words[size_t(row)]] = bits;
            return m_words[size_t(row)];
        }
        m_wide.push_back(bits);
        return quint32(m_wide.size() - 1);
    }

    quint32 nullPlace(int metaType)
    {
        // The scan runs over the distinct null types met so far, not over the rows.
        for (size_t i = 0; i < m_nullTypes.size(); ++i)
            if (m_nullTypes[i] == metaType)
                return quint32(i);
        m_nullTypes.push_back(metaType);
        return quint32(m_nullTypes.size() - 1);
    }

    quint32 textAt(const QString& s)
    {
        // Written in place after the texts, then let go again when the same text is there.
        const size_t start = m_texts.size();
        const qsizetype n = s.size();
        const char16_t* const from = reinterpret_cast<const char16_t*>(s.constData());
        qsizetype ascii = 0;
        // Pure ASCII has one byte for each character and can be copied without an encoder. A
        // single character from 0x80 up sends the whole text to the encoder.
        while (ascii < n && from[ascii] < 0x80)
            ++ascii;
        if (ascii == n) {
            m_texts.resize(start + sizeof(quint32) + size_t(n));
            char* const bytes = m_texts.data() + start + sizeof(quint32);
            for (qsizetype i = 0; i < n; ++i)
                bytes[i] = char(from[i]);
            return settle(start, n, s.isNull());
        }
        QStringEncoder toUtf8(QStringEncoder::Utf8);
        // requiredSpace is an upper bound, so the buffer may be too long here; settle cuts it to
        // the size really written.
        m_texts.resize(start + sizeof(quint32) + size_t(toUtf8.requiredSpace(n)));
        char* const bytes = m_texts.data() + start + sizeof(quint32);
        const qsizetype size = toUtf8.appendToBuffer(bytes, s) - bytes;
        return settle(start, size, s.isNull());
    }

    quint32 textAt(const char* utf8, qsizetype size, bool nullString)
    {
        const size_t start = m_texts.size();
        m_texts.resize(start + sizeof(quint32) + size_t(size));
        // An empty text may come with a null pointer, which memcpy must not be given.
        if (size > 0)
            std::memcpy(m_texts.data() + start + sizeof(quint32), utf8, size_t(size));
        return settle(start, size, nullString);
    }

    // The text just written at `start`: the one of the row above, or one met lately (a state, a
    // day, an item), when it is the same; kept otherwise.
    quint32 settle(size_t start, qsizetype size, bool nullString)
    {
        // The low bit marks a null QString, which in Qt 6 does not make the QVariant holding it
        // null. So "abc" has head 6, an empty string 0 and a null string 1.
        const quint32 head = (quint32(size) << 1) | (nullString ? 1u : 0u);
        std::memcpy(m_texts.data() + start, &head, sizeof head);
        const char* const bytes = m_texts.data() + start;
        const size_t length = sizeof head + size_t(size);
        // The head is compared along with the bytes, so texts of different size, or a null and an
        // empty string, never match. Reading `length` bytes from an earlier place stays inside the
        // buffer because the new text lies behind it.
        const auto same = [&](quint32 at) {
            return at != kNone && std::memcmp(m_texts.data() + at, bytes, length) == 0;
        };
        if (same(m_lastText)) {
            m_texts.resize(start);
            return m_lastText;
        }
        // A long column meets more texts again: it remembers more of them.
        if (m_recent.size() < kLongRecent && size_t(m_size) >= kLongRecent)
            m_recent.assign(kLongRecent, kNone);
        else if (m_recent.empty())
            m_recent.assign(kRecent, kNone);
        // The mask picks a slot only because both table sizes are powers of two. Texts that fall
        // on the same slot replace each other.
        const size_t slot = qHashBits(bytes, length) & (m_recent.size() - 1);
        if (same(m_recent[slot])) {
            m_texts.resize(start);
            return m_lastText = m_recent[slot];
        }
        // Places are 32-bit words, so a text that would end beyond their range cannot be kept.
        if (start > std::numeric_limits<quint32>::max() - length)
            throw std::length_error("a column's texts are over 4 GB");
        m_texts.resize(start + length);
        return m_lastText = m_recent[slot] = quint32(start);
    }

    // No stored text can begin here, since settle refuses one that would end past this value.
    static constexpr quint32 kNone = std::numeric_limits<quint32>::max();
    static constexpr size_t kRecent = 16;
    static constexpr size_t kLongRecent = 4096;
    static constexpr size_t kFirstRoom = 32;

    qsizetype m_size = 0;
    // Counts only while m_tags is empty; after that each row's own tag decides.
    quint8 m_uniform = Null;
    std::vector<quint8> m_tags; // empty while every value has the tag m_uniform
    std::vector<quint32> m_words;
    // Raw 64 bits of either a qint64 or a double; the cell's tag tells which.
    std::vector<quint64> m_wide;
    std::vector<char> m_texts;
    std::vector<int> m_nullTypes;
    QVector<QVariant> m_other;
    quint32 m_lastText = kNone;
    std::vector<quint32> m_recent; // hashed texts met lately; made with the first text not shared
};

} // namespace

class RecordsetTable {
public:
    explicit RecordsetTable(int fields) : columns(size_t(fields)) {}
    std::vector<Column> columns;
    // Kept apart from the columns' sizes: while a row is being appended cell by cell, some columns
    // are already one value longer.
    int rows = 0;
};

Recordset::Recordset() = default;

Recordset::Recordset(QStringList fields)
    : m_fields(std::move(fields))
    , m_table(std::make_shared<RecordsetTable>(int(m_fields.size())))
{
}

Recordset::Recordset(QStringList fields, const QVector<QVector<QVariant>>& rows)
    : Recordset(std::move(fields))
{
    for (Column& c : m_table->columns)
        c.reserve(rows.size());
    for (const QVector<QVariant>& r : rows)
        addRow(r);
}

int Recordset::recordCount() const { return m_table ? m_table->rows : 0; }

// Gives the table for writing. A missing one is made with a column for each field, and one shared
// with another Recordset is copied first, so the other never sees the change.
RecordsetTable& Recordset::table()
{
    if (!m_table)
        m_table = std::make_shared<RecordsetTable>(int(m_fields.size()));
    else if (m_table.use_count() > 1)
        m_table = std::make_shared<RecordsetTable>(*m_table);
    return *m_table;
}

// When names repeat, the first matching column wins. The result is -1 for an unknown name, which
// the callers here turn into error 3265.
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
    return at(m_pos, index);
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
    return at(row, i);
}

QVariant Recordset::at(int row, int col) const
{
    // Q_ASSERT is compiled out of release builds, so callers must keep the row and column in range
    // themselves.
    Q_ASSERT(m_table && row >= 0 && row < m_table->rows && col >= 0 && col < fieldCount());
    return m_table->columns[size_t(col)].at(row);
}

QVector<QVariant> Recordset::row(int row) const
{
    QVector<QVariant> out(fieldCount());
    for (int c = 0; c < fieldCount(); ++c)
        out[c] = at(row, c);
    return out;
}

QVector<QVector<QVariant>> Recordset::rows() const
{
    QVector<QVector<QVariant>> out;
    out.reserve(recordCount());
    for (int r = 0; r < recordCount(); ++r)
        out.append(row(r));
    return out;
}

void Recordset::setValue(const QString& field, const QVariant& v)
{
    const int i = fieldIndex(field);
    if (i < 0)
        throw itemNotFound(field);
    if (eof() || bof())
        throw platform::AppError(3021, "ADODB.Recordset",
                                 "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current record.");
    set(m_pos, i, v);
}

void Recordset::set(int row, int col, const QVariant& v)
{
    Q_ASSERT(row >= 0 && row < recordCount() && col >= 0 && col < fieldCount());
    table().columns[size_t(col)].set(row, v);
}

void Recordset::addRow(const QVector<QVariant>& row)
{
    RecordsetTable& t = table();
    // A short row is filled up with nulls and values beyond the last field are ignored, which
    // keeps all columns equally long.
    for (int c = 0; c < fieldCount(); ++c)
        t.columns[size_t(c)].append(c < row.size() ? row[c] : QVariant());
    ++t.rows;
}

// The cursor is left alone: when the current row is removed, its number then stands for the row
// that followed it.
void Recordset::removeRow(int row)
{
    RecordsetTable& t = table();
    for (Column& c : t.columns)
        c.remove(row);
    --t.rows;
}

void Recordset::addField(const QString& name)
{
    // The table is fetched before the name is added. With the name first, a table made here would
    // already have the new column, and the push below would add it twice.
    RecordsetTable& t = table();
    Column c;
    c.reserve(t.rows);
    // The new column must match the rows already there. Type 0 makes these cells read as invalid
    // QVariants.
    for (int r = 0; r < t.rows; ++r)
        c.appendNull(0);
    t.columns.push_back(std::move(c));
    m_fields.append(name);
}

// These calls fill a row column by column. Each column needs exactly one value before endRow, or
// its later values slide to other rows.
void Recordset::append(int col, const QVariant& v) { table().columns[size_t(col)].append(v); }
void Recordset::appendText(int col, const char* utf8, qsizetype size) { table().columns[size_t(col)].appendText(utf8, size); }
void Recordset::appendWhole(int col, qint64 v) { table().columns[size_t(col)].appendWhole(v); }
void Recordset::appendReal(int col, double v) { table().columns[size_t(col)].appendReal(v); }
void Recordset::appendNull(int col, int metaType) { table().columns[size_t(col)].appendNull(metaType); }
void Recordset::endRow() { ++table().rows; }

void Recordset::squeeze()
{
    // A shared table is left as it is; going through table() would copy it and use more memory
    // instead of less.
    if (m_table && m_table.use_count() == 1)
        for (Column& c : m_table->columns)
            c.squeeze();
}

// Sorts row numbers by a copy of the key column, then rebuilds every column in that order: keys
// 30, 10, 20 give the order 1, 2, 0.
void Recordset::sortBy(const QString& field, bool ascending)
{
    const int i = fieldIndex(field);
    if (i < 0)
        throw itemNotFound(field);
    QVector<QVariant> keys(recordCount());
    for (int r = 0; r < recordCount(); ++r)
        keys[r] = at(r, i);
    std::vector<qsizetype> order(static_cast<size_t>(recordCount()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const QPartialOrdering o = QVariant::compare(keys[a], keys[b]);
        // Descending asks for Greater instead of reversing the result, so rows with equal keys
        // keep their order both ways. Values that cannot be compared count as equal.
        return ascending ? o == QPartialOrdering::Less : o == QPartialOrdering::Greater;
    });
    RecordsetTable& t = table();
    for (Column& c : t.columns)
        c = c.reordered(order);
    // The row numbers now mean other rows, so the cursor returns to the first.
    m_pos = 0;
}

// Null and blank text are false, and numeric text goes by its value: "0.00" is false, "-1" is
// true. Other text, such as "yes", raises error 13.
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

void RecordsetModel::appendRows(const Recordset& rs)
{
    // An empty insertion would give beginInsertRows a last row before its first, which Qt does not
    // allow.
    if (rs.isEmpty())
        return;
    if (m_rs.fieldCount() == 0)
        return setRecordset(rs);
    const int first = m_rs.recordCount();
    // The range includes its last row: 5 rows added to 10 are announced as 10 to 14. Views must
    // hear of it before the rows change.
    beginInsertRows({}, first, first + rs.recordCount() - 1);
    // Cells are matched by column position, not by field name.
    for (int r = 0; r < rs.recordCount(); ++r)
        m_rs.addRow(rs.row(r));
    endInsertRows();
}

void RecordsetModel::setHeaders(const QStringList& headers)
{
    m_headers = headers;
    // With no columns yet, the maximum keeps the last section from becoming -1.
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
}

// A table has no child rows, so a valid parent has none; columnCount answers likewise.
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
        // When no shown form comes back, the value goes on to be displayed as it stands.
        const QString shown = shownDateTime(v);
        if (!shown.isEmpty())
            return shown;
    }
    bool number = false;
    // Numeric text converts too, so a money field holding "12.5" shows as 12.50; text that does
    // not convert is shown unchanged.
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
    // Set headers take precedence, and columns past them fall back to field names: with two
    // headers over three fields, the third shows its own name.
    if (section < m_headers.size())
        return m_headers[section];
    return section < m_rs.fieldCount() ? m_rs.fields()[section] : QVariant();
}

// The recordset comes by value, so the first setValue separates it from the caller's, which keeps
// its raw dates. The cursor ends on the first row, ready for reading.
Recordset withShownDates(Recordset rs, const QString& field)
{
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        rs.setValue(field, shownDateTime(rs.value(field)));
    rs.moveFirst();
    return rs;
}

} // namespace db
