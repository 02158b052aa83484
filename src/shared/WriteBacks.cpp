/*
 * Carries the desk's results to billing, nursing requests and the user log, mostly through stored
 * procedures, and reads back a few values. Functions that take a connection write on the caller's,
 * so its transaction can cover them; the others use conn(). Failure is told in different ways: the
 * billing post throws before anything is sent, the request functions with a bool result report
 * whether their change took effect, and IsNoDirectReturnSupplies swallows errors.
 */
#include "shared/WriteBacks.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include "db/ServerFunctions.h"
#include "platform/AppError.h"
#include "shared/Numbers.h"
#include "shared/mdlMain.h"
#include <QLocale>
#include <QRegularExpression>

namespace mdlMain {
namespace {

const QString kLedgerProcedure = QStringLiteral("sp_Vesk_SaveCharges_Discount");
const QString kLedgerSource = QStringLiteral("prjDalvoRuzoderodu.mdlMain.SaveLateChargeToBilling");

// The patient id on the slip's first stock-card row; null when the slip has none.
QVariant idNumOnSlip(db::Connection& connection, const QString& slipNumber)
{
    db::Recordset rs = connection.query("SELECT IDNum FROM tbInvStockCard WHERE RefNum = ?", {slipNumber});
    return rs.isEmpty() ? QVariant() : QVariant(rs.text("IDNum"));
}

// The ledger's values by upper-cased parameter name.
QVariantMap ledgerValues(const QString& patientId, const QString& hospitalNumber, const QString& slipNumber,
                         const QString& revenueId, double amount, const QString& userId, const QString& roomId)
{
    // The type follows from the form of the id: one that reads as a number gives "I", any other
    // "O". The id must therefore be final before this map is built.
    return {{"@PATIENTTYPE", numbers::isRegionalNumber(patientId) ? "I" : "O"},
            {"@IDNUM", patientId},
            {"@HOSPNUM", hospitalNumber},
            {"@REFNUM", slipNumber},
            {"@REVENUEID", revenueId},
            {"@ITEMID", QStringLiteral("")},
            {"@QUANTITY", QVariant::fromValue<short>(1)},
            {"@AMOUNT", amount},
            {"@USERID", userId},
            {"@ROOMID", roomId},
            {"@DRCR", QStringLiteral("C")},
            {"@ARCODE", QStringLiteral("")},
            {"@REQUESTDOCID", QStringLiteral("")}};
}

} // namespace

void SaveLateChargeToBilling(db::Connection& connection, QString& patientId, const QString& hospitalNumber,
                             const QString& slipNumber, const QString& revenueId, double amount, const QString& userId,
                             const QString& roomId)
{
    // "NEWOPD" stands in for an id not yet known to the caller. It is replaced before ledgerValues
    // runs, since both the id and the patient type sent to the ledger depend on it.
    if (patientId == "NEWOPD") {
        // Without a stock-card row the ledger would get a line for no patient.
        const QVariant id = idNumOnSlip(connection, slipNumber);
        if (id.isNull())
            throw platform::AppError(platform::kReraisedNumber, kLedgerSource,
                                     "Charge slip " + slipNumber +
                                         " has no stock-card line, so its patient is unknown. The charge was not posted to billing.");
        // patientId is a reference, so the caller's variable also holds the real id from here on,
        // even if the post fails later.
        patientId = id.toString();
    }

    // Only the parameters the ledger procedure declares get a value. A text is never cut to
    // the parameter's size: a shortened hospital number would post to another patient.
    const QVariantMap values = ledgerValues(patientId, hospitalNumber, slipNumber, revenueId, amount, userId, roomId);
    QVariantMap args;
    // Names are compared in upper case, so "@IdNum" finds "@IDNUM". A declared parameter with no
    // entry in the map is left out of the call.
    for (const db::ProcParam& p : db::procedureParameters(kLedgerProcedure)) {
        const QString key = p.name.toUpper();
        if (!values.contains(key))
            continue;
        const QVariant v = values.value(key);
        // A text of exactly p.size characters passes: with size 10, ten are accepted and eleven
        // refused. The procedure is called only after the loop, so a refusal on the last parameter
        // still posts nothing.
        if (p.type == QMetaType::QString && p.size > 0 && v.toString().size() > p.size)
            throw platform::AppError(platform::kReraisedNumber, kLedgerSource,
                                     "The value for " + p.name + " (\"" + v.toString() + "\") is longer than its " +
                                         QString::number(p.size) + " characters. The charge was not posted to billing.");
        args.insert(key, v);
    }

    db::callProcedure(connection, kLedgerProcedure, args);
}

void CancelNursingRequest(const QString& admission, const QString& department, const QString& itemId,
                          const QString& employee, short number)
{
    QVariantList args{admission, department, itemId, employee};
    // Only this client's call carries the request number, as a fifth argument in text form; for
    // others number is ignored.
    if (ClientName == "QO")
        args << QString::number(number);
    db::callProcedure(conn(), "Pharma_CancelNursingRequest", args);
}

std::optional<qlonglong> requestNumberValue(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const QString t = text.trimmed();
    bool ok = false;
    // The pattern comes first because toLongLong would accept a sign, as in "-5". " 0042 " gives
    // 42; a text of twenty nines matches but overflows, so ok is false and the result is nullopt.
    // Without a match ok keeps its initial false.
    const qlonglong n = digits.match(t).hasMatch() ? t.toLongLong(&ok) : 0;
    return ok ? std::optional<qlonglong>(n) : std::nullopt;
}

bool CancelNursingRequestLine(db::Connection& connection, const QString& patientId, const QString& itemId,
                              const QString& employee, qlonglong requestNumber)
{
    // Unlike CancelNursingRequest, this passes the request number for every client and fixes the
    // department to "CS". A return value of zero or less means false.
    return db::callProcedure(connection, "Pharma_CancelNursingRequest",
                             QVariantList{patientId, QStringLiteral("CS"), itemId, employee, QString::number(requestNumber)})
               .returnValue
        > 0;
}

bool ServeNursingRequest(db::Connection& connection, qlonglong requestNumber, const QString& slipNumber,
                         const QString& employee)
{
    // The status test sits inside the UPDATE, so of two desks serving the same request only the
    // first changes the row and the second gets false. False also comes when several rows were
    // changed; that update has been made, and undoing it is up to the caller's transaction.
    return connection.execute(
               "UPDATE tbPharmaCommunication SET RecordStatus = ?, ChargeSlip = ?, ProcessBy = ?, ProcessDate = ? "
               "WHERE RequestNum = ? AND (RecordStatus IS NULL OR RecordStatus = '')",
               {QStringLiteral("C"), slipNumber.trimmed(), employee, db::toDbDateTime(connection.serverNow()), requestNumber})
        == 1;
}

void Save_UserLog(const QString& text)
{
    platform::sharedRoutine("mdlMain", "Save_UserLog", [&](platform::Line& line) {
        line = 100;
        db::callProcedure(conn(), "sp_Inv_SaveUserLog", QVariantList{CurrentUserID, QStringLiteral("Dalvo Vuzerevoze"), text});
    });
}

bool IsNoDirectReturnSupplies()
{
    try {
        return !conn()
                    .query("SELECT * FROM STATION.tbNurseSetup WHERE FIELD = ? AND value = ?",
                           {QStringLiteral("NoDirectReturnSupplies"), QStringLiteral("1")})
                    .isEmpty();
    } catch (...) {
        // A failed query reads as "not set", so the caller cannot tell an outage from a missing
        // row.
        return false;
    }
}

QString GetActualAmount(const QString& slipNumber, const QString& itemId)
{
    db::Recordset rs = db::openProcedure(conn(), "Pharma_GetActualAmount", {slipNumber, itemId});
    // No row counts as zero, but a row with a null Amount is an error, raised below.
    if (rs.isEmpty())
        return QStringLiteral("0");
    const QVariant amount = rs.value("Amount");
    if (amount.isNull())
        throw platform::AppError(94, platform::kProjectName, "Invalid use of Null");
    // Text from the server goes back unchanged; only other types are formatted below.
    if (amount.typeId() == QMetaType::QString)
        return amount.toString();
    QLocale regional = numbers::regional();
    // Without this, 1234.5 could come out as "1,234.5"; now it has only the regional decimal sign.
    regional.setNumberOptions(QLocale::OmitGroupSeparator);
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 shows as 0.3. The 'g' format
    // drops trailing zeros: 12.50 gives 12.5.
    return regional.toString(amount.toDouble(), 'g', 15);
}

} // namespace mdlMain
