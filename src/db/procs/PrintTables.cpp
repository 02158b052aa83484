// Procedures that erase, fill and read the print tables of slips and memos.
#include "db/Procedures.h"
#include "db/ServerFunctions.h"

namespace db {
namespace {
// Erases one user's rows of one patient and document from a print table.
ProcBody eraser(const QString& table, const QString& userParam)
{
    return [table, userParam](ProcCall& c) {
        c.conn.execute("DELETE FROM " + table + " WHERE UserID = ? AND IDNum = ? AND RefNum = ?",
                       {c.text(userParam), c.text("@strIDNum"), c.text("@strRefNum")});
        return Recordset();
    };
}
}

void registerProcs_PrintTables(ProcedureRegistry& r)
{
    // Erases the charge-slip print rows of one user, patient and slip.
    r.add("Pharma_EraseCharge",
          {{"@strUserID", QMetaType::QString, 10}, {"@strIDNum", QMetaType::QString, 10}, {"@strRefNum", QMetaType::QString, 10}},
          eraser("tbPharmaChargePrint", "@strUserID"));

    // Adds one printed line of a charge or assessment slip.
    r.add("Pharma_AppendCharge",
          {{"@strUserID", QMetaType::QString, 10},
           {"@strRefNum", QMetaType::QString, 10},
           {"@strDescription", QMetaType::QString, 200},
           {"@intQuantity", QMetaType::Double, 0},
           {"@monAmount", QMetaType::Double, 0},
           {"@strIDNum", QMetaType::QString, 10},
           {"@strItemID", QMetaType::QString, 20},
           {"@monUnitPrice", QMetaType::Double, 0},
           {"@monDiscount", QMetaType::Double, 0},
           {"@DiscountType", QMetaType::QString, 10},
           {"@Dosage", QMetaType::QString, 100},
           {"@Nurse", QMetaType::QString, 100},
           {"@SCNumber", QMetaType::QString, 20},
           {"@DiscountPercentage", QMetaType::Double, 0},
           {"@isVATExempt", QMetaType::Bool, 0},
           {"@TaxableAmount", QMetaType::Double, 0},
           {"@VATAmount", QMetaType::Double, 0},
           {"@OrigUnitPrice", QMetaType::Double, 0},
           {"@NetAmount", QMetaType::Double, 0}},
          [](ProcCall& c) {
              const QVariant vatExempt = c.arg("@isVATExempt");
              c.conn.execute(
                  "INSERT INTO tbPharmaChargePrint (UserID, RefNum, Description, Quantity, Amount, IDNum, ItemID, "
                  "UnitPrice, Discount, DiscountType, Dosage, Nurse, SCNumber, DiscountPercentage, isVATExempt, "
                  "TaxableAmount, VATAmount, OrigUnitPrice, NetAmount) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {c.arg("@strUserID"), c.arg("@strRefNum"), c.arg("@strDescription"), c.arg("@intQuantity"),
                   c.arg("@monAmount"), c.arg("@strIDNum"), c.arg("@strItemID"), c.arg("@monUnitPrice"),
                   c.arg("@monDiscount"), c.arg("@DiscountType"), c.arg("@Dosage"), c.arg("@Nurse"),
                   c.arg("@SCNumber"), c.arg("@DiscountPercentage"),
                   vatExempt.isNull() ? QVariant() : QVariant(vatExempt.toBool() ? 1 : 0), c.arg("@TaxableAmount"),
                   c.arg("@VATAmount"), c.arg("@OrigUnitPrice"), c.arg("@NetAmount")});
              return Recordset();
          });

    // Erases the credit-memo print rows of one user, patient and memo.
    r.add("Pharma_EraseCM",
          {{"@strID", QMetaType::QString, 10}, {"@strIdNum", QMetaType::QString, 10}, {"@strRefNum", QMetaType::QString, 10}},
          eraser("tbPharmaCMPrint", "@strID"));

