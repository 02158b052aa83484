#pragma once
#include "components/Component.h"

namespace Ostley {

// The admission picker component.
class patientlist : public components::DatabaseComponent {
};

} // namespace Ostley
