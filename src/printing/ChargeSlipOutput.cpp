/*
 * Sends a prepared slip to the shared report window or straight to the printer, as the desk's
 * switches say.
 */
#include "printing/ChargeSlipOutput.h"
#include "app/Globals.h"
#include "platform/RegistryStore.h"
#include "printing/frmView.h"
#include "reportengine/Report.h"
#include "shared/Numbers.h"
#include "shared/mdlMain.h"
#include <cmath>

namespace mdlMain {

int PostingSlipCopies()
{
    const QString stored = platform::GetSetting("Dalvo Module", "Settings", "ChargeSlipCopies", "1");
    // The stored text is rounded to a whole number and negatives become 0: 2.6 gives 3 copies, -1
    // gives none.
    return std::max(0, int(std::lround(numbers::numberAtStart(stored))));
}

namespace {
bool printCopies(const std::shared_ptr<reportengine::Report>& report)
{
    const int copies = ClientName == "HORVI" ? PostingSlipCopies() : 1;
    // Starts true, so a setting of 0 copies counts as success.
    bool printed = true;
    // One print-out per call, as the engine gives by default.
    for (int i = 1; i <= copies; ++i)
        printed = report->printOut(false) && printed;
    return printed;
}
} // namespace

bool OutputChargeSlip(const std::shared_ptr<reportengine::Report>& report)
{
    if (GetInvSwitch("97")) {
        frmView& view = frmView::defaultInstance();
        view.setReport(report);
        view.Show();
        // True here means the slip was shown, whether or not the clerk printed it.
        return true;
    }
    return printCopies(report);
}

bool OutputRequestSlip(const std::shared_ptr<reportengine::Report>& report)
{
    if (GetInvSwitch("99")) {
        frmView& view = frmView::defaultInstance();
        view.setReport(report);
        view.Show();
        if (view.clickedPrint)
            return true;
    }
    return printCopies(report);
}

} // namespace mdlMain
