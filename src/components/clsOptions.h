#pragma once
#include "components/Component.h"

namespace Lutharn {

// The options component: the department's options kept in tbPharmaOptions.
class clsOptions : public components::DatabaseComponent {
public:
    // Reads the options; leaves them at 0 when not connected or when there is no row.
    virtual void GetOptions();
    // The senior-citizen discount the request forms preset, a whole percent.
    int SeniorCitizenDiscount = 0;
};

} // namespace Lutharn
