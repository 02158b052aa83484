// Patient, receipt and location searches behind the record classes, and the out-patient
// registration.
#include "db/LikePattern.h"
#include "db/Procedures.h"
#include "db/ServerFunctions.h"

namespace db {
namespace {

const ProcParam kSearch{"@SearchText", QMetaType::QString, 50};

} // namespace

void registerProcs_Records(ProcedureRegistry& r)
{
    // Registered patients for the cash side: @Option 3 admissions, 4 out-patient visits (any
    // other option finds none); @Mode 2 the one patient whose id is the text, any other mode
    // the list of patients whose id or hospital number is the text or whose last or first
    // name begins with it (all of them for an empty text).
    r.add("Pharma_CashAssessmentInfo",
          {{"@Option", QMetaType::Int, 0}, {"@Mode", QMetaType::Int, 0}, kSearch}, [](ProcCall& c) {
              const int option = c.arg("@Option").toInt();
              if (option != 3 && option != 4)
                  return Recordset({"IDNum", "HospNum", "LastName", "FirstName", "MiddleName"}, {});
              const QString visits = option == 3 ? "PATIENT_DATA.tbPatient" : "PATIENT_DATA.tbOutPatient";
              const QString select =
                  "SELECT p.IDNum, p.HospNum, m.LastName, m.FirstName, m.MiddleName, m.ZipCode, m.Barangay, "
                  "m.HouseStreet, m.Address, m.Sex, m.BirthDate, m.CivilStatus AS CivilStatusID FROM " +
                  visits + " p JOIN PATIENT_DATA.tbMaster m ON m.HospNum = p.HospNum ";
              const QString text = c.text("@SearchText").trimmed();
              if (c.arg("@Mode").toInt() == 2)
                  return c.conn.query(select + "WHERE p.IDNum = ?", {text});
              const QString order = " ORDER BY m.LastName, m.FirstName, p.IDNum";
              if (text.isEmpty())
                  return c.conn.query(select + order);
              return c.conn.query(select +
                                      "WHERE p.IDNum = ? OR p.HospNum = ? "
                                      "OR UPPER(m.LastName) LIKE ? ESCAPE '\\' OR UPPER(m.FirstName) LIKE ? ESCAPE '\\'" +
                                      order,
                                  {text, text, beginsWith(text), beginsWith(text)});
          });

    // Official receipts of cash sales whose number begins with the text: the issued lines of
    // the department on the stock card that went to a walk-in or a registered cash buyer,
    // newest first, with the buyer's name where the buyer is a registered patient.
    r.add("Pharma_SearchCashTrans", {kSearch, {"@RevenueID", QMetaType::QString, 5}}, [](ProcCall& c) {
        QVariantList values{QStringLiteral("CASH"), c.text("@RevenueID"), QStringLiteral("CASH"),
                            beginsWith(c.text("@SearchText"))};
        const QString range = beginsWithRange("s.RefNum", c.text("@SearchText"), values, c.conn.isServer());
        return c.conn.query(
            "SELECT s.RefNum AS ORNumber, "
            "COALESCE((SELECT m.LastName || ', ' || m.FirstName FROM PATIENT_DATA.tbMaster m WHERE m.HospNum = "
            "(SELECT HospNum FROM PATIENT_DATA.tbPatient WHERE IDNum = s.CashIDnum "
            "UNION ALL SELECT HospNum FROM PATIENT_DATA.tbOutPatient WHERE IDNum = s.CashIDnum LIMIT 1)), ?) AS PatientName, "
            "s.ItemID, COALESCE(i.ItemDesc, '') AS Description, s.TransDate "
            "FROM tbInvStockCard s LEFT JOIN tbInvMaster i ON i.ItemID = s.ItemID "
            "WHERE s.SummaryCode = ? AND (s.IDNum = ? OR s.CashIDnum IS NOT NULL) AND UPPER(s.RefNum) LIKE ? ESCAPE '\\'" + range +
                " ORDER BY s.TransDate DESC, s.RefNum",
            values);
    });

    // The room class of the admission's room and that class's mark-up percentage (0 when the
    // class has none); no row when the admission has no room or the room no class.
    r.add("Pharma_GetRoomClassAndMarkUp", {{"@IDNum", QMetaType::QString, 15}}, [](ProcCall& c) {
        return c.conn.query("SELECT r.RoomClass, COALESCE(k.MarkUp, 0) AS MarkUp FROM PATIENT_DATA.tbPatient p "
                            "JOIN Build_File.tbCoRoom r ON r.RoomID = p.RoomID "
                            "LEFT JOIN Build_File.tbCoRoomClass k ON k.RoomClass = r.RoomClass "
                            "WHERE p.IDNum = ? AND r.RoomClass IS NOT NULL",
                            {c.text("@IDNum")});
    });

    // The master record of a hospital number: full name, sex, age in whole years on the
    // server's date, the company account the patient is registered under, and the birth date
    // (for an age on another day).
    r.add("Pharma_MasterPatientInfo", {{"@HospNum", QMetaType::QString, 10}}, [](ProcCall& c) {
        Recordset m = c.conn.query("SELECT m.HospNum, m.LastName, m.FirstName, m.MiddleName, m.Sex, m.BirthDate, "
                                   "m.AccountNum, co.Company FROM PATIENT_DATA.tbMaster m "
                                   "LEFT JOIN Build_File.tbCoCompany co ON co.AccountNum = m.AccountNum WHERE m.HospNum = ?",
                                   {c.text("@HospNum")});
        QVector<QVector<QVariant>> rows;
        if (!m.isEmpty()) {
            const QString name =
                (m.text("LastName") + ", " + m.text("FirstName") + " " + m.text("MiddleName")).trimmed();
            rows.append({name, m.value("HospNum"), m.value("Sex"), ageOn(m.value("BirthDate"), c.conn.serverNow().date()),
                         m.value("AccountNum"), m.value("Company"), m.value("BirthDate")});
        }
        return Recordset({"PatientName", "HospNum", "Sex", "Age", "MasterAccountCode", "MasterAccountName", "BirthDate"},
                         rows);
    });

    // The patients registered under a company account whose hospital number, last name or first
    // name begins with the text: hospital number, last, first and middle name, account number.
    // The registration checks that the account is an employee's advances account.
    r.add("Pharma_CompanySearchEmp", {kSearch}, [](ProcCall& c) {
        const QString text = beginsWith(c.text("@SearchText").trimmed());
        return c.conn.query("SELECT m.HospNum, COALESCE(m.LastName, '') AS LastName, COALESCE(m.FirstName, '') AS FirstName, "
                            "COALESCE(m.MiddleName, '') AS MiddleName, m.AccountNum FROM PATIENT_DATA.tbMaster m "
                            "JOIN Build_File.tbCoCompany co ON co.AccountNum = m.AccountNum "
                            "WHERE UPPER(m.HospNum) LIKE ? ESCAPE '\\' OR UPPER(m.LastName) LIKE ? ESCAPE '\\' "
                            "OR UPPER(m.FirstName) LIKE ? ESCAPE '\\' "
                            "ORDER BY m.LastName, m.FirstName, m.HospNum",
                            {text, text, text});
    });

    // Gives the next out-patient visit number in @IdNum, six digits with leading zeros.
    r.add("sp_aopd_GetNewOPDID", {{"@IdNum", QMetaType::QString, 10, true}}, [](ProcCall& c) {
        Transaction t(c.conn);
        c.conn.execute("UPDATE PATIENT_DATA.tbOutPatientCounter SET LastIDNum = LastIDNum + 1");
        const qlonglong next = c.conn.scalar("SELECT LastIDNum FROM PATIENT_DATA.tbOutPatientCounter").toLongLong();
        t.commit();
        c.setOutput("@IdNum", QString::number(next).rightJustified(6, '0'));
        return Recordset();
    });

    // Registers an out-patient visit. The registration time comes as "MM/dd/yyyy HH:mm:ss".
    r.add("sp_aopd_Update_tbOutpatient",
          {{"@HospNum", QMetaType::QString, 10},
           {"@IDNum", QMetaType::QString, 10},
           {"@AccountNum", QMetaType::QString, 10},
           {"@DoctorID", QMetaType::QString, 10},
           {"@ReferringDoctor", QMetaType::QString, 10},
           {"@Complaint", QMetaType::QString, 100},
           {"@Diagnosis", QMetaType::QString, 100},
           {"@RoomID", QMetaType::QString, 10},
           {"@ERNum", QMetaType::Int, 0},
           {"@Package", QMetaType::QString, 10},
           {"@Remarks", QMetaType::QString, 100},
           {"@PatientType", QMetaType::QString, 1},
           {"@GuarantorName", QMetaType::QString, 50},
           {"@GuarantorAddress", QMetaType::QString, 100},
           {"@Relation", QMetaType::QString, 20},
           {"@DcrDate", QMetaType::QString, 20},
           {"@LateCharges", QMetaType::Int, 0},
           {"@UserID", QMetaType::QString, 10},
           {"@AdmDate", QMetaType::QString, 20}},
          [](ProcCall& c) {
              const QDateTime adm = QDateTime::fromString(c.text("@AdmDate").trimmed(), "MM/dd/yyyy HH:mm:ss");
              c.conn.execute("INSERT INTO PATIENT_DATA.tbOutPatient "
                             "(IDNum, HospNum, AccountNum, DoctorID, ERNum, DcrDate, LateCharges, UserID, AdmDate) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                             {c.arg("@IDNum"), c.arg("@HospNum"), c.arg("@AccountNum"), c.arg("@DoctorID"),
                              c.arg("@ERNum"), c.arg("@DcrDate"), c.arg("@LateCharges"), c.arg("@UserID"),
                              adm.isValid() ? QVariant(toDbDateTime(adm)) : QVariant()});
              return Recordset();
          });

    // Stock locations by name and id: the location whose id is the text and those whose name
    // begins with it (every location for an empty text).
    r.add("sp_Dalvo_LocationList", {kSearch}, [](ProcCall& c) {
        const QString text = c.text("@SearchText").trimmed();
        const QString select = "SELECT Location, LocationID FROM tbInvLocation ";
        if (text.isEmpty())
            return c.conn.query(select + "ORDER BY Location");
        return c.conn.query(select + "WHERE LocationID = ? OR UPPER(Location) LIKE ? ESCAPE '\\' ORDER BY Location",
                            {text, beginsWith(text)});
    });
}

} // namespace db
