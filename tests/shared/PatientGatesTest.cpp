/*
 * Puts mdlMain's questions about admissions, visits and company accounts to rows just written, and
 * compares the answers with tables of cases. mdlMain is handed only an id or an account code, so
 * the database rows are what joins a test's set-up to its answers. Unknown ids and ids with an
 * apostrophe are asked too. The last test drops the patient tables to show that the two charge
 * gates fail in different ways.
 */
#include "platform/AppError.h"
#include "shared/PatientGates.h"
#include "support/DeskFixture.h"
#include "support/TableRows.h"

using testsupport::insertRow;

namespace {

const QVariant kNull;

class PatientGatesTest : public testsupport::DeskFixture {
protected:
    // Inserts the row with its id alone, then sets each named column by its own UPDATE, so a
    // column not named keeps the table's default. Column names are joined into the SQL because a
    // placeholder can stand only for a value; pass plain column names here.
    void addAdmission(const QString& id, std::initializer_list<std::pair<QString, QVariant>> more = {})
    {
        exec("INSERT INTO PATIENT_DATA.tbPatient (IDNum) VALUES (?)", {id});
        for (const auto& [column, value] : more)
            exec("UPDATE PATIENT_DATA.tbPatient SET " + column + " = ? WHERE IDNum = ?", {value, id});
    }
    void addVisit(const QString& id, std::initializer_list<std::pair<QString, QVariant>> more = {})
    {
        exec("INSERT INTO PATIENT_DATA.tbOutPatient (IDNum) VALUES (?)", {id});
        for (const auto& [column, value] : more)
            exec("UPDATE PATIENT_DATA.tbOutPatient SET " + column + " = ? WHERE IDNum = ?", {value, id});
    }
};

TEST_F(PatientGatesTest, AdmissionGates)
{
    // The fixture's server clock reads 2026-12-13 09:30.
    addAdmission("1001", {{"BillingDate", "2026-12-13 08:15:00"}});
    addAdmission("1002", {{"BillingDate", "2026-12-12 17:00:00"}});
    addAdmission("1003", {{"LateCharges", 0}, {"OKDalvo", 0}});
    addAdmission("1004", {{"DcrDate", "2026-12-12 10:00:00"}, {"LateCharges", 1}, {"OKDalvo", 1}});
    addAdmission("1005", {{"DcrDate", "2026-12-12 10:00:00"}, {"LateCharges", 0}});
    addAdmission("1006", {{"DcrDate", "2026-12-12 10:00:00"}, {"LateCharges", kNull}});
    insertRow(conn(), "Build_File.tbExecutivePackage", {{"IDNum", "1001"}, {"Package", "GOLD"}});
    insertRow(conn(), "Build_File.tbExecutivePackage", {{"IDNum", "1002"}, {"Package", kNull}});
    struct Case {
        const char* id;
        bool billedToday, lateCharges, okeyCharge;
        const char* package;
    };
    // LateCharges counts only once DcrDate is set: 1003 holds 0 with no discharge and gets true,
    // 1005 holds 0 after one and gets false. An id that is not found passes both the late-charge
    // and the charge gate.
    const Case cases[] = {
        {"1001", true, true, true, "GOLD"},    // billed today; still admitted
        {"1002", false, true, true, ""},       // billed yesterday; null package
        {"1003", false, true, false, ""},      // admitted: late charges do not matter; cash basis
        {"1004", false, true, true, ""},       // discharged, open for late charges
        {"1005", false, false, true, ""},      // discharged, closed
        {"1006", false, false, true, ""},      // discharged, null flag
        {"9999", false, true, true, ""},       // no such admission
        {"10'01", false, true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(mdlMain::IsBillingDateToday(c.id), c.billedToday);
        EXPECT_EQ(mdlMain::HasLateChargesIPD(c.id), c.lateCharges);
        EXPECT_EQ(mdlMain::OkeyCharge(c.id), c.okeyCharge);
        EXPECT_EQ(mdlMain::GetExecutivePackage(c.id), c.package);
    }
}

TEST_F(PatientGatesTest, VisitGates)
{
    addVisit("OP1", {{"AdmDate", "2026-12-13 07:45:00"}, {"LateCharges", 1}, {"ERNum", 17}, {"AccountNum", "ACC1"}});
    addVisit("OP2", {{"AdmDate", "2026-12-12 07:45:00"}, {"LateCharges", 0}, {"ERNum", 0}, {"AccountNum", ""},
                     {"DcrDate", "2026-12-12 11:00:00"}});
    addVisit("OP3", {{"AdmDate", kNull}, {"LateCharges", kNull}, {"ERNum", kNull}, {"AccountNum", kNull}});
    struct Case {
        const char* id;
        bool lateCharges, admittedToday, okeyCharge, er;
        const char* account;
    };
    // Unlike an admission, a visit that is not found gets false from all four questions, and its
    // account reads PERSONAL, while a row with an empty or null account reads as empty. OP3 has no
    // discharge date, yet its null LateCharges still counts as no.
    const Case cases[] = {
        {"OP1", true, true, true, true, "ACC1"},
        {"OP2", false, false, false, false, ""},
        {"OP3", false, false, true, false, ""},
        {"OP9", false, false, false, false, "PERSONAL"},
        {"O'P1", false, false, false, false, "PERSONAL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(mdlMain::HasLateChargesOPD(c.id), c.lateCharges);
        EXPECT_EQ(mdlMain::IsOPDAdmittedToday(c.id), c.admittedToday);
        EXPECT_EQ(mdlMain::IsOkeyChargeOPD(c.id), c.okeyCharge);
        EXPECT_EQ(mdlMain::IsERPatient(c.id), c.er);
        EXPECT_EQ(mdlMain::GetAccountCompany(c.id), c.account);
    }
}

TEST_F(PatientGatesTest, EmployeeAccountIsExactlyClassS)
{
    // The codes differ only in their class, so a comparison that ignored case would let LOW
    // through; a null class and a missing account both answer false.
    insertRow(conn(), "Build_File.tbCoCompany", {{"AccountNum", "EMP"}, {"Class", "S"}});
    insertRow(conn(), "Build_File.tbCoCompany", {{"AccountNum", "LOW"}, {"Class", "s"}});
    insertRow(conn(), "Build_File.tbCoCompany", {{"AccountNum", "NUL"}, {"Class", kNull}});
    const std::pair<const char*, bool> cases[] = {{"EMP", true}, {"LOW", false}, {"NUL", false}, {"NONE", false}};
    for (const auto& [account, isS] : cases) {
        SCOPED_TRACE(account);
        EXPECT_EQ(mdlMain::IsCompanyClassS(account), isS);
    }
}

TEST_F(PatientGatesTest, ChargeGateFailureForms)
{
    exec("DROP TABLE PATIENT_DATA.tbPatient");
    exec("DROP TABLE PATIENT_DATA.tbOutPatient");
    try {
        mdlMain::OkeyCharge("1001");
        FAIL() << "expected a failure";
    } catch (const platform::AppError& e) {
        // The database's own number is kept and the source names the routine, but no line trace is
        // added to the description.
        EXPECT_EQ(e.number(), -2147217900L);
        EXPECT_EQ(e.source(), "mdlMain.OkeyCharge");
        EXPECT_TRUE(e.description().contains("tbPatient"));
        EXPECT_FALSE(e.description().contains("at line"));
    }
    // Here a failed query comes back as false, the same answer as a refusal, with neither an error
    // nor a box.
    EXPECT_FALSE(mdlMain::IsOkeyChargeOPD("OP1"));
    EXPECT_TRUE(prompts->shown.isEmpty());
}

} // namespace
