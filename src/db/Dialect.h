#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

// What differs between the embedded engine (SQLite) and the hospital's server (PostgreSQL),
// kept in one place: the schema files and the statements are written for SQLite's dialect in
// the subset both run, and this turns them into PostgreSQL's where the two still differ.
namespace db::dialect {

// A migration file's DDL for PostgreSQL: CI text columns become citext, INTEGER PRIMARY KEY
// an identity column, REAL double precision, "CREATE INDEX DB.ix ON t" names the schema on
// the table; an index column "Col COLLATE CI" becomes dalvo.blank_key(Col), the key that = on
// the server compares, so lookups by = can use it.
QString toPostgresDdl(const QString& sqliteDdl);

// A statement's text for PostgreSQL (cached): COLLATE CI/NOCASE dropped (citext already
// compares that way), [Name] quoted as "Name", LIKE as ILIKE (SQLite's LIKE ignores case).
QString toPostgresStatement(const QString& sql);

// PostgreSQL folds unquoted names to lower case; this gives result fields and names in
// messages back the spelling the statement or the schema files use.
class NameCase {
public:
    // Learns the spellings of a schema file's tables and columns.
    void learnSchema(const QString& ddl);
    // The spelling of a folded name as the statement (its select list first, then the tables
    // it names) or the schema writes it; the name itself when nobody spells it.
    QString spell(const QString& folded, const QString& statement) const;
    // The same for every double-quoted name in a server message.
    QString spellMessage(const QString& message, const QString& statement) const;

private:
    QHash<QString, QString> m_any;                        // folded name -> spelling
    QHash<QString, QHash<QString, QString>> m_byTable;    // folded table -> its columns
};

// The identifiers of a text, in order (words outside quotes).
QStringList identifiers(const QString& text);

} // namespace db::dialect
