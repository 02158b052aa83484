// The admission and visit pick lists search through indexes, a page at a time, and still show
// what a search over every registration shows: the same rows in the same order, whatever the
// case, blanks or signs typed, for numbers, hospital numbers and names, at any page's size.
#include "components/OPDListPrevious.h"
#include "components/patientlist.h"
#include "db/LikePattern.h"
#include "db/Recordset.h"
#include "support/DeskFixture.h"
#include "support/PlanScans.h"
#include "support/TableRows.h"
#include <QTableView>

namespace {

class PickListSearchTest : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        using testsupport::insertRow;
        const struct {
            const char* hospNum;
            QVariant last;
            QVariant first;
        } patients[] = {
            {"000454", "NAVARRO", "ELENA"}, {"000455", "navarro", "JOSE"},  {"000460", "ÑUÑEZ", "ROSA"},
            {"A_100", "SANTOS", "ANA"},     {"A%200", "SAN JUAN", "LUIS"},  {"001000", QVariant(), "NONAME"},
            {"000470", "DELA CRUZ ", "MARK"}, {"000480", "REYES", "NO VISIT"}, {"000490", "O'NEIL", "KATE"},
            {"000491", "Santos", "ana"},      {"000492", "SANTOS", QVariant()}, {"000493", "", "BLANK"},
            {"000494", "SAN ZOILO", "PEDRO"}, {"000495", "SANZ", "PILAR"},
        };
        for (const auto& p : patients)
            insertRow(conn(), "PATIENT_DATA.tbMaster", {{"HospNum", p.hospNum}, {"LastName", p.last}, {"FirstName", p.first}});
        const struct {
            const char* id;
            const char* hospNum;
            const char* day;
            QVariant discharged;
        } admissions[] = {
            {"26001204", "000454", "2026-12-12 18:15:00", QVariant()},
            {"26001100", "000454", "2025-01-02 08:00:00", "2025-01-09 10:00:00"},
            {"26001205", "000455", "2026-12-13 09:00:00", QVariant()},
            {"26001206", "000460", "2026-12-14 09:00:00", QVariant()},
            {"26001207", "A_100", "2026-12-14 10:00:00", QVariant()},
            {"26001208", "A%200", "2026-12-14 11:00:00", "2026-12-15 11:00:00"},
            {"26001209", "001000", "2026-12-14 12:00:00", QVariant()},
            {"26001210", "000470", "2026-12-14 13:00:00", QVariant()},
            {"26001211", "099999", "2026-12-14 14:00:00", QVariant()}, // no master record
            {"26001199", "000491", "2026-12-14 15:00:00", QVariant()},
            {"26001213", "000490", "2026-12-14 16:00:00", QVariant()},
            {"26001214", "000492", "2026-12-14 17:00:00", QVariant()},
            {"26001215", "000493", "2026-12-14 18:00:00", QVariant()},
            {"26001216", "099998", "2026-12-14 19:00:00", QVariant()},
        };
        for (const auto& a : admissions)
            insertRow(conn(), "PATIENT_DATA.tbPatient",
                      {{"IDNum", a.id}, {"HospNum", a.hospNum}, {"AdmDate", a.day}, {"DcrDate", a.discharged}});
        const struct {
            const char* id;
            const char* hospNum;
            const char* day;
        } visits[] = {
            {"454B", "000454", "2026-12-14 06:01:22"}, {"454A", "000454", "2026-11-01 07:00:00"},
            {"455a", "000455", "2026-12-01 07:00:00"}, {"460A", "000460", "2026-12-02 07:00:00"},
            {"A_1V", "A_100", "2026-12-03 07:00:00"},  {"1000V", "001000", "2026-12-04 07:00:00"},
            {"470A", "000470", "2026-12-05 07:00:00"}, {"491B", "000491", "2026-12-03 07:00:00"},
            {"491A", "000491", "2026-12-03 07:00:00"}, {"490A", "000490", "2026-12-06 07:00:00"},
            {"492A", "000492", "2026-12-06 07:00:00"},
        };
        for (const auto& v : visits)
            insertRow(conn(), "PATIENT_DATA.tbOutPatient", {{"IDNum", v.id}, {"HospNum", v.hospNum}, {"AdmDate", v.day}});
    }

    // The rows a search over every registration lists, in the lists' order: patients without a
    // last name last, ties broken by the numbers.
    db::Recordset everyAdmission(const QString& text, bool currentOnly)
    {
        const QString like = db::beginsWith(text);
        return conn().query(
            "SELECT p.IDNum, p.HospNum, COALESCE(m.LastName, ''), COALESCE(m.FirstName, ''), COALESCE(p.RoomID, '') "
            "FROM PATIENT_DATA.tbPatient p LEFT JOIN PATIENT_DATA.tbMaster m ON m.HospNum = p.HospNum "
            "WHERE (p.DcrDate IS NULL OR ? = 0) AND (UPPER(p.IDNum) LIKE ? ESCAPE '\\' OR UPPER(p.HospNum) LIKE ? ESCAPE '\\' "
            "OR UPPER(m.LastName) LIKE ? ESCAPE '\\') "
            "ORDER BY m.LastName IS NULL, m.LastName, COALESCE(m.FirstName, '') COLLATE CI, p.IDNum",
            {currentOnly ? 1 : 0, like, like, like});
    }
    db::Recordset everyVisit(const QString& text)
    {
        const QString like = db::beginsWith(text);
        return conn().query(
            "SELECT COALESCE(o.IDNum, m.HospNum), COALESCE(o.IDNum, ''), m.HospNum, COALESCE(m.LastName, ''), "
            "COALESCE(m.FirstName, '') "
            "FROM PATIENT_DATA.tbMaster m LEFT JOIN PATIENT_DATA.tbOutPatient o ON o.HospNum = m.HospNum "
            "WHERE UPPER(o.IDNum) LIKE ? ESCAPE '\\' OR UPPER(m.HospNum) LIKE ? ESCAPE '\\' "
            "OR UPPER(m.LastName) LIKE ? ESCAPE '\\' ORDER BY m.LastName IS NULL, m.LastName, "
            "COALESCE(m.FirstName, '') COLLATE CI, COALESCE(o.AdmDate, '') COLLATE CI DESC, m.HospNum, "
            "COALESCE(o.IDNum, '') COLLATE CI",
            {like, like, like});
    }
};

