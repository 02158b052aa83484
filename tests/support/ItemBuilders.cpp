/*
 * Arranges stock and postings straight through the connection and the drug component. The last two
 * builders read the session, user and host from the globals, so a signed-in desk has to stand
 * first.
 */
#include "support/ItemBuilders.h"
#include "app/Globals.h"
#include "components/Session.h"
#include <gtest/gtest.h>

namespace testsupport {

void addItem(db::Connection& c, const QString& itemId, const QString& name, const QString& location, double onHand,
             double priceIn, double priceOut)
{
    // An item already in the master keeps its first name, so one item can be given stock at
    // several locations by calling this again.
    c.execute("INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, ItemStatus) VALUES (?, ?, ?, 0) ON CONFLICT DO NOTHING",
              {itemId, name, name + " DESC"});
    c.execute("INSERT INTO tbInvent (ItemID, LocationID, OnHand, ItemStatus, AverageCost, SellingPriceIn, SellingPriceOut) "
              "VALUES (?, ?, ?, 0, ?, ?, ?)",
              {itemId, location, onHand, priceIn / 2, priceIn, priceOut});
}

std::shared_ptr<Selvak::clsDrug> connectedDrug()
{
    auto drug = std::make_shared<Selvak::clsDrug>();
    QString cs = mdlMain::SessionUser->ConnectionStr();
    // An ASSERT cannot stand in a function that returns a value: a refused connection fails the
    // test, but the component is still returned.
    EXPECT_TRUE(drug->InitConnect(cs));
    return drug;
}

void postIssue(Selvak::clsDrug& drug, const QString& idNum, const QString& itemId, const QString& refNum, double quantity,
               double amount, const QString& location)
{
    using components::omitted;
    // The arguments go by position. The date written here is the moment of DeskFixture's fixed
    // clock.
    drug.Drug.AppendStockCard("000451", idNum, itemId, "12/13/2026 09:30:00", refNum, quantity, 0, amount,
                              mdlMain::CurrentUserID, "", "D014", location, "", "301", 1, "CS", "CS", omitted, omitted,
                              "", omitted, omitted, omitted, omitted, omitted, omitted, omitted, mdlMain::HostID);
}

} // namespace testsupport
