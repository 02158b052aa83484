// The lines of a request form: item entry, quantity commit, cancel, delay, the senior-citizen
// discount and the save checks.
#include "RequestFixture.h"
#include <QRegularExpression>

using namespace requests;
using platform::BoxAnswer;
using testsupport::insertRow;

namespace requests_test {
namespace {

TEST_F(RequestForms, CancelAndDelayCloseTheLineAndLeaveItOutOfTheTotal)
{
    RequestEntry& e = open(inPatientForm(), "26001202", "3B");
    cells.setRows(4);
    const char* amounts[] = {"100.00", "50.00", "25.00"};
    for (int r = 1; r <= 3; ++r) {
        cells.setTextMatrix(r, kCode, "10010" + QString::number(r));
        for (int c : {kRequested, kIssued, kStock})
            cells.setTextMatrix(r, c, "1");
        cells.setTextMatrix(r, kAmount, amounts[r - 1]);
        cells.setTextMatrix(r, kDosage, "BID");
        cells.setTextMatrix(r, kRemarks, "as needed");
    }
    prompts->answer(BoxAnswer::No);
    EXPECT_FALSE(e.cancelLine(2));
    EXPECT_EQ(cells.TextMatrix(2, kAmount), "50.00");

    prompts->answer(BoxAnswer::Yes);
    EXPECT_TRUE(e.cancelLine(2));
    EXPECT_EQ(prompts->last().text, "Are you sure to cancel the request?");
    EXPECT_EQ(row(2, {kDosage, kRequested, kIssued, kStock, kAmount, kRemarks}),
              QStringList({"CANCELLED", "XXX", "XXX", "XXX", "XXX", "CANCELLED"}));
    EXPECT_EQ(RequestEntry::discountPicture(cells, 2), DiscountPicture::Closed);
    EXPECT_EQ(e.header.total, " 125.00");
    EXPECT_EQ(e.TotalCharges(), "125.00");

    prompts->answer(BoxAnswer::Yes);
    EXPECT_TRUE(e.delayLine(3));
    EXPECT_EQ(prompts->last().text, "Are you sure to delay this item?");
    EXPECT_EQ(row(3, {kDosage, kAmount, kRemarks}), QStringList({"DELAYED", "XXX", "DELAYED"}));
    EXPECT_EQ(e.header.total, " 100.00");
    // Closed lines count as savable (the save cancels or keeps them).
    EXPECT_TRUE(e.CanSaveRow(2));
    EXPECT_TRUE(e.CanSaveRow(3));
}

TEST_F(RequestForms, SaveChecksOfALine)
{
    RequestEntry& e = open(inPatientForm(), "26001202", "3B");
    cells.setRows(2);
    const struct {
        const char* code;
        const char* issued;
        bool blank, savable;
    } cases[] = {
        {"", "", true, false},          {"100101", "0", false, false}, {"", "3", false, false},
        {"100101", "3", false, true},   {"", "XXX", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + "/" + c.issued);
        cells.setTextMatrix(1, kLineNumber, "1"); // the line number alone leaves a row blank
        cells.setTextMatrix(1, kCode, c.code);
        cells.setTextMatrix(1, kIssued, c.issued);
        EXPECT_EQ(e.BlankRow(1), c.blank);
        EXPECT_EQ(e.CanSaveRow(1), c.savable);
        EXPECT_EQ(e.CanSave(), c.savable);
    }
}

// The discount stays true to the line through every re-amount, and a toggle only removes a
// discount that is there.
TEST_F(RequestForms, SeniorCitizenDiscountFollowsTheLineThroughCommitsAndPriceChanges)
{
    request("26001201", "2A", "100101", 20); // 20 × 5.00
    request("26001201", "2A", "100106", 2);
    RequestEntry& e = open(inPatientForm(), "26001201", "2A");
    ASSERT_EQ(e.header.discount, "20");
    ASSERT_EQ(cells.TextMatrix(1, kAmount), "100.00");

    e.toggleDiscount(1);
    EXPECT_EQ(row(1, {kAmount, kMark, kOldAmount}), QStringList({"80.00", "*", "100.00"}));
    EXPECT_EQ(RequestEntry::discountPicture(cells, 1), DiscountPicture::Discounted);
    EXPECT_EQ(e.header.total, " 98.00");

    // Committing the same quantity again keeps the discount: 80, never 100 or 125.
    ASSERT_TRUE(commitQuantity(1, "20"));
    EXPECT_EQ(row(1, {kAmount, kMark, kOldAmount}), QStringList({"80.00", "*", "100.00"}));
    ASSERT_TRUE(commitQuantity(1, "10"));
    EXPECT_EQ(row(1, {kAmount, kOldAmount}), QStringList({"40.00", "50.00"}));
    // An item entry re-amounts the same way.
    QString code = "100107"; // 11.00
    ASSERT_TRUE(e.commitCode(1, code));
    EXPECT_EQ(row(1, {kAmount, kOldAmount}), QStringList({"88.00", "110.00"}));
    // A price change writes the undiscounted amount; the discount is applied to it again.
    cells.setTextMatrix(1, kAmount, "150.00");
    e.reapplyDiscount(1);
    EXPECT_EQ(row(1, {kAmount, kOldAmount}), QStringList({"120.00", "150.00"}));

    e.toggleDiscount(1);
    EXPECT_EQ(row(1, {kAmount, kMark}), QStringList({"150.00", ""}));
    EXPECT_EQ(RequestEntry::discountPicture(cells, 1), DiscountPicture::Open);
    // The percentage changed in between does not skew the removal.
    e.toggleDiscount(1);
    e.header.discount = "50";
    e.toggleDiscount(1);
    EXPECT_EQ(cells.TextMatrix(1, kAmount), "150.00");

    // Closed lines are left out of the toggle.
    for (int which : {0, 1}) {
        prompts->answer(BoxAnswer::Yes);
        which == 0 ? e.cancelLine(2) : e.delayLine(2);
        e.toggleDiscount(2);
        EXPECT_EQ(row(2, {kAmount, kMark, kOldAmount}), QStringList({"XXX", "", "20"}));
    }
}

// The total label and the amount cells keep one format whatever changed them: load, a
// quantity, the discount on and off, a cancelled and a delayed line.
TEST_F(RequestForms, TotalAndAmountsKeepOneFormat)
{
    request("26001201", "2A", "100101", 20);
    request("26001201", "2A", "100106", 2);
    request("26001201", "2A", "100112", 1);
    request("454B", "OPD", "100101", 20);
    request("454B", "OPD", "100106", 2);
    request("454B", "OPD", "100112", 1);
    static const QRegularExpression total("^ [0-9]+\\.[0-9]{2}$"), amount("^([0-9]+\\.[0-9]{2}|XXX)$");
    for (const auto* kind : {&inPatientForm(), &outPatientForm()}) {
        RequestEntry& e = open(*kind, kind->outPatient ? "454B" : "26001201", kind->outPatient ? "OPD" : "2A");
        e.header.discount = "15";
        const std::pair<const char*, std::function<void()>> roads[] = {
            {"load", [] {}},
            {"quantity", [&] { ASSERT_TRUE(commitQuantity(1, "7")); }},
            {"discount on", [&] { e.toggleDiscount(1); }},
            {"discount off", [&] { e.toggleDiscount(1); }},
            {"discount on again", [&] { e.toggleDiscount(2); }},
            {"cancel", [&] { prompts->answer(BoxAnswer::Yes); ASSERT_TRUE(e.cancelLine(3)); }},
            {"delay", [&] { prompts->answer(BoxAnswer::Yes); ASSERT_TRUE(e.delayLine(1)); }},
        };
        for (const auto& [road, act] : roads) {
            SCOPED_TRACE(std::string(kind->outPatient ? "out-patient " : "in-patient ") + road);
            act();
            EXPECT_TRUE(total.match(e.header.total).hasMatch()) << e.header.total.toStdString();
            for (int r = 1; r < cells.Rows(); ++r)
                EXPECT_TRUE(amount.match(cells.TextMatrix(r, kAmount)).hasMatch())
                    << r << ": " << cells.TextMatrix(r, kAmount).toStdString();
        }
    }
}

TEST_F(RequestForms, ItemEntryOutcomes)
{
    exec("UPDATE tbInvMaster SET ItemStatus = 1 WHERE ItemID = '100113'");
    request("26001202", "3B", "100101", 2);
    request("26001202", "3B", "100106", 3);
    request("454B", "OPD", "100101", 2);
    request("454B", "OPD", "100106", 3);
    const struct Case {
        bool outPatient;
        const char* typed;
        const char* picked; // the picker's answer when it opens
        bool accepted;
        const char* message;
        QStringList cells; // code, description, stock, unit price, amount after it
    } cases[] = {
        {false, "100112", nullptr, true, nullptr, {"100112", "ALCOHOL 70% ISOPROPYL, 500 ML", "90", "115.00", "345.00"}},
        {false, "100106", nullptr, false, "The same item was already requested", {"100101", "GAUZE PAD 4 X 4 STERILE, 12 PLY", "800", "5.00", "10.00"}},
        {false, "999999", nullptr, false, "Item code not found.", {"100101", "GAUZE PAD 4 X 4 STERILE, 12 PLY", "800", "5.00", "10.00"}},
        {false, "100113", nullptr, false, "The Item was set to inactive.  Please refer to pharmacy warehouse staff.", {"100101", "GAUZE PAD 4 X 4 STERILE, 12 PLY", "800", "5.00", "10.00"}},
        {false, "ALCO", "100112", true, nullptr, {"100112", "ALCOHOL 70% ISOPROPYL, 500 ML", "90", "115.00", "345.00"}},
        // A cancelled picker looks the line's own item up again.
        {false, "GAUZ", "", true, nullptr, {"100101", "GAUZE PAD 4 X 4 STERILE, 12 PLY", "800", "5.00", "15.00"}},
        {true, "100112", nullptr, true, nullptr, {"100112", "ALCOHOL 70% ISOPROPYL, 500 ML", "90", "105.00", "315.00"}},
        {true, "100106", nullptr, false, "The same medicine was already requested", {"100101", "GAUZE PAD 4 X 4 STERILE, 12 PLY", "800", "4.5", "9.00"}},
        {true, "999999", nullptr, false, nullptr, {"100101", "GAUZE PAD 4 X 4 STERILE, 12 PLY", "800", "4.5", "9.00"}},
        {true, "100113", nullptr, false, "The drug was set to inactive.  Please refer to pharmacy warehouse staff.", {"100101", "GAUZE PAD 4 X 4 STERILE, 12 PLY", "800", "4.5", "9.00"}},
        {true, "GAUZ", "", false, nullptr, {"100101", "GAUZE PAD 4 X 4 STERILE, 12 PLY", "800", "4.5", "9.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.outPatient ? "OP " : "IP ") + c.typed);
        if (c.outPatient)
            open(outPatientForm(), "454B", "OPD");
        else
            open(inPatientForm(), "26001202", "3B");
        cells.setTextMatrix(1, kIssued, "3"); // a quantity issued: the amount follows the item
        if (c.picked)
            pickerChooses(c.picked);
        const int boxes = prompts->shown.size();
        EXPECT_EQ(commitCode(1, c.typed), c.accepted);
        if (c.message)
            EXPECT_EQ(prompts->last().text, c.message);
        else
            EXPECT_EQ(prompts->shown.size(), boxes);
        QStringList expected = c.cells;
        if (!c.accepted)
            expected[4] = cells.TextMatrix(1, kAmount); // untouched
        EXPECT_EQ(row(1, {kCode, kDescription, kStock, kUnitPrice, kAmount}), expected);
        EXPECT_EQ(cells.TextMatrix(1, kRequested), "2"); // the request's own cells stay
    }
}

TEST_F(RequestForms, QuantityCommitOutcomes)
{
    exec("UPDATE tbInvent SET OnHand = 150 WHERE ItemID = '100102' AND LocationID = '21'");
    const QString number = request("26001202", "3B", "100102", 2); // 55.00, 150 on hand
    const struct Case {
        const char* typed;
        bool allowZeroOnHand;
        const char* overStock;
        short overQty;
        bool accepted;
        const char* message;
        int overStockShown, overQtyShown;
        const char* amount;
        const char* code;
    } cases[] = {
        {"", false, "1", 1, false, "Invalid Quantity.", 0, 0, "110.00", "100102"},
        {"2.5", false, "1", 1, false, "Invalid quantity because of the decimal.", 0, 0, "110.00", "100102"},
        {"5.", false, "1", 1, true, nullptr, 0, 0, "275.00", "100102"},
        {"90", false, "1", 1, true, nullptr, 0, 0, "4950.00", "100102"},
        {"91", false, "1", 2, false, nullptr, 0, 1, "110.00", "100102"}, // 5005 asks; No gives up
        {"150", false, "1", 1, true, nullptr, 0, 1, "8250.00", "100102"}, // at the stock: no over-stock
        {"151", true, "1", 1, false, "Stock is not available to fill Prescription. Please enter quantity not greater than the stock onhand.", 0, 0, "110.00", "100102"},
        {"151", false, "X", 1, false, nullptr, 1, 0, "110.00", "100102"},
        {"151", false, "1", 1, true, nullptr, 1, 1, "8305.00", "100102"},
        {"151", false, "2", 1, true, nullptr, 1, 1, "755.00", "100101"}, // a substitute at 5.00
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.typed + "\" over-stock " + c.overStock);
        open(inPatientForm(), "26001202", "3B");
        mdlMain::AllowZeroOnHand = c.allowZeroOnHand;
        int overStockShown = 0, overQtyShown = 0;
        overStockAnswers(c.overStock, &overStockShown);
        overQtyAnswers(c.overQty, &overQtyShown);
        pickerChooses("100101");
        const int boxes = prompts->shown.size();
        EXPECT_EQ(commitQuantity(1, c.typed), c.accepted);
        if (c.message)
            EXPECT_EQ(prompts->last().text, c.message);
        else
            EXPECT_EQ(prompts->shown.size(), boxes);
        EXPECT_EQ(overStockShown, c.overStockShown);
        EXPECT_EQ(overQtyShown, c.overQtyShown);
        EXPECT_EQ(row(1, {kAmount, kCode}), QStringList({c.amount, c.code}));
        // A substitute keeps the station's request.
        EXPECT_EQ(row(1, {kRequestNumber, kRequested}), QStringList({number, "2"}));
        if (c.accepted)
            EXPECT_EQ(entry->header.total, " " + QString(c.amount));
    }
    mdlMain::AllowZeroOnHand = false;
}

// "Find another item" puts the substitute through every check a typed code passes, on both
// forms: its own stock (asked again when short) and a code that is not found.
TEST_F(RequestForms, ASubstitutePassesTheChecksOfATypedCode)
{
    exec("UPDATE tbInvent SET OnHand = 5 WHERE ItemID = '100102' AND LocationID = '21'");
    exec("UPDATE tbInvent SET OnHand = 3 WHERE ItemID = '100112' AND LocationID = '21'");
    request("26001202", "3B", "100102", 2);
    request("454B", "OPD", "100102", 2);
    const struct Case {
        bool outPatient;
        const char* picked;
        QStringList answers; // the over-stock dialog's, in turn
        bool accepted;
        const char* message;
        const char* code; // the line's item after it
    } cases[] = {
        // 10 against the substitute's 3: asked again; cancelling gives the commit up.
        {false, "100112", {"2", "X"}, false, nullptr, "100112"},
        {true, "100112", {"2", "X"}, false, nullptr, "100112"},
        // Going on issues above the substitute's stock knowingly.
        {false, "100112", {"2", "1"}, true, nullptr, "100112"},
        // A substitute with the stock for it is asked nothing more.
        {true, "100101", {"2"}, true, nullptr, "100101"},
        {false, "999999", {"2"}, false, "Item code not found.", "100102"},
        {true, "999999", {"2"}, false, "Item code not found.", "100102"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.outPatient ? "OP " : "IP ") + c.picked + " " + c.answers.join(",").toStdString());
        if (c.outPatient)
            open(outPatientForm(), "454B", "OPD");
        else
            open(inPatientForm(), "26001202", "3B");
        int shown = 0;
        platform::setModalHandler("frmOverStock", [&](QDialog& d) {
            static_cast<frmOverStock&>(d).setChoice(c.answers.value(shown++, "X"));
            return 1;
        });
        pickerChooses(c.picked);
        const int boxes = prompts->shown.size();
        EXPECT_EQ(commitQuantity(1, "10"), c.accepted);
        EXPECT_EQ(shown, c.answers.size());
        EXPECT_EQ(prompts->texts().mid(boxes), c.message ? QStringList{c.message} : QStringList());
        EXPECT_EQ(cells.TextMatrix(1, kCode), c.code);
        EXPECT_EQ(cells.TextMatrix(1, kIssued), c.accepted ? "10" : "2");
    }
}

// The out-patient discount box takes a whole percentage from 0 to 100; anything else is told
// and the discount stays the last one accepted.
TEST_F(RequestForms, TheDiscountTakesZeroToOneHundred)
{
    RequestEntry& e = open(outPatientForm(), "455B", "OPD");
    ASSERT_EQ(e.header.discount, "20");
    const struct {
        const char* typed;
        bool accepted;
        const char* kept;
    } cases[] = {{"150", false, "20"}, {"101", false, "20"}, {"100", true, "100"}, {"12.5", false, "100"},
                 {"-5", false, "100"}, {" 35 ", true, "35"},  {"0", true, "0"},     {"", true, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const int boxes = prompts->shown.size();
        EXPECT_EQ(e.confirmDiscount(c.typed), c.accepted);
        EXPECT_EQ(e.header.discount, c.kept);
        if (c.accepted) {
            EXPECT_EQ(prompts->shown.size(), boxes);
        } else {
            ASSERT_EQ(prompts->shown.size(), boxes + 1);
            EXPECT_EQ(prompts->last().text, "The discount must be from 0 to 100 %.");
        }
    }
}

} // namespace
} // namespace requests_test