// The first columns of each row shown, a line a row.
std::string shown(const db::Recordset& rs, int columns)
{
    QStringList rows;
    for (int r = 0; r < rs.recordCount(); ++r) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row << rs.at(r, c).toString();
        rows << row.join('|');
    }
    return rows.join('\n').toStdString();
}

// Every row of the list, its pages read as the clerk scrolls to the end.
const db::Recordset& everyRowShown(components::PickList& list)
{
    auto* model = static_cast<db::RecordsetModel*>(list.grdItems->model());
    while (model->canFetchMore({}))
        model->fetchMore({});
    return model->recordset();
}

TEST_F(PickListSearchTest, SearchesListWhatASearchOfEveryRegistrationLists)
{
    const QStringList texts{"",      "nav",     "NAVARRO", " navarro ", "ñu",    "Ñ",    "0004", "000454",
                            "2600",  "26001100", "454",    "454a",      "455A",  "a_",   "A%",   "A_1V",
                            "SAN ",  "san j",   "dela cruz", "%",       "_",     "\\",   "zzz",  "09",
                            "o'neil", "O'",     "santos",  "dela-",     "-",     "'",    "san z", "SAN  J",
                            "dela cruz z", "san j-", "sanz"};
    for (const int pageRows : {1, 2, 3, 100}) {
        for (const QString& text : texts) {
            SCOPED_TRACE(("search \"" + text + "\", pages of " + QString::number(pageRows)).toStdString());
            for (const bool currentOnly : {true, false}) {
                Ostley::frmPatientList list(conn(), currentOnly);
                list.setPageRows(pageRows);
                const db::Recordset expected = everyAdmission(text, currentOnly);
                EXPECT_EQ(list.Search(text), !expected.isEmpty());
                EXPECT_EQ(shown(everyRowShown(list), 5), shown(expected, 5)) << "current only: " << currentOnly;
            }
            Drummage::frmOPDListPrevious visits(conn());
            visits.setPageRows(pageRows);
            const db::Recordset expected = everyVisit(text);
            EXPECT_EQ(visits.Search(text), !expected.isEmpty());
            EXPECT_EQ(shown(everyRowShown(visits), 5), shown(expected, 5));
        }
    }
}

