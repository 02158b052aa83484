#pragma once
#include <QString>
#include <optional>

namespace posting {

// A quantity typed on a posting line, read strictly with the decimals the window keeps (none
// unless it says otherwise); refused, with its message, when it is empty, has more decimals or
// is no quantity the grid holds.
std::optional<double> typedQuantity(const QString& text, int decimals = 0);
inline bool quantityTextAccepted(const QString& text) { return typedQuantity(text).has_value(); }

} // namespace posting
