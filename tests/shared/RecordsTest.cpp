/*
 * Exercises three objects that hold a record between calls: the buyer's details, the master
 * patient search and the employee registration. Each is reached through a function that hands out
 * a reference, so a value left by one call can still be read after the next; many checks look for
 * exactly that, either kept after a failed search or cleared by a new patient. The registration
 * tests follow the visit counter through success, ids already taken and a refused insert.
 */
#include "support/RefusingTrigger.h"
#include "platform/AppError.h"
#include "shared/MasterPatientInfo.h"
#include "shared/clsAssessInfo.h"
#include "shared/clsEmployeeReg.h"
#include "support/DeskFixture.h"
#include "support/TableRows.h"
#include <QGuiApplication>

using testsupport::insertRow;

namespace {

const QVariant kNull;

class RecordsTest : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        insertRow(conn(), "PATIENT_DATA.tbMaster",
                  {{"HospNum", "H001"}, {"LastName", "DELA CRUZ"}, {"FirstName", "ANA"}, {"MiddleName", "REYES"},
                   {"BirthDate", "1960-03-05"}, {"ZipCode", "6000"}, {"Barangay", "LAHUG"}, {"HouseStreet", "12 GORORDO"},
                   {"Address", "CEBU CITY"}, {"Sex", "F"}, {"CivilStatus", "M"}, {"AccountNum", "EMP01"}});
        // This patient has no birth date, sex, address or account, so loading it after a fuller
        // record shows whether old values are cleared.
        insertRow(conn(), "PATIENT_DATA.tbMaster",
                  {{"HospNum", "H002"}, {"LastName", "DELA PAZ"}, {"FirstName", "BEN"}, {"MiddleName", kNull}});
        // The apostrophe in both number and name would break any SQL that joined these values into
        // its text.
        insertRow(conn(), "PATIENT_DATA.tbMaster",
                  {{"HospNum", "H'03"}, {"LastName", "O'BRIEN"}, {"FirstName", "CARL"}, {"BirthDate", "1990-12-14"},
                   {"Sex", "M"}, {"AccountNum", "HMO01"}});
        // Room 301 leads to class PRIVATE and so to a mark-up of 15.5; the null room of 1002 leads
        // nowhere.
        insertRow(conn(), "PATIENT_DATA.tbPatient", {{"IDNum", "1001"}, {"HospNum", "H001"}, {"RoomID", "301"}});
        insertRow(conn(), "PATIENT_DATA.tbPatient", {{"IDNum", "1002"}, {"HospNum", "H002"}, {"RoomID", kNull}});
        insertRow(conn(), "PATIENT_DATA.tbPatient", {{"IDNum", "1003"}, {"HospNum", "H'03"}, {"RoomID", "ER"}});
        insertRow(conn(), "PATIENT_DATA.tbOutPatient", {{"IDNum", "77B"}, {"HospNum", "H'03"}});
        insertRow(conn(), "Build_File.tbCoRoom", {{"RoomID", "301"}, {"RoomClass", "PRIVATE"}});
        insertRow(conn(), "Build_File.tbCoRoomClass", {{"RoomClass", "PRIVATE"}, {"MarkUp", 15.5}});
        insertRow(conn(), "Build_File.tbCoCompany", {{"AccountNum", "EMP01"}, {"Company", "HOSPITAL EMPLOYEES"}, {"Class", "S"}});
        insertRow(conn(), "Build_File.tbCoCompany", {{"AccountNum", "HMO01"}, {"Company", "HEALTH PLAN"}, {"Class", "P"}});
    }
};

// Gives the record as one list, so that a single comparison covers each field, stale ones
// included. The expected lists match by position: a field added here must be added to them at the
// same place.
QStringList assessFields(const clsAssessInfo& a)
{
    return {a.IDnumber(), a.HospNumber(), a.LastName(), a.FirstName(), a.MiddleName(), a.ZipCode(),
            a.Address(), a.HouseStreet(), a.Barangay(), a.Sex(), a.BirthDate(), a.CivilStatus(),
            a.RoomID(), a.RoomClass(), QString::number(a.MarkUp())};
}

