#pragma once
#include <QString>
#include <optional>

namespace oxygen {

// The tank's last recorded reading of that oxygen item (the tank number as typed, the code
// without its leading blanks); nothing when the tank has no recorded reading.
std::optional<double> LastTankReading(const QString& tankNum, const QString& code);

} // namespace oxygen
