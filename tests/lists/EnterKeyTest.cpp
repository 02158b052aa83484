/*
 * Feeds a table of rows to a shared helper, each giving a window to build, a box, the text for it,
 * the messages and window expected, and where needed a check of the state left behind. The fixture
 * prepares the data and the stock location first, and its prompter is handed to the helper with
 * the table.
 */
#include "ListsFixture.h"
#include "lists/frmListPosted.h"
#include "lists/frmPostedDrugs.h"
#include "lists/frmStockCard.h"
#include "platform/ModalDisplay.h"
#include "support/EnterRows.h"
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using testsupport::EnterRow;

class EnterInTheLists : public lists_test::ListsFixture {
protected:
    void SetUp() override
    {
        ListsFixture::SetUp();
        // Set after the base's SetUp, so that the windows built later find "21" whatever the base
        // has put there.
        mdlMain::StockLocationID = "21";
    }
};

// `kind` is captured by copy because the maker is called after this function has returned, when a
// temporary argument would be gone.
std::function<std::shared_ptr<QWidget>()> postedList(const lists::ListKind& kind)
{
    return [kind] { return std::make_shared<frmListPosted>(kind); };
}

std::shared_ptr<QWidget> postedDrugs() { return std::make_shared<frmPostedDrugs>(); }

TEST_F(EnterInTheLists, EnterInABoxRunsItsActionOnceAndPressesNoButton)
{
    // After a refused number the focus must still be in the box, so that the clerk can type over
    // it.
    const auto focusIn = [](const char* box) {
        return [box](QWidget& w) { EXPECT_EQ(QApplication::focusWidget(), w.findChild<QLineEdit*>(box)); };
    };
    // An empty message list with a window name means Enter goes straight to that window: "999B"
    // opens the previous-visits list without a message. The trailing fields can be left out, as
    // for the unknown drug code.
    testsupport::expectEnterDoesOneThing(
        {
            {"in-patient posted list, a number of nobody", postedList(lists::inPatientList()), "txtFind", "88888888",
             {"Patient number not found!"}, "", focusIn("txtFind")},
            {"out-patient posted list, a visit of nobody", postedList(lists::outPatientList()), "txtFind", "999B", {},
             "Drummage::frmOPDListPrevious"},
            {"slip verification, a slip of nobody", postedList(lists::slipVerification()), "txtChargeSlip", "NOSUCH",
             {"Slip # not found!"}, "", focusIn("txtChargeSlip")},
            {"slip verification's patient box", postedList(lists::slipVerification()), "txtFind", "88888888",
             {"Patient number not found!"}, "", focusIn("txtFind")},
            {"supply consumption, a drug code of nothing", postedDrugs, "txtFind", "999999", {"Drug code not found!"}},
            // The drug found gives Generate the focus, and the clerk sets the dates before pressing it.
            {"supply consumption, a drug found", postedDrugs, "txtFind", "100101", {}, "",
             [](QWidget& w) {
                 auto& drugs = static_cast<frmPostedDrugs&>(w);
                 EXPECT_EQ(drugs.lblDrugName[0]->text(), "GAUZE PAD");
                 EXPECT_TRUE(drugs.cmdGenerate->isEnabled());
                 // Stops this check if the focus is elsewhere, since the key press below is meant
                 // for a focused button.
                 ASSERT_EQ(QApplication::focusWidget(), drugs.cmdGenerate);
                 int reports = 0;
                 // Takes the place of the report window and counts its openings, so a second Enter
                 // that does nothing, or runs the report twice, fails.
                 platform::setModalHandler("frmView", [&reports](QDialog&) {
                     ++reports;
                     return 0;
                 });
                 QTest::keyClick(drugs.cmdGenerate, Qt::Key_Return);
                 EXPECT_EQ(reports, 1);
             }},
            // Enter in the product code takes the item and moves on to the next box.
            {"stock card, an item code", [] { return std::make_shared<frmStockCard>(); }, "txtProdCode", "100101", {}, "",
             [](QWidget& w) {
                 auto& card = static_cast<frmStockCard&>(w);
                 // The same code shows the longer item name here, where supply consumption shows
                 // just "GAUZE PAD".
                 EXPECT_EQ(card.txtProdName->text(), "GAUZE PAD 4 X 4 STERILE, 12 PLY");
                 // Checks that the focus has left the box, not which box receives it.
                 EXPECT_NE(QApplication::focusWidget(), card.txtProdCode);
             }},
        },
        *prompts);
}

} // namespace
