#pragma once
#include <QString>

namespace db { class Connection; }

// The demo hospital: a profile, rates, switches, two employees, items in stock at the
// general central service ("21"), admitted patients and out-patient visits.
namespace demohospital {

// Fills fresh databases. The employees' passwords are scrambled under the workstation's key;
// a workstation without one gets the demo key and starting value.
void fill(db::Connection& conn, const QString& folder);

} // namespace demohospital
