/*
 * Looks up one company account by its exact number and copies the row into the component's public
 * fields, which are emptied before the lookup.
 */
#include "components/clsCompany.h"
#include "db/Connection.h"
#include "db/ServerFunctions.h"

namespace Ilvert {

bool clsCompany::Search(const QString& code)
{
    CompanyCode.clear();
    CompanyName.clear();
    DateEmployed.clear();
    const QString wanted = code.trimmed();
    if (wanted.isEmpty())
        return false;
    const db::Recordset rs = connection().query(
        "SELECT AccountNum, Company, DateEmployed FROM Build_File.tbCoCompany WHERE AccountNum = ?", {wanted});
    if (rs.isEmpty())
        return false;
    CompanyCode = rs.text("AccountNum");
    CompanyName = rs.text("Company");
    // A missing or unreadable date leaves DateEmployed empty, yet the search still succeeds.
    const db::DbDateTime employed = db::readDbDateTime(rs.value("DateEmployed"));
    if (employed.isValid())
        DateEmployed = employed.date.toString("MM/dd/yyyy");
    return true;
}

} // namespace Ilvert
