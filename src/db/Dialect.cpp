/*
 * Rewrites SQLite text for PostgreSQL by pattern and gives folded names their spelling back. Both
 * translators send their replacements through mapOutsideLiterals(); toPostgresDdl() first cuts the
 * script into statements, because a table may need an index or a trigger added right after it.
 * NameCase reads names with scanNames(), from schema files and statements alike, and must learn
 * the schema before spell() can draw on it; until then it has just the statement's own words. The
 * statement cache is shared behind a mutex, whereas NameCase does no locking itself.
 */
#include "db/Dialect.h"
#include <QMutex>
#include <QRegularExpression>

namespace db::dialect {
namespace {
using RX = QRegularExpression;
constexpr auto CI = QRegularExpression::CaseInsensitiveOption;

bool isWordStart(QChar c) { return c.isLetter() || c == '_'; }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == '_'; }

// Calls f on each piece of a statement outside string literals and comments; literals are
// copied unchanged. Returns the joined result.
template <typename F> QString mapOutsideLiterals(const QString& sql, F f)
{
    // Text gathers in `plain` until a literal or comment starts, and f gets that piece alone, so
    // no pattern can match across a literal.
    QString out;
    QString plain;
    int i = 0;
    const int n = int(sql.size());
    while (i < n) {
        const QChar c = sql[i];
        if (c == '\'' || (c == '-' && i + 1 < n && sql[i + 1] == '-')) {
            out += f(plain);
            plain.clear();
            int j = i + 1;
            if (c == '\'') {
                while (j < n) {
                    // A doubled quote is an escaped one and stays inside: 'it''s' is copied as one
                    // literal. A literal that is not closed runs to the end of the text.
                    if (sql[j] == '\'' && j + 1 < n && sql[j + 1] == '\'')
                        j += 2;
                    else if (sql[j] == '\'') {
                        ++j;
                        break;
                    } else
                        ++j;
                }
            } else {
                while (j < n && sql[j] != '\n')
                    ++j;
            }
            out += sql.mid(i, j - i);
            i = j;
        } else {
            plain += c;
            ++i;
        }
    }
    return out + f(plain);
}

// Top-level statements of a script (split at ";" outside literals).
QStringList statements(const QString& script)
{
    QStringList parts;
    QString cur;
    bool inLiteral = false;
    bool inComment = false;
    for (int i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        // Quotes and semicolons do not count inside a comment; an apostrophe there would otherwise
        // open a literal and hide the next split.
        if (inComment) {
            if (c == '\n')
                inComment = false;
            cur += c;
            continue;
        }
        if (!inLiteral && c == '-' && i + 1 < script.size() && script[i + 1] == '-')
            inComment = true;
        // A doubled quote flips the flag twice and leaves it as it was, so it needs no case of its
        // own.
        if (c == '\'')
            inLiteral = !inLiteral;
        if (c == ';' && !inLiteral) {
            parts << cur;
            cur.clear();
        } else
            cur += c;
    }
    // Text after the last semicolon is a statement too, unless it is blank. The separating
    // semicolons are not kept; toPostgresDdl() puts them back when it joins.
    if (!cur.trimmed().isEmpty())
        parts << cur;
    return parts;
}

// The names of a statement, in order, with the select list (or RETURNING list) apart.
struct Names {
    QStringList all;
    QStringList selectList;
};

Names scanNames(const QString& sql)
{
    Names names;
    // Only words at depth 0 open or close the select list: in "SELECT (SELECT Max(A) FROM t) AS B
    // FROM u" the second FROM ends it. Once it has ended, a further SELECT, as after UNION, is an
    // ordinary word.
    int depth = 0;
    bool inSelect = false;
    bool selectDone = false;
    const int n = int(sql.size());
    for (int i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n')
                ++i;
        } else if (c == '\'') {
            ++i;
            // The literal ends at a quote with no second quote behind it; a doubled one is stepped
            // over as a pair.
            while (i < n && !(sql[i] == '\'' && (i + 1 >= n || sql[i + 1] != '\'')))
                i += sql[i] == '\'' ? 2 : 1;
            ++i;
        } else if (c == '"' || c == '[') {
            const QChar close = c == '"' ? QChar('"') : QChar(']');
            // A quoted name is kept without its marks; one that is not closed takes the rest of
            // the text.
            const int end = int(sql.indexOf(close, i + 1));
            const QString name = sql.mid(i + 1, (end < 0 ? n : end) - i - 1);
            names.all << name;
            if (inSelect)
                names.selectList << name;
            i = end < 0 ? n : end + 1;
        } else if (isWordStart(c)) {
            int j = i;
            while (j < n && isWordChar(sql[j]))
                ++j;
            const QString word = sql.mid(i, j - i);
            const QString upper = word.toUpper();
            if (depth == 0 && !selectDone && (upper == "SELECT" || upper == "RETURNING"))
                inSelect = true;
            else if (depth == 0 && inSelect && (upper == "FROM" || upper == "UNION")) {
                inSelect = false;
                selectDone = true;
            } else {
                // Keywords such as WHERE and AS are collected too, so an entry is not necessarily
                // a table or column.
                names.all << word;
                if (inSelect)
                    names.selectList << word;
            }
            i = j;
        } else {
            if (c == '(')
                ++depth;
            else if (c == ')')
                --depth;
            ++i;
        }
    }
    return names;
}