// A last name held by more patients than a page, stored in several cases and with trailing
// blanks, their first names in several cases too, some missing or blank: read a page at a time
// in the name's order, the lists show what a search over every registration shows, page after
// page, also where a page ends among patients of one first name.
TEST_F(PickListSearchTest, NameHeldByMoreThanAPageListsEveryRowInOrder)
{
    using testsupport::insertRow;
    const QVariant lastNames[] = {"SANTOS", "santos", "Santos   ", "SANTOS ", "sAnToS"};
    const QVariant firstNames[] = {"ANA", "ana", "Ana ", "BEA", QVariant(), "", "carlos", "CARLOS", "DIEGO"};
    for (int i = 0; i < 260; ++i) {
        const QString hospNum = QString("S%1").arg(i * 37 % 260, 4, 10, QChar('0'));
        insertRow(conn(), "PATIENT_DATA.tbMaster",
                  {{"HospNum", hospNum}, {"LastName", lastNames[i % 5]}, {"FirstName", firstNames[i % 9]}});
        // Every other patient admitted, some twice; every third seen twice on one day.
        if (i % 2 == 0)
            insertRow(conn(), "PATIENT_DATA.tbPatient",
                      {{"IDNum", QString("27%1").arg(i * 53 % 260, 4, 10, QChar('0'))}, {"HospNum", hospNum},
                       {"AdmDate", "2026-12-10 08:00:00"}, {"DcrDate", i % 8 == 0 ? QVariant("2026-12-11 08:00:00") : QVariant()}});
        if (i % 6 == 0)
            insertRow(conn(), "PATIENT_DATA.tbPatient",
                      {{"IDNum", QString("26%1").arg(i, 4, 10, QChar('0'))}, {"HospNum", hospNum}, {"AdmDate", "2025-12-10 08:00:00"}});
        if (i % 3 == 0)
            for (const char* visit : {"V2", "v1"})
                insertRow(conn(), "PATIENT_DATA.tbOutPatient",
                          {{"IDNum", hospNum + visit}, {"HospNum", hospNum}, {"AdmDate", "2026-12-0" + QString::number(1 + i % 5) + " 07:00:00"}});
    }
    for (const int pageRows : {7, 100}) {
        for (const char* typed : {"santos", "SANTOS  ", "sant", ""}) {
            const QString text = typed;
            SCOPED_TRACE(("search \"" + text + "\", pages of " + QString::number(pageRows)).toStdString());
            for (const bool currentOnly : {true, false}) {
                Ostley::frmPatientList list(conn(), currentOnly);
                list.setPageRows(pageRows);
                const db::Recordset expected = everyAdmission(text, currentOnly);
                ASSERT_GT(expected.recordCount(), text.isEmpty() ? 100 : pageRows);
                EXPECT_TRUE(list.Search(text));
                EXPECT_EQ(shown(everyRowShown(list), 5), shown(expected, 5)) << "current only: " << currentOnly;
            }
            Drummage::frmOPDListPrevious visits(conn());
            visits.setPageRows(pageRows);
            const db::Recordset expected = everyVisit(text);
            ASSERT_GT(expected.recordCount(), 100);
            EXPECT_TRUE(visits.Search(text));
            EXPECT_EQ(shown(everyRowShown(visits), 5), shown(expected, 5));
        }
    }
}

