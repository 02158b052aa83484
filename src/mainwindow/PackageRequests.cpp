/*
 * Wraps the package request procedures, fixing the department and the connection so that callers
 * give only the date, the charge slip or the employee.
 */
#include "mainwindow/PackageRequests.h"
#include "app/Globals.h"
#include "db/Procedures.h"

namespace packages {
namespace {
const QString kDepartment = QStringLiteral("CS");
// The procedures receive the choice as text, "1" or "0".
QString flag(bool pendingsOnly) { return pendingsOnly ? QStringLiteral("1") : QStringLiteral("0"); }
} // namespace

bool CheckVurmRequest(const QString& date)
{
    // Any returned row means yes; its contents are not read.
    return !db::openProcedure(mdlMain::conn(), "Pharma_CheckVurmRequest", {kDepartment, date}).isEmpty();
}

db::Recordset LoadHeader(const QString& date, bool pendingsOnly)
{
    return db::openProcedure(mdlMain::conn(), "Pharma_GetVurmRequest_Header", {kDepartment, date, flag(pendingsOnly)});
}

db::Recordset LoadDetails(const QString& chargeSlip, bool pendingsOnly)
{
    // The department comes last here but first in LoadHeader, so the argument lists are not
    // interchangeable.
    return db::openProcedure(mdlMain::conn(), "Pharma_GetVurmRequest_Details", {chargeSlip, flag(pendingsOnly), kDepartment});
}

void Process(const QString& chargeSlip, const QString& employeeCode, int shift)
{
    db::callProcedure(mdlMain::conn(), "Pharma_GetVurmRequest_Process",
                      QVariantList{chargeSlip, employeeCode, kDepartment, shift});
}

} // namespace packages