bool isConstraintWord(const QString& w)
{
    static const QStringList words{"PRIMARY", "UNIQUE", "CONSTRAINT", "FOREIGN", "CHECK"};
    return words.contains(w.toUpper());
}
}

QStringList identifiers(const QString& text) { return scanNames(text).all; }

QString toPostgresDdl(const QString& sqliteDdl)
{
    static const RX identity(R"(\bINTEGER\s+PRIMARY\s+KEY(\s+AUTOINCREMENT)?\b)", CI);
    static const RX ciText(R"(\bTEXT\s+COLLATE\s+(CI|NOCASE)\b)", CI);
    static const RX real(R"(\bREAL\b)", CI);
    static const RX collate(R"(\s+COLLATE\s+(CI|NOCASE)\b)", CI);
    static const RX index(R"(\bCREATE\s+(UNIQUE\s+)?INDEX\s+(IF\s+NOT\s+EXISTS\s+)?(\w+)\.(\w+)\s+ON\s+(\w+))", CI);
    static const RX createTable(R"(\bCREATE\s+TABLE\s+(IF\s+NOT\s+EXISTS\s+)?([\w.]+))", CI);
    static const RX identityColumn(R"(\bINTEGER\s+GENERATED\b)", CI);

    static const RX createIndex(R"(^\s*(?:--[^\n]*\n\s*)*CREATE\s+(UNIQUE\s+)?INDEX\b)", CI);
    static const RX ruleColumn(R"(\b(\w+)\s+COLLATE\s+(CI|NOCASE)\b)", CI);

    QStringList out;
    for (const QString& stmt : statements(sqliteDdl)) {
        // Decided on the whole statement, because the lambda may get a piece from behind a
        // literal, where CREATE INDEX no longer shows.
        const bool isIndex = createIndex.match(stmt).hasMatch();
        QString s = mapOutsideLiterals(stmt, [isIndex](QString p) {
            // An index column written with the text rule serves = under that rule, which on
            // the server is blind to trailing blanks: the index keeps the key the rule compares.
            if (isIndex)
                p.replace(ruleColumn, "dalvo.blank_key(\\1)");
            p.replace(identity, "INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
            // This must come before the general COLLATE rule: with the clause already dropped, the
            // column would stay plain TEXT and compare by case. The index rule above comes first
            // for the same reason.
            p.replace(ciText, "citext");
            p.replace(real, "double precision");
            p.replace(collate, QString());
            // "CREATE INDEX Build_File.ixA ON tbA" becomes "CREATE INDEX ixA ON Build_File.tbA".
            p.replace(index, R"(CREATE \1INDEX \2\4 ON \3.\5)");
            return p;
        });
        out << s;
        // An identity column also takes numbers given explicitly (as SQLite's rowid does):
        // its sequence is moved past them after each insert.
        const auto table = createTable.match(s);
        // Looks for the wording the identity replacement has just written, so it has to search s,
        // not stmt. The key patterns below likewise need the citext already in place.
        const bool identityTable = identityColumn.match(s).hasMatch();
        // A text key is also unique blind to trailing blanks, as the text rule compares it.
        static const RX inlineKey(R"((\w+)\s+citext\s+PRIMARY\s+KEY)", CI);
        static const RX tableKey(R"(PRIMARY\s+KEY\s*\(([^)]*)\))", CI);
        if (table.hasMatch()) {
            QStringList keys;
            if (const auto k = inlineKey.match(s); k.hasMatch())
                keys << k.captured(1);
            else if (const auto k = tableKey.match(s); k.hasMatch())
                for (const QString& col : k.captured(1).split(','))
                    if (s.contains(RX("\\b" + col.trimmed() + "\\s+citext\\b", CI)))
                        keys << col.trimmed();
            if (!keys.isEmpty()) {
                QStringList parts;
                for (const QString& k : keys)
                    parts << "dalvo.blank_key(" + k + ")";
                const QString t = table.captured(2);
                // The index is named after the table without its schema, while ON keeps the
                // schema: Build_File.tbA gets tbA_blank_key.
                out << "\nCREATE UNIQUE INDEX " + t.section('.', -1) + "_blank_key ON " + t + " (" + parts.join(", ") + ")";
            }
        }
        if (table.hasMatch() && identityTable) {
            // The function finds the table's identity column itself.
            const QString t = table.captured(2);
            out << "\nCREATE TRIGGER " + t.section('.', -1) + "_identity AFTER INSERT ON " + t +
                       " FOR EACH STATEMENT EXECUTE FUNCTION dalvo.dalvo_sync_identity()";
        }
    }
    return out.join(";") + ";";
}

QString toPostgresStatement(const QString& sql)
{
    static QMutex mutex;
    static QHash<QString, QString> cache;
    // Held until the return, since `it` points into the cache and another thread's insert or clear
    // would invalidate it.
    QMutexLocker lock(&mutex);
    auto it = cache.constFind(sql);
    if (it != cache.constEnd())
        return *it;
    static const RX collate(R"(\s+COLLATE\s+(CI|NOCASE)\b)", CI);
    static const RX bracket(R"(\[(\w+)\])");
    static const RX like(R"(\bLIKE\b)", CI);
    QString out = mapOutsideLiterals(sql, [](QString p) {
        p.replace(collate, QString());
        // LIKE ignores case on SQLite whatever the operands are; ILIKE does so on PostgreSQL
        // also for computed text that is not citext.
        p.replace(like, "ILIKE");
        p.replace(bracket, R"("\1")");
        return p;
    });
    // Keeps the cache from growing without bound when statement texts vary. Dropping everything
    // costs no more than translating a text again at its next use.
    if (cache.size() > 20000)
        cache.clear();
    cache.insert(sql, out);
    return out;
}

void NameCase::learnSchema(const QString& ddl)
{
    static const RX createTable(R"(^\s*(?:--[^\n]*\n\s*)*CREATE\s+TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?(?:\w+\.)?(\w+)\s*\()", CI);
    static const RX alterTable(R"(^\s*(?:--[^\n]*\n\s*)*ALTER\s+TABLE\s+(?:\w+\.)?(\w+)\s+ADD\s+(?:COLUMN\s+)?(\w+))", CI);
    for (const QString& stmt : statements(ddl)) {
        // The first spelling met stays, whichever statement it came from; a table's own CREATE
        // TABLE overrides it below.
        for (const QString& w : identifiers(stmt))
            if (!m_any.contains(w.toLower()))
                m_any.insert(w.toLower(), w);
        if (const auto m = createTable.match(stmt); m.hasMatch()) {
            const QString table = m.captured(1);
            m_any.insert(table.toLower(), table);
            // The key leaves out the schema, so tables of the same name in two schemas share one
            // set of columns.
            auto& cols = m_byTable[table.toLower()];
            // The column definitions: top-level items between the outer parentheses.
            const int open = int(m.capturedEnd(0));
            // The pattern has already taken the opening parenthesis, so depth 0 is the table's own
            // list. The comma in DECIMAL(10,2) is at depth 1 and does not split the item.
            int depth = 0;
            QString item;
            for (int i = open; i < stmt.size(); ++i) {
                const QChar c = stmt[i];
                if (c == '(')
                    ++depth;
                // The decrement runs for each closing parenthesis: an inner one takes back its
                // level, and the one met at depth 0 ends the list.
                if (c == ')' && depth-- == 0) {
                    item += ',';
                    break;
                }
                if (c == ',' && depth == 0) {
                    const QStringList w = identifiers(item);
                    // A table constraint such as PRIMARY KEY (A, B) stands among the columns but
                    // does not name a new one.
                    if (!w.isEmpty() && !isConstraintWord(w.first()))
                        cols.insert(w.first().toLower(), w.first());
                    item.clear();
                } else
                    item += c;
            }
            // The last definition has no comma behind it, so it is still waiting in `item`.
            const QStringList w = identifiers(item);
            if (!w.isEmpty() && !isConstraintWord(w.first()))
                cols.insert(w.first().toLower(), w.first());
        } else if (const auto a = alterTable.match(stmt); a.hasMatch()) {
            // Adds to the columns already learned, or starts a set if the table's CREATE TABLE has
            // not been read.
            m_byTable[a.captured(1).toLower()].insert(a.captured(2).toLower(), a.captured(2));
        }
    }
}

QString NameCase::spell(const QString& folded, const QString& statement) const
{
    const QString key = folded.toLower();
    const Names names = scanNames(statement);
    // Searched from the back so that an alias wins over its column: for "SELECT p.name AS Name",
    // "name" comes back as "Name".
    for (auto it = names.selectList.crbegin(); it != names.selectList.crend(); ++it)
        if (it->toLower() == key)
            return *it;
    // If several tables of the statement have the column, the one named first decides the
    // spelling.
    for (const QString& w : names.all) {
        const auto t = m_byTable.constFind(w.toLower());
        if (t != m_byTable.constEnd()) {
            const auto c = t->constFind(key);
            if (c != t->constEnd())
                return *c;
        }
    }
    // Tried only after the statement's tables, because this spelling may come from an unrelated
    // table.
    const auto any = m_any.constFind(key);
    if (any != m_any.constEnd())
        return *any;
    for (const QString& w : names.all)
        if (w.toLower() == key)
            return w;
    return folded;
}

QString NameCase::spellMessage(const QString& message, const QString& statement) const
{
    // The x delimiter is needed because the pattern itself contains )" and would end a plain raw
    // string.
    static const RX quoted(R"x("([\w.]+)")x");
    QString out = message;
    auto it = quoted.globalMatch(message);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString name = m.captured(1);
        // A name with capitals in it was not folded and stays as the server wrote it.
        if (name != name.toLower())
            continue;
        // Each part is looked up by itself, so a schema-qualified name gets both its schema and
        // its table respelled.
        QStringList parts = name.split('.');
        for (QString& p : parts)
            p = spell(p, statement);
        // Replaces each occurrence in `out` at once. The matches come from `message`, which stays
        // unchanged, and the quotes are part of the search text, so a short name is not replaced
        // inside a longer one.
        out.replace(m.captured(0), '"' + parts.join('.') + '"');
    }
    return out;
}

} // namespace db::dialect
