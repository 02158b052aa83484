#pragma once
#include "components/Component.h"

namespace Pellory {

// The issued-items picker component.
class clsIssuedMedicines : public components::DatabaseComponent {
public:
    // True lists the pharmacy's drugs, False the central supply room's items.
    bool DrugsOrDalvo = true;
};

} // namespace Pellory