// Patients of 300 last names, each admitted once and seen once.
void fillRegistrations(db::Connection& c, int patients)
{
    c.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
              "INSERT INTO PATIENT_DATA.tbMaster (HospNum, LastName, FirstName) "
              "SELECT 'H' || i, 'NAME' || (i % 300), 'ANA' FROM n",
              {patients});
    for (const char* table : {"PATIENT_DATA.tbPatient", "PATIENT_DATA.tbOutPatient"})
        c.execute(QStringLiteral("INSERT INTO %1 (IDNum, HospNum) SELECT 'R' || HospNum, HospNum FROM PATIENT_DATA.tbMaster")
                      .arg(QLatin1String(table)));
}

// The statements the lists run for each text: the first page and the one after it.
QList<testsupport::Statement> pagesRead(db::Connection& c, const QStringList& texts)
{
    QList<testsupport::Statement> statements;
    c.watchStatements([&](const QString& sql, const QVariantList& values) {
        if (sql.contains("PATIENT_DATA"))
            statements.append({sql, values});
    });
    const auto pages = [](components::PickList& list, const QString& text) {
        list.setPageRows(1);
        list.Search(text);
        list.grdItems->model()->fetchMore({});
    };
    for (const QString& text : texts) {
        for (const bool currentOnly : {true, false}) {
            Ostley::frmPatientList admissions(c, currentOnly);
            pages(admissions, text);
        }
        Drummage::frmOPDListPrevious visits(c);
        pages(visits, text);
    }
    c.watchStatements({});
    return statements;
}

// A search reads the registrations its text begins through indexes, on either engine, never
// every admission, visit or patient on record, also when the text holds a blank or a sign or is
// a number (each of its ranges through its own index, none through the last name's); the whole
// lists' pages (the first and one after it) read the patients through the last name's index.
// Only the admissions of patients without a last name, at the whole list's very end, are looked
// for among every admission.
TEST(PickListPlans, SearchesAndPagesReadNoWholeRegistrationTable)
{
    auto c = testsupport::openPriced();
    // Enough patients that reading them all and sorting costs more than a page through the index.
    fillRegistrations(*c, 2000);
    // The server plans by the figures it keeps of a hospital's tables in use.
    if (c->isServer())
        c->execute("ANALYZE");
    for (const testsupport::Statement& s : pagesRead(*c, {"", "nav", "dela cruz", "o'neil", "h19", "rh19"})) {
        const QStringList scans = c->isServer() ? testsupport::pgWholeScans(*c, s) : testsupport::sqliteWholeScans(*c, s);
        EXPECT_TRUE(scans.isEmpty()) << scans.join("; ").toStdString() << "\n" << s.sql.toStdString();
    }
}

// Right after a restore the server has no figures of the tables and plans by its guesses: a search
// by a last name's or a number's beginning still reads its own range and looks the other table up
// by its key, never reading a registration table whole to join it.
TEST(PickListPlans, SearchesReadNoWholeRegistrationTableBeforeTheServerHasFigures)
{
    auto c = db::Connection::openMemory();
    // Enough that the server's guess of a range's patients, each with its guess of registrations,
    // costs more than reading a registration table whole.
    fillRegistrations(*c, 20000);
    for (const testsupport::Statement& s : pagesRead(*c, {"name29", "dela cruz", "h19", "rh19"})) {
        const QStringList scans =
            c->isServer() ? testsupport::pgWholeScansForValues(*c, s) : testsupport::sqliteWholeScans(*c, s);
        EXPECT_TRUE(scans.isEmpty()) << scans.join("; ").toStdString() << "\n" << s.sql.toStdString();
    }
}

} // namespace
