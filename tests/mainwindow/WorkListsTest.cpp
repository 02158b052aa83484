/*
 * Runs the queries that fill the work lists against seeded tables and checks which rows come back
 * and in what order. SetUp stores two stations and four patients; each test then files its rows
 * through request() and reads one result field at a time through column(). Rows that must stay out
 * are seeded beside those that must appear, so a filter that is too loose shows up as an extra
 * value.
 */
#include "MainWindowFixture.h"
#include "db/Procedures.h"
#include "support/TableRows.h"

using testsupport::insertRow;

namespace {

class WorkListsTest : public testsupport::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        insertRow(conn(), "Build_File.tbCoStation", {{"StationID", "2A"}, {"Station", "WARD 2A"}});
        insertRow(conn(), "Build_File.tbCoStation", {{"StationID", "3B"}, {"Station", "WARD 3B"}});
        patient("H1", "O'BRIEN", "26000001", QVariant(), 0);              // in the hospital
        patient("H2", "ABAD", "26000002", "2026-12-12 10:00:00", 0);      // discharged: bill closed
        patient("H3", "CRUZ", "26000003", "2026-12-12 10:00:00", 1);      // discharged, late charges open
        insertRow(conn(), "PATIENT_DATA.tbMaster", {{"HospNum", "H4"}, {"LastName", "DIAZ"}, {"FirstName", "ROSA"}});
        insertRow(conn(), "PATIENT_DATA.tbOutPatient", {{"IDNum", "901B"}, {"HospNum", "H4"}});
    }
    // Writes the master row and the admission that goes with it. H4 has a tbOutPatient row
    // instead, so SetUp inserts that patient directly.
    void patient(const QString& hospNum, const QString& last, const QString& idNum, const QVariant& discharged, int late)
    {
        insertRow(conn(), "PATIENT_DATA.tbMaster", {{"HospNum", hospNum}, {"LastName", last}, {"FirstName", "ANA"}});
        insertRow(conn(), "PATIENT_DATA.tbPatient",
                  {{"IDNum", idNum}, {"HospNum", hospNum}, {"RoomID", "301"}, {"DcrDate", discharged}, {"LateCharges", late}});
    }
    void request(const QString& idNum, const QString& station, const QString& revenue, const QVariant& status,
                 const QString& filed, const QVariant& memo = {}, int posted = 0)
    {
        // HospNum is derived from the admission number, so "26000003" gives H3 and any number not
        // starting with "26" gives H4. A new patient in SetUp must fit this rule.
        insertRow(conn(), "tbPharmaCommunication",
                  {{"IDNum", idNum}, {"HospNum", idNum.startsWith("26") ? "H" + idNum.right(1) : "H4"}, {"StationID", station},
                   {"RevenueID", revenue}, {"ItemID", "100101"}, {"RecordStatus", status}, {"RequestDate", filed},
                   {"CreditMemo", memo}, {"isPosted", posted}});
    }
    // Takes the recordset by value, so callers can pass a const one, and rewinds first, so the
    // same result can be read once per field.
    static QStringList column(db::Recordset rs, const QString& field)
    {
        QStringList values;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            values << rs.text(field);
        return values;
    }
};

TEST_F(WorkListsTest, PendingPatientsOnePerPatientAndStation)
{
    request("26000001", "2A", "CS", {}, "2026-12-13 09:00:00");
    // Null and empty status both count as pending, and this row shares patient and station with
    // the one above, so the two must merge into one.
    request("26000001", "2A", "CS", "", "2026-12-13 09:05:00");
    request("26000001", "3B", "CS", {}, "2026-12-13 07:00:00");
    request("26000002", "2A", "CS", {}, "2026-12-13 08:00:00");
    request("26000003", "2A", "CS", {}, "2026-12-13 08:30:00");
    request("26000003", "3B", "CS", "C", "2026-12-13 06:00:00"); // served
    request("26000003", "3B", "CC", {}, "2026-12-13 06:00:00");  // a return, not a request
    request("901B", "2A", "CS", {}, "2026-12-13 08:10:00");
    Tobrin::Patient& patients = *mdlMain::PatientComponent;

    // The final "I" keeps 901B out. The order is by name, ABAD, CRUZ, O'BRIEN, with station 2A
    // before 3B for the patient who has both.
    const db::Recordset byName = patients.LoadDalvoCommunication("", "", 2, 2, "I");
    EXPECT_EQ(column(byName, "Admission #"), (QStringList{"26000002", "26000003", "26000001", "26000001"}));
    EXPECT_EQ(column(byName, "Station ID"), (QStringList{"2A", "2A", "2A", "3B"}));
    // Only a discharge without late charges reads CLOSED: H3 is discharged too, but its
    // LateCharges of 1 leaves the field blank.
    EXPECT_EQ(column(byName, "Bill"), (QStringList{"CLOSED", "", "", ""}));
    EXPECT_EQ(column(byName, "Patient Name").last(), "O'BRIEN, ANA");

    // A fourth argument of 1 orders by filing time: 07:00, 08:00, 08:30, 09:00. The served row and
    // the return, both filed at 06:00, would lead the list if they were counted.
    const db::Recordset firstIn = patients.LoadDalvoCommunication("", "", 2, 1, "I");
    EXPECT_EQ(column(firstIn, "Station ID"), (QStringList{"3B", "2A", "2A", "2A"}));
    EXPECT_EQ(column(firstIn, "Admission #"), (QStringList{"26000001", "26000002", "26000003", "26000001"}));

    EXPECT_EQ(column(patients.LoadDalvoCommunication("3B", "", 1, 2, "I"), "Admission #"), QStringList{"26000001"});
    // A quote inside the station must be matched as plain text: the call completes and finds
    // nothing.
    EXPECT_EQ(column(patients.LoadDalvoCommunication("2'A", "", 1, 2, "I"), "Admission #"), QStringList{});
    const db::Recordset visits = patients.LoadDalvoCommunication("", "", 2, 2, "O", QString("21"));
    EXPECT_EQ(column(visits, "Admission #"), QStringList{"901B"});
    EXPECT_EQ(column(visits, "Room"), QStringList{"OP"});
}

TEST_F(WorkListsTest, StationReturnsByKey)
{
    request("26000001", "2A", "CC", {}, "2026-12-13 07:00:00", "M-1");
    request("26000001", "2A", "CC", {}, "2026-12-13 07:00:00", "M-1"); // the same memo: one row
    request("26000002", "2A", "CC", {}, "2026-12-13 07:00:00", "M-2", 1); // posted
    request("901B", "2A", "CC", {}, "2026-12-13 07:30:00", "M-3");
    request("901B", "2A", "CC", {}, "2026-12-11 16:00:00", "M-4");
    const auto memos = [&](const QString& key) {
        return column(db::openProcedure(conn(), "sp_Pharma_LoadPostReturns", {"CC", key}), "Credit Memo");
    };
    // M-2 belongs under this key but is posted, so it must not appear.
    EXPECT_EQ(memos("_7.1.1"), QStringList{"M-1"});
    EXPECT_EQ(memos("_7.2.1"), QStringList{"M-3"});
    // M-3 and M-4 share patient and station, so the filing date is what places them under
    // different keys.
    EXPECT_EQ(memos("_7.2.2"), QStringList{"M-4"});
    // A key that stops at the second level yields no rows, yet the recordset must still carry its
    // nine fields.
    const db::Recordset none = db::openProcedure(conn(), "sp_Pharma_LoadPostReturns", {"CC", "_7.1"});
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(none.fieldCount(), 9);
}

} // namespace
