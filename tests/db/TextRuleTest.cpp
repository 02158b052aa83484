// The text rule of the hospital's server, checked on whichever engine the tests run on (the
// suite runs once on SQLite and once on PostgreSQL): text compares blind to letter case and to
// trailing blanks, for =, LIKE, ORDER BY, GROUP BY, DISTINCT and keys; accents count.
#include "db/Connection.h"
#include "platform/AppError.h"
#include <gtest/gtest.h>

namespace {
// One query and its whole expected answer; `params` fill the ? marks in order and stay empty where
// the values are written in the SQL.
struct Case {
    const char* what;
    const char* sql;
    QVariantList params;
    // Row order counts here, so a query that can return several distinguishable rows needs its own
    // ORDER BY.
    QString expected; // the rows' first column joined with "|"
};

// Reads the recordset forward to its end. No rows give "", the same as a single row holding NULL
// or an empty text, so an expected "" can't tell these apart.
QString joined(db::Recordset rs)
{
    QStringList out;
    for (; !rs.eof(); rs.moveNext())
        out << rs.value(0).toString();
    return out.join('|');
}
}

// The cases only read, so they can be reordered freely. Another row in the table can shift the
// expected counts, though, and the key checks come last because they write.
TEST(TextRule, SameAnswersOnBothEngines)
{
    auto c = db::Connection::openMemory();
    // Nine rows with distinct codes, since the code is the key, while names may repeat: apple,
    // APPLE and Apple are three rows of one name. école and Ecole differ by their accent, and
    // "Tray  " is stored with two trailing blanks.
    for (const auto& [id, name] : std::initializer_list<std::pair<const char*, const char*>>{
             {"pc", "peña"}, {"BX", "Banana"}, {"ab1", "apple"}, {"CH", "cherry"}, {"e1", "école"}, {"e2", "Ecole"}, {"a2", "APPLE"}, {"a3", "Apple"}, {"t1", "Tray  "}})
        c->execute("INSERT INTO tbInvUnitOfMeasure (UnitOfMeasureID, UnitOfMeasure) VALUES (?, ?)", {id, name});

    // Some answers traced: "tray" equals the stored "Tray  ", so <> leaves 8 of the 9 rows. GROUP
    // BY gets three apples, one école and one Ecole, hence 3|1|1; the tie does not matter because
    // only counts are shown. DISTINCT over e2, ab1, a2 and a3 sees Ecole and apple, hence 2. A
    // byte-wise order would put Banana before apple, and descending codes would start with ab1
    // instead of CH. In the join upper() turns pc into PC, which still finds the key pc.
    const QList<Case> cases{
        {"= ignores case", "SELECT UnitOfMeasureID FROM tbInvUnitOfMeasure WHERE UnitOfMeasure = ? ORDER BY UnitOfMeasureID", {"apple"}, "a2|a3|ab1"},
        {"= ignores case beyond ASCII", "SELECT UnitOfMeasureID FROM tbInvUnitOfMeasure WHERE UnitOfMeasure = ?", {"PEÑA"}, "pc"},
        {"= ignores trailing blanks", "SELECT UnitOfMeasure FROM tbInvUnitOfMeasure WHERE UnitOfMeasureID = ?", {"BX  "}, "Banana"},
        {"= ignores stored trailing blanks", "SELECT UnitOfMeasureID FROM tbInvUnitOfMeasure WHERE UnitOfMeasure = 'TRAY'", {}, "t1"},
        {"<> ignores trailing blanks", "SELECT COUNT(*) FROM tbInvUnitOfMeasure WHERE UnitOfMeasure <> ?", {"tray"}, "8"},
        {"= keeps leading blanks", "SELECT UnitOfMeasure FROM tbInvUnitOfMeasure WHERE UnitOfMeasureID = ?", {" BX"}, ""},
        {"= keeps accents", "SELECT UnitOfMeasureID FROM tbInvUnitOfMeasure WHERE UnitOfMeasure = ?", {"ecole"}, "e2"},
        {"= against a literal", "SELECT UnitOfMeasure FROM tbInvUnitOfMeasure WHERE UnitOfMeasureID = 'ch'", {}, "cherry"},
        {"IN ignores case", "SELECT UnitOfMeasure FROM tbInvUnitOfMeasure WHERE UnitOfMeasureID IN ('bx', 'CH') ORDER BY UnitOfMeasure", {}, "Banana|cherry"},
        {"LIKE ignores case", "SELECT UnitOfMeasureID FROM tbInvUnitOfMeasure WHERE UnitOfMeasure LIKE ?", {"PE%A"}, "pc"},
        {"LIKE ignores case beyond ASCII", "SELECT UnitOfMeasureID FROM tbInvUnitOfMeasure WHERE UnitOfMeasure LIKE ?", {"PEÑ%"}, "pc"},
        {"LIKE with _", "SELECT UnitOfMeasureID FROM tbInvUnitOfMeasure WHERE UnitOfMeasure LIKE ?", {"_ANANA"}, "BX"},
        {"LIKE keeps accents", "SELECT UnitOfMeasureID FROM tbInvUnitOfMeasure WHERE UnitOfMeasure LIKE ? ORDER BY UnitOfMeasureID", {"%cole"}, "e1|e2"},
        {"ORDER BY ignores case", "SELECT UnitOfMeasure FROM tbInvUnitOfMeasure WHERE UnitOfMeasureID IN ('ab1', 'BX', 'CH') ORDER BY UnitOfMeasure", {}, "apple|Banana|cherry"},
        {"ORDER BY DESC ignores case", "SELECT UnitOfMeasureID FROM tbInvUnitOfMeasure WHERE UnitOfMeasureID IN ('ab1', 'BX', 'CH') ORDER BY UnitOfMeasureID DESC", {}, "CH|BX|ab1"},
        {"GROUP BY ignores case", "SELECT COUNT(*) AS n FROM tbInvUnitOfMeasure WHERE UnitOfMeasure IN ('école', 'ECOLE', 'apple') GROUP BY UnitOfMeasure ORDER BY COUNT(*) DESC", {}, "3|1|1"},
        {"DISTINCT ignores case", "SELECT COUNT(DISTINCT UnitOfMeasure) FROM tbInvUnitOfMeasure WHERE UnitOfMeasureID IN ('e2', 'ab1', 'a2', 'a3')", {}, "2"},
        {"a join matches across case", "SELECT b.UnitOfMeasure FROM tbInvUnitOfMeasure a JOIN tbInvUnitOfMeasure b ON b.UnitOfMeasureID = upper(a.UnitOfMeasureID) WHERE a.UnitOfMeasureID = 'pc'", {}, "peña"},
    };
    // A mismatch does not stop the loop, so one run shows every case that differs on the engine.
    for (const Case& k : cases)
        EXPECT_EQ(joined(c->query(k.sql, k.params)), k.expected) << k.what;

    // Keys: a code differing only in case or trailing blanks is the same key.
    for (const char* twin : {"AB1", "ab1 "})
        EXPECT_THROW(c->execute("INSERT INTO tbInvUnitOfMeasure (UnitOfMeasureID) VALUES (?)", {twin}), platform::AppError) << twin;
    // A leading blank does count, so this is a new key beside ab1, in line with " BX" finding
    // nothing above.
    EXPECT_NO_THROW(c->execute("INSERT INTO tbInvUnitOfMeasure (UnitOfMeasureID) VALUES (?)", {" ab1"}));
}