TEST_F(RecordsTest, AssessInfoFillsFromTheFirstPatientFoundAndClearsTheRoomOfTheLast)
{
    clsAssessInfo& a = AssessInfo();
    // "DELA" finds two admissions; the first in the list fills the record.
    ASSERT_TRUE(a.PatientInformationFound(3, 1, "dela"));
    EXPECT_EQ(assessFields(a), QStringList({"1001", "H001", "DELA CRUZ", "ANA", "REYES", "6000", "CEBU CITY", "12 GORORDO",
                                            "LAHUG", "F", "03/05/1960", "M", "301", "PRIVATE", "15.5"}));

    // Not found: nothing changes.
    EXPECT_FALSE(a.PatientInformationFound(3, 2, "9999"));
    // The id exists, but 0 is not a kind of patient that can be searched: 3 finds admissions and 4
    // visits. The second number chooses between name (1) and id (2).
    EXPECT_FALSE(a.PatientInformationFound(0, 2, "1001"));
    EXPECT_EQ(a.IDnumber(), "1001");
    EXPECT_EQ(a.MarkUp(), 15.5);

    // A buyer whose room is null and who has no room class keeps nothing of the one before.
    ASSERT_TRUE(a.PatientInformationFound(3, 2, "1002"));
    EXPECT_EQ(assessFields(a), QStringList({"1002", "H002", "DELA PAZ", "BEN", "", "", "", "", "", "", "", "", "", "", "0"}));

    // Apostrophes in what the cashier types, and an out-patient visit.
    ASSERT_TRUE(a.PatientInformationFound(3, 1, "O'BR"));
    EXPECT_EQ(a.IDnumber(), "1003");
    EXPECT_EQ(a.RoomID(), "ER");
    ASSERT_TRUE(a.PatientInformationFound(4, 2, "77B"));
    EXPECT_EQ(a.HospNumber(), "H'03");
    EXPECT_EQ(a.BirthDate(), "12/14/1990");
    // The record loaded before this visit had room ER, so the empty text shows that a visit clears
    // it.
    EXPECT_EQ(a.RoomID(), "");
}

TEST_F(RecordsTest, AssessInfoListsAreReadableAfterTheCall)
{
    EXPECT_FALSE(AssessInfo().PatientList(3, 1, "NOBODY").has_value());
    EXPECT_FALSE(AssessInfo().PatientListCashReturn("OR9").has_value());

    std::optional<db::Recordset> list = AssessInfo().PatientList(3, 1, "");
    ASSERT_TRUE(list.has_value());
    QStringList ids;
    for (; !list->eof(); list->moveNext())
        ids << list->text("IDNum");
    EXPECT_EQ(ids, QStringList({"1001", "1002", "1003"}));
    // Only the first five columns and their order are fixed; more may follow. The names can still
    // be read with the list at its end.
    EXPECT_EQ(list->fields().mid(0, 5), QStringList({"IDNum", "HospNum", "LastName", "FirstName", "MiddleName"}));

    insertRow(conn(), "tbInvMaster", {{"ItemID", "00123"}, {"ItemDesc", "GAUZE 4X4"}});
    // The lines share one item, so the description is the same in each row found; cashId is a
    // QVariant because it may be null.
    const auto line = [&](const char* ref, const char* id, const QVariant& cashId, const char* code, const char* date) {
        insertRow(conn(), "tbInvStockCard", {{"RefNum", ref}, {"ItemID", "00123"}, {"IDNum", id}, {"CashIDnum", cashId},
                                             {"SummaryCode", code}, {"TransDate", date}});
    };
    line("OR1001", "CASH", kNull, "CS", "2026-12-12 10:00:00");
    line("OR1002", "1001", "1001", "CS", "2026-12-13 08:00:00");
    line("OR1003", "CASH", kNull, "CC", "2026-12-13 08:30:00"); // a return, not a sale
    line("OR1C", "1002", kNull, "CS", "2026-12-13 09:00:00");   // a charge, not a cash sale
    std::optional<db::Recordset> receipts = AssessInfo().PatientListCashReturn("or1");
    ASSERT_TRUE(receipts.has_value());
    QStringList rows;
    for (; !receipts->eof(); receipts->moveNext())
        rows << QStringList{receipts->text("ORNumber"), receipts->text("PatientName"), receipts->text("ItemID"),
                            receipts->text("Description")}.join('|');
    // All four receipt numbers match the typed or1 whatever its case, but only the two cash sales
    // come back, the later one first. CashIDnum 1001 gives OR1002 the patient's name; without one,
    // OR1001 shows CASH.
    EXPECT_EQ(rows, QStringList({"OR1002|DELA CRUZ, ANA|00123|GAUZE 4X4", "OR1001|CASH|00123|GAUZE 4X4"}));
}

