#pragma once
#include "components/Component.h"

namespace Castrel {

// The doctor record component.
class Doctor : public components::DatabaseComponent {
};

} // namespace Castrel
