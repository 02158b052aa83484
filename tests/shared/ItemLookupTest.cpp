/*
 * Checks the product search dialog against a small stock list seeded for each test. Some tests set
 * the location and call LoadProducts directly, then read the grid; others show the dialog modally
 * and let a scripted clerk click or type in it. The choice comes back through
 * modLookup::LookupResult and the dialog's ItemName. The tests work on the shared default
 * instance, so location and search text must be set before each search or showing, or values from
 * an earlier step stay in force.
 */
#include "platform/ModalDisplay.h"
#include "posting/Driving.h"
#include "shared/frmItemLookup.h"
#include "support/DeskFixture.h"
#include "support/ItemBuilders.h"
#include "support/TableRows.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// Seeds stock so that each row differs from the others in one respect a search must heed:
// location, name, description or one of two inactive flags.
class ItemLookupTest : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        using testsupport::addItem;
        addItem(conn(), "123", "AMOXICILLIN", "21", 10, 5);
        addItem(conn(), "124", "AMOXICILLIN", "21", 10, 5);
        addItem(conn(), "125", "AMLODIPINE", "21", 10, 5);
        addItem(conn(), "126", "AMOXIL O'BRIEN", "136", 10, 5); // stocked elsewhere only
        addItem(conn(), "127", "AMOXAPINE", "21", 10, 5);
        addItem(conn(), "128", "AMOXI DROPS", "21", 10, 5);
        // Items 123 and 124 share a name, so only the description can order them: 250MG sorts
        // before 500MG, which puts 124 ahead of 123, against code order.
        exec("UPDATE tbInvMaster SET ItemDesc = 'CAPSULE 500MG' WHERE ItemID = '123'");
        exec("UPDATE tbInvMaster SET ItemDesc = 'CAPSULE 250MG', SupplierID = 'S01', Packing = '100S', "
             "ItemClassificationID = 'AB' WHERE ItemID = '124'");
        exec("INSERT INTO tbInvSupplier (SupplierID, SupplierName) VALUES ('S01', 'EASTPORT MEDICAL')");
        exec("INSERT INTO tbInvClassification (ItemClassificationID, ItemClassificationName) VALUES ('AB', 'ANTIBIOTICS')");
        exec("UPDATE tbInvent SET ItemStatus = 1 WHERE ItemID = '127'");   // inactive at the location
        exec("UPDATE tbInvMaster SET ItemStatus = 1 WHERE ItemID = '128'"); // inactive in the master
    }
    // Codes listed by a search, in order.
    static QStringList codes(frmItemLookup& d)
    {
        QStringList out;
        for (int r = 0; r < d.grdLookup->model()->rowCount(); ++r)
            out << d.grdLookup->model()->index(r, 0).data().toString();
        return out;
    }
    // Shows the dialog; the clerk acts on it once loaded.
    static void show(const std::function<void(frmItemLookup&)>& clerk)
    {
        // The handler stands in for the modal loop and must be set before Show. It holds the clerk
        // by reference, so it is good only while this call lasts; the next show replaces it.
        platform::setModalHandler("frmItemLookup", [&](QDialog& d) {
            clerk(static_cast<frmItemLookup&>(d));
            // The tests read the outcome from LookupResult and ItemName, not from this result
            // code.
            return 0;
        });
        frmItemLookup::defaultInstance().Show();
    }
};

TEST_F(ItemLookupTest, SearchesByCodeOrNameBeginningAtALocationOrEverywhere)
{
    // Item 128 is inactive in the master and turns up in no case. Item 127 is inactive only in its
    // location record, so it is missing under 21 but listed when the location is empty or blank.
    // Item 126 is stocked at 136 and is likewise found only without a location.
    const struct {
        QString location;
        QString text;
        QStringList found;
    } cases[] = {
        {"21", "123", {"123"}},
        {"21", " 124 ", {"124"}},
        {"", "126", {"126"}},
        {"21", "126", {}},
        {"21", "amox", {"124", "123"}},           // by name, then description
        {"", "amox", {"127", "124", "123", "126"}}, // inactive only at a location: listed here
        {"21", "", {"125", "124", "123"}},
        {"", "amoxil o'", {"126"}},
        {"  ", "AMOXIL", {"126"}},
    };
    // One dialog serves the whole table, so a case with rows after an empty one also proves that
    // the grid and the select button are enabled again.
    frmItemLookup& d = frmItemLookup::defaultInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE((c.location + "|" + c.text).toStdString());
        d.setLocationCode(c.location);
        EXPECT_EQ(d.LoadProducts(c.text), !c.found.isEmpty());
        EXPECT_EQ(codes(d), c.found);
        EXPECT_EQ(d.grdLookup->isEnabled(), !c.found.isEmpty());
        EXPECT_EQ(d.cmdOptions[1]->isEnabled(), !c.found.isEmpty());
    }
    d.setLocationCode("21");
    // Item 124 is the one seeded with a supplier, packing and classification, so its row shows
    // that the ids S01 and AB are turned into names.
    d.LoadProducts("124");
    const QStringList heads{"Code", "Product Name", "Description", "Supplier", "Status", "Packing", "ItemClassificationName"};
    for (int c = 0; c < heads.size(); ++c)
        EXPECT_EQ(d.grdLookup->model()->headerData(c, Qt::Horizontal).toString(), heads[c]);
    const QStringList row{"124", "AMOXICILLIN", "CAPSULE 250MG", "EASTPORT MEDICAL", "Active", "100S", "ANTIBIOTICS"};
    for (int c = 0; c < row.size(); ++c)
        EXPECT_EQ(d.grdLookup->model()->index(0, c).data().toString(), row[c]);
    // Searches that find nothing report it by the return value and the disabled controls, without
    // a message box.
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST_F(ItemLookupTest, WildcardsTypedInTheSearchMatchThemselves)
{
    testsupport::addItem(conn(), "129", "100% COTTON BALLS", "21", 10, 5);
    testsupport::addItem(conn(), "130", "GAUZE_4X4", "21", 10, 5);
    testsupport::addItem(conn(), "131", "GAUZE 4X4", "21", 10, 5);
    // Read as LIKE patterns, a lone % or _ would list the whole stock, and "gauze_" would find
    // both 130 and 131. Taken literally, "gauze_" finds only 130.
    const struct {
        QString text;
        QStringList found;
    } cases[] = {
        {"%", {}}, {"_", {}}, {"%cotton", {}}, {"100% c", {"129"}}, {"gauze_", {"130"}}, {"gauze", {"131", "130"}},
        {"\\", {}},
    };
    frmItemLookup& d = frmItemLookup::defaultInstance();
    for (const QString location : {"21", ""})
        for (const auto& c : cases) {
            SCOPED_TRACE((location + "|" + c.text).toStdString());
            d.setLocationCode(location);
            EXPECT_EQ(d.LoadProducts(c.text), !c.found.isEmpty());
            EXPECT_EQ(codes(d), c.found);
        }
}

