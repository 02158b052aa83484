/*
 * Lets the clerk pick a company account from a list whose query matches the typed text against the
 * start of either the account number or the name.
 */
#include "components/clsCompanyList.h"
#include "db/Connection.h"
#include "db/LikePattern.h"

namespace Brevane {

QString clsCompanyList::ShowList(const QString& searchText, const QString& /*kind*/)
{
    frmCompanyList list(connection());
    return components::pick(list, searchText);
}

frmCompanyList::frmCompanyList(db::Connection& conn, QWidget* parent)
    : components::PickList(
          "List of Companies", "Account no. or the beginning of the company's name",
          [&conn](const QString& text) {
              // The text is bound twice, once for each LIKE. An account with a NULL name can be
              // found by its number only, and shows a blank name.
              return conn.query("SELECT AccountNum AS \"Account No.\", COALESCE(Company, '') AS \"Company\", "
                                "COALESCE(Class, '') AS \"Class\" FROM Build_File.tbCoCompany "
                                "WHERE UPPER(AccountNum) LIKE ? ESCAPE '\\' OR UPPER(Company) LIKE ? ESCAPE '\\' "
                                "ORDER BY Company, AccountNum",
                                {db::beginsWith(text), db::beginsWith(text)});
          },
          parent)
{
    setObjectName("frmCompanyList");
}

} // namespace Brevane
