// Both request forms' number boxes tried with every hostile text: the quantity gives the form's
// message and leaves the line as it was; a discount percent that is no percent discounts nothing.
#include "RequestFixture.h"
#include "shared/Numbers.h"
#include "support/HostileNumbers.h"

namespace {
using namespace requests_test;
using testsupport::hostileNumbers;
using namespace requests;

TEST_F(RequestForms, EveryNumberBoxReadsTypedNumbersStrictly)
{
    const struct Form {
        const char* name;
        bool outPatient;
        QString id, station, item;
    } forms[] = {
        {"in-patient", false, "26001201", "2A", "100101"},
        {"out-patient", true, "455B", "OPD", "100101"},
    };
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        exec("DELETE FROM tbPharmaCommunication");
        request(f.id, f.station, f.item, 2);
        RequestEntry& e = open(f.outPatient ? outPatientForm() : inPatientForm(), f.id, f.station);
        ASSERT_TRUE(e.header.senior);
        const QStringList before = row(1, {kIssued, kAmount});
        ASSERT_FALSE(before.at(1).isEmpty());
        for (const auto& h : hostileNumbers()) {
            SCOPED_TRACE(h.name.toStdString());
            prompts->shown.clear();
            EXPECT_FALSE(commitQuantity(1, h.text));
            EXPECT_EQ(prompts->texts(),
                      QStringList{h.decimal ? "Invalid quantity because of the decimal." : "Invalid Quantity."});
            EXPECT_EQ(row(1, {kIssued, kAmount}), before);
        }

        // The senior-citizen discount at a percent the box holds; anything else discounts nothing.
        const double undiscounted = numbers::numberAtStart(cells.TextMatrix(1, kAmount));
        for (const auto& h : hostileNumbers()) {
            SCOPED_TRACE(h.name.toStdString());
            e.header.discount = h.text;
            e.toggleDiscount(1);
            EXPECT_NEAR(numbers::numberAtStart(cells.TextMatrix(1, kAmount)),
                        h.decimal ? undiscounted * 0.985 : undiscounted, 0.005);
            e.toggleDiscount(1);
            EXPECT_NEAR(numbers::numberAtStart(cells.TextMatrix(1, kAmount)), undiscounted, 0.005);
        }
    }
}

} // namespace