    // Adds one printed line of a credit memo or adjustment slip.
    r.add("Pharma_AppendCM",
          {{"@strUserID", QMetaType::QString, 10},
           {"@strRefNum", QMetaType::QString, 10},
           {"@strDescription", QMetaType::QString, 90},
           {"@intQuantity", QMetaType::Double, 0},
           {"@monQuantity", QMetaType::Double, 0},
           {"@strChargeSlip", QMetaType::QString, 30},
           {"@intQtyIssued", QMetaType::Int, 0},
           {"@strIdNum", QMetaType::QString, 10}},
          [](ProcCall& c) {
              c.conn.execute("INSERT INTO tbPharmaCMPrint (UserID, RefNum, Description, Quantity, Amount, ChargeSlip, "
                             "QtyIssued, IDNum) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                             {c.arg("@strUserID"), c.arg("@strRefNum"), c.arg("@strDescription"), c.arg("@intQuantity"),
                              c.arg("@monQuantity"), c.arg("@strChargeSlip"), c.arg("@intQtyIssued"), c.arg("@strIdNum")});
              return Recordset();
          });

    // What a charge slip's header shows of the slip's own stock-card rows (the patient's first
    // row under the slip): when it was posted, the station (the request's, else the room's),
    // the doctor it was posted with, and the patient's age, sex and company account.
    r.add("Pharma_ChargeSlipHeader",
          {{"@IDNUM", QMetaType::QString, 10}, {"@REFNUMBER", QMetaType::QString, 10}},
          [](ProcCall& c) {
              const QStringList fields{"TransDate", "Station", "Doctor", "Age", "Sex", "Company"};
              const Recordset card = c.conn.query(
                  "SELECT TransDate, HospNum, IdNum, DoctorID, RoomID, RequestNum FROM tbInvStockCard "
                  "WHERE RefNum = ? AND IdNum = ? ORDER BY StockCardID LIMIT 1",
                  {c.text("@REFNUMBER").trimmed(), c.text("@IDNUM").trimmed()});
              if (card.isEmpty())
                  return Recordset(fields, {});
              auto first = [&c](const QString& sql, const QVariant& key) {
                  const Recordset rs = c.conn.query(sql, {key});
                  return rs.isEmpty() ? QString() : rs.value(0).toString().trimmed();
              };
              bool numbered = false;
              const qlonglong request = card.text("RequestNum").trimmed().toLongLong(&numbered);
              QString stationId = numbered ? first("SELECT StationID FROM tbPharmaCommunication WHERE RequestNum = ?", request)
                                           : QString();
              if (stationId.isEmpty())
                  stationId = first("SELECT StationID FROM Build_File.tbCoRoom WHERE RoomID = ?", card.text("RoomID").trimmed());
              QString station = stationId.isEmpty()
                                    ? QString()
                                    : first("SELECT Station FROM Build_File.tbCoStation WHERE StationID = ?", stationId);
              if (station.isEmpty())
                  station = stationId;
              const QString doctorId = card.text("DoctorID").trimmed();
              // Named as the posting header names a doctor; a code the file does not know shows as posted.
              const Recordset named = c.conn.query("SELECT LastName, FirstName FROM Build_File.tbCoDoctor WHERE DoctorID = ?", {doctorId});
              const QString doctor = named.isEmpty() ? doctorId
                                                     : (named.text("LastName") + ", " + named.text("FirstName")).trimmed();
              const QString id = card.text("IdNum").trimmed();
              QString company = first("SELECT co.Company FROM PATIENT_DATA.tbPatient p JOIN Build_File.tbCoCompany co "
                                      "ON co.AccountNum = p.AccountNum WHERE p.IDNum = ?", id);
              if (company.isEmpty())
                  company = first("SELECT co.Company FROM PATIENT_DATA.tbOutPatient o JOIN Build_File.tbCoCompany co "
                                  "ON co.AccountNum = o.AccountNum WHERE o.IDNum = ?", id);
              const Recordset master =
                  callProcedure(c.conn, "Pharma_MasterPatientInfo", QVariantList{card.text("HospNum").trimmed()}).rows;
              if (company.isEmpty() && !master.isEmpty())
                  company = master.text("MasterAccountName").trimmed();
              // Aged as of the slip's own date, so that a reprint reads as the slip first printed.
              const QDate slipDay = fromDbDateTime(card.value("TransDate")).date();
              const QVariant age = master.isEmpty() ? QVariant()
                                                    : ageOn(master.value("BirthDate"),
                                                            slipDay.isValid() ? slipDay : c.conn.serverNow().date());
              return Recordset(fields, {{card.value("TransDate"), station, doctor, age,
                                         master.isEmpty() ? QVariant() : master.value("Sex"), company}});
          });

    // The lines of one charge slip as the slip reports list them: the rows one user wrote for
    // a patient and slip, in the order they were written.
    r.add("Pharma_ChargeSlipPrint",
          {{"@IDNUM", QMetaType::QString, 10}, {"@VARUSERID", QMetaType::QString, 10}, {"@REFNUMBER", QMetaType::QString, 10}},
          [](ProcCall& c) {
              return c.conn.query("SELECT RefNum, IDNum, ItemID, Description, Quantity, UnitPrice, Discount, Amount, "
                                  "NetAmount, Dosage, Nurse FROM tbPharmaChargePrint "
                                  "WHERE IDNum = ? AND UserID = ? AND RefNum = ? ORDER BY PrintID",
                                  {c.text("@IDNUM"), c.text("@VARUSERID"), c.text("@REFNUMBER")});
          });
}

} // namespace db