TEST_F(RecordsTest, AFailedRoomLookUpReportsBothStatementNumbers)
{
    // Loads the same patient while the mark-up is still 15.5, so the bad mark-up is the only thing
    // that changes before the call that must fail.
    AssessInfo().PatientInformationFound(3, 2, "1001");
    // A mark-up that is no number: only SQLite's loose columns can hold one.
    if (conn().isServer())
        GTEST_SKIP() << "a numeric column of the server cannot hold a text";
    exec("UPDATE Build_File.tbCoRoomClass SET MarkUp = ?", {"N/A"});
    try {
        AssessInfo().PatientInformationFound(3, 2, "1001");
        FAIL() << "no error raised";
    } catch (const platform::AppError& e) {
        EXPECT_EQ(e.number(), platform::kReraisedNumber);
        EXPECT_EQ(e.source(), "prjDalvoRuzoderodu.clsAssessInfo.PatientInformationFound");
        // The trace grows outwards: GetRoomInfo, where the conversion failed, comes first and its
        // caller below it, while the error's source names the outer routine.
        EXPECT_EQ(e.description(), "Type mismatch\n"
                                   "in prjDalvoRuzoderodu.clsAssessInfo.GetRoomInfo at line 110\n"
                                   "in prjDalvoRuzoderodu.clsAssessInfo.PatientInformationFound at line 140");
    }
}

TEST_F(RecordsTest, MasterPatientSearch)
{
    MasterPatientInfo& m = MasterPatient();
    const auto fields = [&] {
        return QStringList{m.PatientName(), m.HospitalNumber(), m.Sex(), m.Age(), m.MasterAccountCode(), m.MasterAccountName()};
    };
    // The fixture's server clock reads 2026-12-13: the day before the birthday.
    ASSERT_TRUE(m.Search("H'03"));
    // The age counts completed years: 2026 less 1990 is 36, but with the birthday still a day off
    // it is 35.
    EXPECT_EQ(fields(), QStringList({"O'BRIEN, CARL", "H'03", "M", "35", "HMO01", "HEALTH PLAN"}));
    // The number is matched as given, so a leading blank finds nothing, and a failed search keeps
    // the patient found before.
    EXPECT_FALSE(m.Search(" H'03"));
    EXPECT_FALSE(m.Search("H999"));
    EXPECT_EQ(m.HospitalNumber(), "H'03");
    ASSERT_TRUE(m.Search("H002"));
    // A missing birth date gives an empty age, and the account of the patient before is gone.
    EXPECT_EQ(fields(), QStringList({"DELA PAZ, BEN", "H002", "", "", "", ""}));
}

TEST_F(RecordsTest, EmployeeRegistrationGivesTheVisitNumberWithB)
{
    // The counter holds the last number given out, so the first registration gets 123 and the next
    // 124.
    exec("UPDATE PATIENT_DATA.tbOutPatientCounter SET LastIDNum = ?", {122});
    clsEmployeeReg& reg = EmployeeReg();
    // Account and class must both match: HMO01 exists, but with class P.
    ASSERT_TRUE(reg.isValidAccount("EMP01", "S"));
    EXPECT_FALSE(reg.isValidAccount("HMO01", "S"));
    EXPECT_FALSE(reg.isValidAccount("EMP'01", "S"));

    ASSERT_TRUE(reg.SaveData("  H001 ", "EMP01", "C"));
    EXPECT_EQ(reg.OPD_ID(), "123B");
    db::Recordset visit = conn().query("SELECT * FROM PATIENT_DATA.tbOutPatient WHERE IDNum = ?", {"123B"});
    ASSERT_FALSE(visit.isEmpty());
    // The hospital number was passed with blanks around it and is stored without them.
    EXPECT_EQ(visit.text("HospNum"), "H001");
    EXPECT_EQ(visit.text("AccountNum"), "EMP01");
    // Neither the user nor the admission time is an argument of SaveData; the time is that of the
    // fixture's server clock.
    EXPECT_EQ(visit.text("UserID"), "0001");
    EXPECT_EQ(visit.text("AdmDate"), "2026-12-13 09:30:00");
    EXPECT_EQ(visit.number("LateCharges"), 0);

    // isValidAccount has just refused this account, yet SaveData stores it: checking the account
    // first is up to the caller.
    ASSERT_TRUE(reg.SaveData("H'03", "EMP'01", "C"));
    EXPECT_EQ(reg.OPD_ID(), "124B");
    EXPECT_EQ(conn().scalar("SELECT AccountNum FROM PATIENT_DATA.tbOutPatient WHERE IDNum = ?", {"124B"}), "EMP'01");
}

