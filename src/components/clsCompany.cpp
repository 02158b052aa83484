#include "components/clsCompany.h"
#include "db/Connection.h"

namespace Ilvert {

bool clsCompany::Search(const QString& code)
{
    CompanyCode.clear();
    CompanyName.clear();
    const QString wanted = code.trimmed();
    if (wanted.isEmpty())
        return false;
    const db::Recordset rs =
        connection().query("SELECT AccountNum, Company FROM Build_File.tbCoCompany WHERE AccountNum = ?", {wanted});
    if (rs.isEmpty())
        return false;
    CompanyCode = rs.text("AccountNum");
    CompanyName = rs.text("Company");
    return true;
}

} // namespace Ilvert
