/*
 * Reads a typed quantity through the shared check, supplying this window's refusal message.
 */
#include "posting/QuantityText.h"
#include "shared/EntryChecks.h"

namespace posting {

std::optional<double> typedQuantity(const QString& text, int decimals)
{
    return mdlMain::TypedQuantity(text, decimals, "Invalid Quantity.");
}

} // namespace posting
