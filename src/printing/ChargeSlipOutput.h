#pragma once
// Where a posting's charge slip goes once it is prepared: the report window when the desk
// previews slips, otherwise straight to the printer in the client's number of copies.
#include <QString>
#include <memory>

namespace reportengine { class Report; }

namespace mdlMain {

// HORVI's number of copies of a posting's charge slip: the workstation's "ChargeSlipCopies"
// as a whole number, 1 when not set; 0 prints none.
int PostingSlipCopies();

// Desk switch 97 on: the slip is shown in the report window (the clerk prints from there).
// Otherwise HORVI prints PostingSlipCopies() copies and every other client one, each without
// the print dialog. False when a copy could not be printed (no printer).
bool OutputChargeSlip(const std::shared_ptr<reportengine::Report>& report);

// The request forms' slip: shown in the report window first while desk switch 99 is on, then
// printed as above unless the clerk printed it from that window. True when it was printed,
// from that window or directly.
bool OutputRequestSlip(const std::shared_ptr<reportengine::Report>& report);

} // namespace mdlMain
