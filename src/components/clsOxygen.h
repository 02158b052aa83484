#pragma once
#include "components/Component.h"

namespace Haskerel {

// The oxygen record component.
class clsOxygen : public components::DatabaseComponent {
};

} // namespace Haskerel
