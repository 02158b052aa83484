#pragma once
#include "components/Component.h"

namespace Farrowel {

// The dosage picker component.
class clsDosageList : public components::DatabaseComponent {
};

} // namespace Farrowel
