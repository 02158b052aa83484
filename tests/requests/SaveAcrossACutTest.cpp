// Processed requests whose save the server confirms only after the connection broke at its
// commit: the form that kept them is closed as after its own save, nothing is printed, and the
// lines are on the stock card once. Until the server answers, the requests take no change.
#include "RequestFixture.h"
#include "requests/frmCommEntry.h"
#include "shared/SaveFailure.h"
#include "support/PrivateServer.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace requests_test {
namespace {
using testsupport::KeptWindow;

class RequestsAcrossACut : public testsupport::AcrossACut<RequestForms> {
protected:
    // The in-patient form of 26001202 with one request a round, opened by `open`, saved with
    // Print / Save.
    KeptWindow form(std::function<RequestEntry&()> open)
    {
        KeptWindow w{"in-patient requests",
                [this, open](int) {
                    request("26001202", "3B", "100101", 1);
                    RequestEntry& e = open();
                    e.closeSaved = [this, close = e.closeSaved] {
                        ++closed;
                        if (close)
                            close();
                    };
                    opened = &e;
                    baseline = closed;
                },
                [this](int, bool) { EXPECT_FALSE(opened->printSave("D022")); },
                [this](int) { return posted("26001202").recordCount(); },
                [this](int) {
                    return "charge slip " +
                           conn().scalar("SELECT RefNum FROM tbInvStockCard WHERE IdNum = '26001202' ORDER BY StockCardID DESC")
                               .toString();
                },
                savefailure::kPostedList,
                [this](int) {
                    return closed == baseline + 1 && opened->SaveDone && opened->LinesProcessed && !opened->SlipPrinted;
                }};
        w.named = [](int) { return QStringLiteral("VILLANUEVA"); };
        return w;
    }
    RequestEntry* opened = nullptr;
    // How often a form was closed before its requests were saved.
    int baseline = 0;
    int closed = 0;
};

TEST_F(RequestsAcrossACut, TheFormThatKeptTheRequestsIsClosedWhenTheirSaveWentThrough)
{
    expectEachClearedOnce({form([this]() -> RequestEntry& { return open(requests::inPatientForm(), "26001202", "3B"); })});
    EXPECT_TRUE(reportengine::printJobs().isEmpty()) << "nothing printed";
}

// Until the server answers for their save, the requests on the form take no new quantity: the
// grid says why, and the doctor box and Cancel Request are closed. Then the form is closed, or
// open again and the requests saved with the new quantity, once.
TEST_F(RequestsAcrossACut, TheRequestsTakeNoChangeUntilTheServerAnswers)
{
    std::unique_ptr<frmCommEntry> window;
    KeptWindow issued = form([&]() -> RequestEntry& {
        window = std::make_unique<frmCommEntry>(requests::inPatientForm());
        window->PatientID = "26001202";
        window->RequestedStationID = "3B";
        window->Form_Load();
        return window->entry();
    });
    // The quantity issued on line 1, as the grid's editor commits it.
    QList<bool> closedWhenChanged;
    issued.change = [&](int) {
        const auto* note = window->findChild<QLabel*>("lblHeld");
        closedWhenChanged << (note && !note->isHidden() && !window->txtDocCode->isEnabled() &&
                              !window->cmdCancel->isEnabled() && window->cmdSave->isEnabled());
        auto& g = *window->grid->flexMSEntry;
        g.setRow(1);
        const bool ok = window->entry().commitQuantity(1, "2");
        if (ok)
            g.setTextMatrix(1, requests::kIssued, "2");
        return ok;
    };
    issued.saveChanged = [&](int) { EXPECT_EQ(window->entry().save("D022"), RequestEntry::Saved::Posted); };
    expectEachHeldUntilAnswered({issued});
    EXPECT_EQ(closedWhenChanged, (QList<bool>{true, true, false})) << "closed while held, and only then";
    const db::Recordset card = posted("26001202");
    ASSERT_EQ(card.recordCount(), 2);
    EXPECT_EQ(card.at(1, "Quantity").toDouble(), 2) << "the new quantity went in";
    EXPECT_TRUE(reportengine::printJobs().isEmpty()) << "nothing printed";
}

} // namespace
} // namespace requests_test
