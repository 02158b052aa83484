/*
 * Offers the items one location stocks and returns the code picked. ShowList builds the list for
 * that location and runs it from the search text; the list's query then runs with whatever text it
 * is handed.
 */
#include "components/clsListDrugs.h"
#include "db/Connection.h"
#include "db/LikePattern.h"
#include <QHBoxLayout>
#include <QLabel>

namespace Marquel {

QString clsListDrugs::ShowList(const QString& searchText, QString& locationID)
{
    frmListDrugs list(connection(), locationID);
    return components::pick(list, searchText);
}

frmListDrugs::frmListDrugs(db::Connection& conn, const QString& locationID, QWidget* parent)
    : components::PickList(
          "List of Items", "Item code or the beginning of its name",
          [&conn, locationID](const QString& text) {
              // An item needs a row in both tables, and a status other than 0 in either one hides
              // it; a null status counts as 0. Stock is not tested, so an item with 0 on hand is
              // still listed.
              return conn.query(
                  "SELECT m.ItemID AS \"Code\", COALESCE(m.ItemName, '') AS \"Item Name\", COALESCE(m.ItemDesc, '') AS \"Description\", "
                  "i.OnHand AS \"On Hand\", i.SellingPriceIn AS \"In-Patient Price\", i.SellingPriceOut AS \"Out-Patient Price\" "
                  "FROM tbInvent i JOIN tbInvMaster m ON m.ItemID = i.ItemID "
                  "WHERE i.LocationID = ? AND COALESCE(i.ItemStatus, 0) = 0 AND COALESCE(m.ItemStatus, 0) = 0 "
                  "AND (UPPER(m.ItemID) LIKE ? ESCAPE '\\' OR UPPER(m.ItemName) LIKE ? ESCAPE '\\') "
                  "ORDER BY m.ItemName, m.ItemID",
                  {locationID, db::beginsWith(text), db::beginsWith(text)});
          },
          parent)
{
    setObjectName("frmListDrugs");
    setMoneyColumns({"In-Patient Price", "Out-Patient Price"});
    setTakesWholeCode(true);
    // Both go in at position 0, spacing first, so the label ends up in front of the gap.
    topLine()->insertSpacing(0, 12);
    topLine()->insertWidget(0, new QLabel("Location " + locationID, this));
}

} // namespace Marquel
