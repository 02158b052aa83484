// The admission and visit pick lists search through indexes and still show what a search over
// every registration shows: the same rows in the same order, whatever the case, blanks or signs
// typed, for numbers, hospital numbers and names.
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
            const char* first;
        } patients[] = {
            {"000454", "NAVARRO", "ELENA"}, {"000455", "navarro", "JOSE"},  {"000460", "ÑUÑEZ", "ROSA"},
            {"A_100", "SANTOS", "ANA"},     {"A%200", "SAN JUAN", "LUIS"},  {"001000", QVariant(), "NONAME"},
            {"000470", "DELA CRUZ ", "MARK"}, {"000480", "REYES", "NO VISIT"},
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
            {"470A", "000470", "2026-12-05 07:00:00"},
        };
        for (const auto& v : visits)
            insertRow(conn(), "PATIENT_DATA.tbOutPatient", {{"IDNum", v.id}, {"HospNum", v.hospNum}, {"AdmDate", v.day}});
    }

    // The rows a search over every registration lists, as the lists were searched before.
    db::Recordset everyAdmission(const QString& text, bool currentOnly)
    {
        const QString like = db::beginsWith(text);
        return conn().query(
            "SELECT p.IDNum, p.HospNum, COALESCE(m.LastName, ''), COALESCE(m.FirstName, ''), COALESCE(p.RoomID, '') "
            "FROM PATIENT_DATA.tbPatient p LEFT JOIN PATIENT_DATA.tbMaster m ON m.HospNum = p.HospNum "
            "WHERE (p.DcrDate IS NULL OR ? = 0) AND (UPPER(p.IDNum) LIKE ? ESCAPE '\\' OR UPPER(p.HospNum) LIKE ? ESCAPE '\\' "
            "OR UPPER(m.LastName) LIKE ? ESCAPE '\\') ORDER BY m.LastName, m.FirstName, p.IDNum",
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
            "OR UPPER(m.LastName) LIKE ? ESCAPE '\\' ORDER BY m.LastName, m.FirstName, o.AdmDate DESC",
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

TEST_F(PickListSearchTest, SearchesListWhatASearchOfEveryRegistrationLists)
{
    const QStringList texts{"",      "nav",     "NAVARRO", " navarro ", "ñu",    "Ñ",    "0004", "000454",
                            "2600",  "26001100", "454",    "454a",      "455A",  "a_",   "A%",   "A_1V",
                            "SAN ",  "san j",   "dela cruz", "%",       "_",     "\\",   "zzz",  "09"};
    for (const QString& text : texts) {
        SCOPED_TRACE(("search \"" + text + "\"").toStdString());
        for (const bool currentOnly : {true, false}) {
            Ostley::frmPatientList list(conn(), currentOnly);
            const db::Recordset expected = everyAdmission(text, currentOnly);
            EXPECT_EQ(list.Search(text), !expected.isEmpty());
            const auto& got = static_cast<const db::RecordsetModel*>(list.grdItems->model())->recordset();
            EXPECT_EQ(shown(got, 5), shown(expected, 5)) << "current only: " << currentOnly;
        }
        Drummage::frmOPDListPrevious visits(conn());
        const db::Recordset expected = everyVisit(text);
        EXPECT_EQ(visits.Search(text), !expected.isEmpty());
        const auto& got = static_cast<const db::RecordsetModel*>(visits.grdItems->model())->recordset();
        EXPECT_EQ(shown(got, 5), shown(expected, 5));
    }
}

// A search reads the registrations its text begins through indexes, on either engine, never
// every admission, visit or patient on record.
TEST(PickListPlans, SearchesReadNoWholeRegistrationTable)
{
    auto c = testsupport::openPriced();
    QList<testsupport::Statement> statements;
    c->watchStatements([&](const QString& sql, const QVariantList& values) {
        if (sql.contains("PATIENT_DATA"))
            statements.append({sql, values});
    });
    for (const bool currentOnly : {true, false})
        Ostley::frmPatientList(*c, currentOnly).Search("nav");
    Drummage::frmOPDListPrevious(*c).Search("nav");
    c->watchStatements({});
    ASSERT_EQ(statements.size(), 3);
    for (const testsupport::Statement& s : statements) {
        const QStringList scans = c->isServer() ? testsupport::pgWholeScans(*c, s) : testsupport::sqliteWholeScans(*c, s);
        EXPECT_TRUE(scans.isEmpty()) << scans.join("; ").toStdString() << "\n" << s.sql.toStdString();
    }
}

} // namespace
