// Processed requests whose save the server confirms only after the connection broke at its
// commit: the form that kept them is closed as after its own save, nothing is printed, and the
// lines are on the stock card once.
#include "RequestFixture.h"
#include "shared/SaveFailure.h"
#include "support/PrivateServer.h"

namespace requests_test {
namespace {
using testsupport::KeptWindow;
using RequestsAcrossACut = testsupport::AcrossACut<RequestForms>;

TEST_F(RequestsAcrossACut, TheFormThatKeptTheRequestsIsClosedWhenTheirSaveWentThrough)
{
    // How often a form was closed before its requests were saved.
    int baseline = 0;
    int closed = 0;
    // The in-patient form of 26001202 with one request a round, saved with Print / Save.
    const KeptWindow form{
        "in-patient requests",
        [&](int) {
            request("26001202", "3B", "100101", 1);
            open(requests::inPatientForm(), "26001202", "3B").closeSaved = [&] { ++closed; };
            baseline = closed;
        },
        [&](int, bool) { EXPECT_FALSE(entry->printSave("D022")); },
        [&](int) { return posted("26001202").recordCount(); },
        [&](int) {
            return "charge slip " +
                   conn().scalar("SELECT RefNum FROM tbInvStockCard WHERE IdNum = '26001202' ORDER BY StockCardID DESC")
                       .toString();
        },
        savefailure::kPostedList,
        [&](int) { return closed == baseline + 1 && entry->SaveDone && entry->LinesProcessed && !entry->SlipPrinted; }};
    expectEachClearedOnce({form});
    EXPECT_TRUE(reportengine::printJobs().isEmpty()) << "nothing printed";
}

} // namespace
} // namespace requests_test
