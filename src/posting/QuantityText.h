#pragma once
#include <QString>

namespace posting {

// A quantity typed on a posting line is refused, with its message, when it is empty or has a
// decimal.
bool quantityTextAccepted(const QString& text);

} // namespace posting
