#pragma once
#include "components/Component.h"

namespace Ganwick {

// The charge-slip list component.
class clsChargeSlip : public components::DatabaseComponent {
public:
    // True lists the pharmacy's drugs, False the central supply room's items.
    bool DrugsOrDalvo = true;
};

} // namespace Ganwick
