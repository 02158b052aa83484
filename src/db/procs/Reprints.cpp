// Procedures that read a posted document's lines back from the stock card for its reprint.
#include "db/Procedures.h"
#include "db/SlipCharges.h"

namespace db {
namespace {
// The columns a reprint reads; ChargedAmount is what the line was charged (an employee's less her
// share of the slip's discount). The dispenser and the encoder are the poster's name from the
// sign-in table (the stock card keeps only the poster's id); the id itself when unknown.
const QString kColumns =
    "SELECT S.UserID AS \"UserID\", "
    "COALESCE(P.LastName || ', ' || P.FirstName, S.UserID) AS \"DispenserName\", "
    "COALESCE(P.LastName || ', ' || P.FirstName, S.UserID) AS \"Encoder\", "
    "S.ItemID AS \"ItemID\", S.IdNum AS \"IDNum\", S.RefNum AS \"refnum\", "
    "S.Quantity AS \"Quantity\", S.Amount AS \"Amount\", COALESCE(S.ChargedAmount, S.Amount) AS \"ChargedAmount\" "
    "FROM tbInvStockCard S LEFT JOIN PASSWORD.tbpasswordmain P ON P.EmployeeId = S.UserID ";
// A return or an adjustment lists under its memo number; every other line under its slip (as
// the posted lists show them).
const QString kMemoLine = "(COALESCE(S.SummaryCode, '') = 'CC' OR COALESCE(S.EntryType, 0) IN (2, 3))";
} // namespace

void registerProcs_Reprints(ProcedureRegistry& r)
{
    // The lines of one charge slip of one patient, in the order they were posted.
    r.add("Pharma_GetChargePrint", {{"@IDNum", QMetaType::QString, 10}, {"@RefNum", QMetaType::QString, 10}},
          [](ProcCall& c) {
              fillMissingCharges(c.conn, "s.IdNum = ? AND s.RefNum = ?", {c.text("@IDNum"), c.text("@RefNum")});
              return c.conn.query(kColumns + "WHERE S.IdNum = ? AND S.RefNum = ? AND NOT " + kMemoLine +
                                      " ORDER BY S.StockCardID",
                                  {c.text("@IDNum"), c.text("@RefNum")});
          });

    // The lines of one credit memo or adjustment slip of one patient, in the order they were
    // posted; refnum is the charge slip each line came back from.
    r.add("Pharma_GetCMPrint", {{"@IDNum", QMetaType::QString, 10}, {"@RefNum", QMetaType::QString, 10}},
          [](ProcCall& c) {
              return c.conn.query(kColumns + "WHERE S.IdNum = ? AND S.CreditMemoNum = ? AND " + kMemoLine +
                                      " ORDER BY S.StockCardID",
                                  {c.text("@IDNum"), c.text("@RefNum")});
          });
}

} // namespace db
