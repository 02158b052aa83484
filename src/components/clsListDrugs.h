#pragma once
#include "components/Component.h"

namespace Marquel {

// The item picker component.
class clsListDrugs : public components::DatabaseComponent {
public:
    // True lists the pharmacy's drugs, False the central supply room's items.
    bool DrugsOrDalvo = true;
};

} // namespace Marquel
