/*
 * Clears and fills the print rows behind slips and memos through stored procedures on the shared
 * connection. The charge routines run inside sharedRoutine and note the step they have reached,
 * while the memo routines call their procedures directly. AppendCharge works in two stages: it
 * inserts the row through the procedure, then marks it with a separate update when there is
 * something to mark.
 */
#include "printing/PrintTables.h"
#include "app/Globals.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include "platform/AppError.h"
#include "shared/mdlMain.h"

namespace mdlMain {

void ClearChargePrint(const QString& userID, const QString& idNum, const QString& refNum)
{
    platform::sharedRoutine("mdlMain", "ClearChargePrint", [&](platform::Line& line) {
        line = 100;
        // The values go by position here, so their order must match the procedure's parameters.
        db::callProcedure(conn(), "Pharma_EraseCharge", QVariantList{userID, idNum, refNum});
    });
}

void AppendCharge(const QString& userID, const QString& refNum, const QString& description, const QString& quantity,
                  double amount, const QString& idNum, const QString& itemID, double unitPrice, double discount,
                  const QString& discountType, const QString& dosage, const QString& nurse, const QString& scNumber,
                  double discountPercentage, bool isVATExempt, short isMDRP, const QString& SCPWDID, const QString& S2ID,
                  double taxableAmount, double vatAmount, double origUnitPrice, double netAmount)
{
    platform::sharedRoutine("mdlMain", "AppendCharge", [&](platform::Line& line) {
        line = 100;
        // The procedure's parameters are asked for on every call and filled by upper-cased name,
        // so the desk keeps working when the procedure gains, loses or reorders parameters.
        const QList<db::ProcParam> params = db::procedureParameters("Pharma_AppendCharge");
        line = 102;
        // The keys must be in upper case, because the lookup below upper-cases the procedure's
        // names; a key in mixed case would never be found. Description, nurse and SC number are
        // cut to 200, 100 and 20 characters.
        const QHash<QString, QVariant> byName{
            {"@STRUSERID", userID},
            {"@STRREFNUM", refNum},
            {"@STRDESCRIPTION", description.left(200)},
            {"@INTQUANTITY", ValD(quantity)},
            {"@MONAMOUNT", amount},
            {"@STRIDNUM", idNum},
            {"@STRITEMID", itemID},
            {"@MONUNITPRICE", unitPrice},
            {"@MONDISCOUNT", discount},
            {"@DOSAGE", dosage},
            {"@NURSE", nurse.left(100)},
            {"@SCNUMBER", scNumber.left(20)},
            {"@DISCOUNTPERCENTAGE", discountPercentage},
            {"@ISVATEXEMPT", isVATExempt},
            {"@TAXABLEAMOUNT", taxableAmount},
            {"@VATAMOUNT", vatAmount},
            {"@ORIGUNITPRICE", origUnitPrice},
            {"@NETAMOUNT", netAmount}};
        QVariantMap args;
        for (const db::ProcParam& p : params) {
            const QString name = p.name.toUpper();
            // The discount type is sent as text or as a number, depending on how the procedure
            // declares that parameter, so it cannot sit in the table above with one fixed value.
            if (name == "@DISCOUNTTYPE")
                args.insert(p.name, p.type == QMetaType::QString ? QVariant(discountType) : QVariant(ValD(discountType)));
            else if (byName.contains(name))
                args.insert(p.name, byName.value(name));
            // a parameter this routine does not know keeps no value
        }
        line = 104;
        db::callProcedure(conn(), "Pharma_AppendCharge", args);

        line = 106;
        // With no MDRP mark and neither ID given, the inserted row is complete and the update is
        // skipped.
        if (SCPWDID.isEmpty() && isMDRP != 1 && S2ID.isEmpty())
            return;
        // The marks go on this user's rows of the patient, slip and item only: with per-user
        // counters another clerk can hold the same slip number.
        QString sql = "UPDATE tbPharmaChargePrint SET ItemID = ?";
        QVariantList values{itemID};
        if (isMDRP == 1)
            sql += ", isMDRP = 1";
        if (!SCPWDID.isEmpty()) {
            sql += ", SCPWDID = ?";
            values << SCPWDID;
        }
        if (!S2ID.isEmpty()) {
            sql += ", S2ID = ?";
            values << S2ID;
        }
        sql += " WHERE UserID = ? AND IDNum = ? AND RefNum = ? AND ItemID = ?";
        // Values must follow the order of the placeholders, SET before WHERE. With only S2ID given
        // the list is itemID, S2ID, userID, idNum, refNum, itemID; the MDRP mark is a literal and
        // adds no value.
        values << userID << idNum << refNum << itemID;
        line = 108;
        conn().execute(sql, values);
    });
}

void ClearCMPrint(const QString& userID, const QString& idNum, const QString& refNum)
{
    // Passed by name, so the order of these three does not matter, unlike in AppendCM.
    db::callProcedure(conn(), "Pharma_EraseCM", QVariantMap{{"@strID", userID}, {"@strIdNum", idNum}, {"@strRefNum", refNum}});
}

void AppendCM(const QString& userID, const QString& refNum, const QString& description, double quantity,
              double amount, const QString& chargeSlip, short qtyIssued, const QString& idNum)
{
    // Passed by position in the procedure's order, with the description cut to 90 characters.
    db::callProcedure(conn(), "Pharma_AppendCM",
                      QVariantList{userID, refNum, description.left(90), quantity, amount, chargeSlip, int(qtyIssued), idNum});
}

} // namespace mdlMain