TEST_F(RecordsTest, EmployeeRegistrationPassesOverVisitIdsAlreadyTaken)
{
    clsEmployeeReg& reg = EmployeeReg();
    exec("UPDATE PATIENT_DATA.tbOutPatientCounter SET LastIDNum = ?", {124});
    // The next visit ids are held by visits registered elsewhere.
    insertRow(conn(), "PATIENT_DATA.tbOutPatient", {{"IDNum", "125B"}, {"HospNum", "H002"}});
    // The lower-case b matters: 126b must count as taken for 126B, so the next free id is 127B.
    insertRow(conn(), "PATIENT_DATA.tbOutPatient", {{"IDNum", "126b"}, {"HospNum", "H002"}});
    ASSERT_TRUE(reg.SaveData("H001", "EMP01", "C"));
    EXPECT_EQ(reg.OPD_ID(), "127B");
    EXPECT_EQ(conn().scalar("SELECT HospNum FROM PATIENT_DATA.tbOutPatient WHERE IDNum = ?", {"127B"}), "H001");
    ASSERT_TRUE(reg.SaveData("H'03", "EMP01", "C"));
    EXPECT_EQ(reg.OPD_ID(), "128B");
    EXPECT_EQ(conn().scalar("SELECT HospNum FROM PATIENT_DATA.tbOutPatient WHERE IDNum = ?", {"125B"}), "H002");
    // The counter moves past the numbers skipped, from 124 to 128 for two registrations, so later
    // ones do not try them again.
    EXPECT_EQ(conn().scalar("SELECT LastIDNum FROM PATIENT_DATA.tbOutPatientCounter").toInt(), 128);
}

TEST_F(RecordsTest, AFailedEmployeeRegistrationLeavesNothingBehind)
{
    clsEmployeeReg& reg = EmployeeReg();
    exec("UPDATE PATIENT_DATA.tbOutPatientCounter SET LastIDNum = ?", {6});
    ASSERT_TRUE(reg.SaveData("H001", "EMP01", "C"));
    // The registration call fails on the server.
    refuseWrites(conn(), "PATIENT_DATA.tbOutPatient", "INSERT", "refused");
    const auto visits = [&] { return conn().scalar("SELECT COUNT(*) FROM PATIENT_DATA.tbOutPatient").toInt(); };
    // Counted after the first registration, which had to come before writes were refused.
    const int before = visits();
    EXPECT_THROW(reg.SaveData("H'03", "EMP01", "C"), platform::AppError);
    EXPECT_EQ(conn().transactionDepth(), 0);
    // The wait cursor must be taken off on the failing path too, or the desk would go on showing
    // it.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The object still gives the number of the last registration that succeeded.
    EXPECT_EQ(reg.OPD_ID(), "7B");
    EXPECT_EQ(visits(), before);
    // Still 7, the number used by the first registration: the failed one used up none.
    EXPECT_EQ(conn().scalar("SELECT LastIDNum FROM PATIENT_DATA.tbOutPatientCounter").toInt(), 7);
}

TEST(EmployeeRegToString, PlainDecimalText)
{
    const clsEmployeeReg reg;
    // Text that reads as a number is rewritten as one, so 000123 loses its zeros and 123.0 shows
    // no decimals, while abc passes through unchanged. Blank text becomes empty, not 0. Codes
    // whose leading zeros matter must not go through here.
    const std::pair<QVariant, QString> cases[] = {
        {QString(""), ""},   {QString("   "), ""},        {123.0, "123"},      {QString("000123"), "123"},
        {12.5, "12.5"},      {QString("abc"), "abc"},     {QString(" 7 "), "7"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(reg.ToString(value), text) << value.toString().toStdString();
}

} // namespace
