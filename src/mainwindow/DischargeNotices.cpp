/*
 * Wraps the stored procedures behind the discharge notices: every call goes over the main
 * connection with the same department code, and nothing is kept between calls, so each answer is
 * as fresh as the server's.
 */
#include "mainwindow/DischargeNotices.h"
#include "app/Globals.h"
#include "db/Procedures.h"
#include "db/ServerFunctions.h"
#include "shared/Numbers.h"

namespace notices {
namespace {
const QString kDepartment = QStringLiteral("CS");
}

int LoadDischargeNoticeCount()
{
    const db::Recordset rs = db::openProcedure(mdlMain::conn(), "Pharma_LoadDischargeNoticeCount", {kDepartment});
    // RecCount is read from the first row; no row at all counts as zero.
    return rs.isEmpty() ? 0 : int(rs.number("RecCount"));
}

db::Recordset LoadDischargeNotice() { return db::openProcedure(mdlMain::conn(), "Pharma_LoadDischargeNotice", {kDepartment}); }

bool CheckWithPending(const QString& idNum)
{
    const db::Recordset rs = db::openProcedure(mdlMain::conn(), "Pharma_CheckWithPending", {idNum.trimmed(), kDepartment});
    return !rs.isEmpty() && rs.number("total") > 0;
}

db::Recordset LoadDischargeNoticePatient(const QString& idNum)
{
    return db::openProcedure(mdlMain::conn(), "Pharma_LoadDischargeNoticePatient", {idNum, kDepartment});
}

void ClearPatientForDischarge(const QString& idNum, const QString& userID, const QString& remarks)
{
    QString kept = remarks;
    kept.replace('\'', '`');
    db::callProcedure(mdlMain::conn(), "Pharma_ClearPatientForDischarge", QVariantList{idNum, kDepartment, userID, kept});
}

QString generalDate(const QVariant& stored)
{
    if (stored.isNull())
        return {};
    const QDateTime dt = db::fromDbDateTime(stored);
    // Text that cannot be read as a date ends as an empty string, the same as null, so a caller
    // can show the result as it is.
    return dt.isValid() ? numbers::regional().toString(dt, QLocale::ShortFormat) : QString();
}

} // namespace notices
