// The company supplies' number boxes, in both twins, tried with every hostile text: the mark-up
// box and the line's quantity give their message and write nothing.
#include "CompanyFixture.h"
#include "support/HostileNumbers.h"

namespace {
using namespace company_test;
using testsupport::hostileNumbers;

TEST_F(CompanyPosting, EveryNumberBoxReadsTypedNumbersStrictly)
{
    for (Twin t : {Twin::InPatient, Twin::OutPatient}) {
        SCOPED_TRACE(t == Twin::InPatient ? "in-patient" : "out-patient");
        CompanyEntry& e = twin(t);
        acceptPatient(t);
        for (const auto& h : hostileNumbers()) {
            SCOPED_TRACE(h.name.toStdString());
            // The text goes straight into the entry, past the window's box and its check of each
            // character, so the entry's own reading of the number is what is tried.
            e.markUpBox = h.text;
            prompts->shown.clear();
            // Texts marked decimal are good mark-ups but bad quantities, so they pass here and are
            // refused in the second loop.
            if (h.decimal) {
                // A mark-up keeps two decimals.
                ASSERT_TRUE(line(e, 1, "100112", "1")) << prompts->texts().join(" | ").toStdString();
                EXPECT_EQ(cells.TextMatrix(1, 6), "101.50");
                // The line is taken off again, because the next refused text must find row 1
                // empty.
                in.clearLines();
                continue;
            }
            EXPECT_FALSE(line(e, 1, "100112", "1"));
            EXPECT_EQ(prompts->texts(), QStringList{"The mark-up percentage must be a number of zero or more."});
            EXPECT_EQ(cells.TextMatrix(1, 2), "");
        }

        e.markUpBox = "10";
        ASSERT_TRUE(line(e, 1, "100112", "2")) << prompts->texts().join(" | ").toStdString();
        // Kept before the loop, so that every refused quantity is shown to leave the line's amount
        // as the quantity 2 made it.
        const QString amount = cells.TextMatrix(1, 6);
        for (const auto& h : hostileNumbers()) {
            SCOPED_TRACE(h.name.toStdString());
            prompts->shown.clear();
            EXPECT_FALSE(e.commitQuantity(1, h.text));
            EXPECT_EQ(prompts->texts(),
                      QStringList{h.decimal ? "Invalid quantity because of the decimal." : "Invalid Quantity."});
            EXPECT_EQ(cells.TextMatrix(1, 6), amount);
        }
        in.clearLines();
    }
}

} // namespace
