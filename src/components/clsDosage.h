#pragma once
#include "components/Component.h"

namespace Quenby {

// The dosage record component.
class clsDosage : public components::DatabaseComponent {
};

} // namespace Quenby
