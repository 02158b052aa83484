#include "posting/QuantityText.h"
#include "shared/mdlMain.h"

namespace posting {

bool quantityTextAccepted(const QString& text)
{
    if (text.trimmed().isEmpty()) {
        mdlMain::InfoBox("Invalid Quantity.");
        return false;
    }
    if (mdlMain::HasFraction(text)) {
        mdlMain::InfoBox("Invalid quantity because of the decimal.");
        return false;
    }
    return true;
}

} // namespace posting
