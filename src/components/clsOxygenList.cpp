/*
 * Offers the oxygen items for picking and returns the chosen code. ShowList opens the list on the
 * component's own connection, which the list's query holds by reference and so must not outlive.
 */
#include "components/clsOxygenList.h"
#include "db/Connection.h"
#include "db/LikePattern.h"

namespace Wendrop {

QString clsOxygenList::ShowList(const QString& searchText)
{
    frmOxygenList list(connection());
    return components::pick(list, searchText);
}

frmOxygenList::frmOxygenList(db::Connection& conn, QWidget* parent)
    : components::PickList(
          "List of Oxygen", "Oxygen code or the beginning of the description",
          [&conn](const QString& text) {
              // The search tests the stored description, not the blank shown for a null one, so an
              // item without a description is found by its code only.
              return conn.query("SELECT Code AS \"Code\", COALESCE(Description, '') AS \"Description\", "
                                "RateA AS \"Rate\" FROM tbDalvoOxygenItem "
                                "WHERE UPPER(Code) LIKE ? ESCAPE '\\' OR UPPER(Description) LIKE ? ESCAPE '\\' "
                                "ORDER BY Description, Code",
                                {db::beginsWith(text), db::beginsWith(text)});
          },
          parent)
{
    setObjectName("frmOxygenList");
}

} // namespace Wendrop