TEST_F(ItemLookupTest, SelectReturnsCodeAndNameAndCloseReturnsNothing)
{
    frmItemLookup& d = frmItemLookup::defaultInstance();
    d.setLocationCode("21");
    d.setLocationName("GENERAL CENTRAL SERVICE");
    d.setSearchString("amox");
    show([](frmItemLookup& w) {
        EXPECT_EQ(w.windowTitle(), "Product Search");
        EXPECT_EQ(w.txtLocation->text(), "GENERAL CENTRAL SERVICE");
        EXPECT_EQ(w.txtSearch->text(), "amox");
        // A name beginning leaves the flag false; the full code 125 sets it further down.
        EXPECT_FALSE(w.blnExactMatch);
        // Rows come as 124, 123, so row 1 is item 123. Column 4 is the status, yet the code and
        // name of the row are what must be returned.
        w.grdLookup->setCurrentIndex(w.grdLookup->model()->index(1, 4)); // any column of the row
        w.cmdOptions[1]->click();
    });
    EXPECT_EQ(modLookup::LookupResult, "123");
    EXPECT_EQ(d.ItemName, "AMOXICILLIN");

    d.setLocationName("");
    d.setSearchString("125");
    show([](frmItemLookup& w) {
        EXPECT_TRUE(w.blnExactMatch);
        EXPECT_EQ(w.SearchString(), "125");
        // The earlier "123" is already cleared when the dialog appears, so closing without a
        // choice cannot hand it back.
        EXPECT_EQ(modLookup::LookupResult, "");
        w.cmdOptions[0]->click();
    });
    EXPECT_EQ(modLookup::LookupResult, "");
    EXPECT_EQ(d.ItemName, "AMOXICILLIN"); // from the earlier choice

    d.setSearchString("ZZZ");
    show([](frmItemLookup& w) {
        EXPECT_FALSE(w.grdLookup->isEnabled());
        EXPECT_FALSE(w.cmdOptions[1]->isEnabled());
        // Qt ignores click() on a disabled button, so the result stays empty.
        w.cmdOptions[1]->click();
    });
    EXPECT_EQ(modLookup::LookupResult, "");
}

TEST_F(ItemLookupTest, KeysInTheGridGoToTheSearchText)
{
    frmItemLookup& d = frmItemLookup::defaultInstance();
    d.setLocationCode("21");
    d.setSearchString("");
    show([](frmItemLookup& w) {
        // The focus checks need an active window. A failed ASSERT leaves only this lambda; the
        // expectations after show still run.
        ASSERT_TRUE(drive::showActive(w));
        w.grdLookup->setFocus();
        // Backspace in the grid drops the trailing blank as well as one letter: "AMO " becomes
        // "AM", and the focus stays in the grid.
        w.txtSearch->setText("AMO ");
        drive::key(Qt::Key_Backspace);
        EXPECT_EQ(w.txtSearch->text(), "AM");
        EXPECT_EQ(drive::focus(), w.grdLookup);
        // A letter typed in the grid replaces the old text instead of adding to it, and moves the
        // focus so that "ist" continues it to "LIST".
        drive::key(Qt::Key_L);
        EXPECT_EQ(w.txtSearch->text(), "L");
        EXPECT_EQ(drive::focus(), w.txtSearch);
        // The three rows are still those of the opening search with empty text at location 21.
        EXPECT_EQ(w.grdLookup->model()->rowCount(), 3); // no search yet
        drive::type("ist");
        EXPECT_EQ(w.txtSearch->text(), "LIST");
        w.txtSearch->setText("AML");
        drive::key(Qt::Key_Return); // searches
        EXPECT_EQ(w.grdLookup->model()->rowCount(), 1);
        EXPECT_EQ(drive::focus(), w.grdLookup);
        drive::key(Qt::Key_Return); // selects
        w.hide();
    });
    EXPECT_EQ(modLookup::LookupResult, "125");
    EXPECT_EQ(d.ItemName, "AMLODIPINE");
}

} // namespace
