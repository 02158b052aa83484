#pragma once
#include "components/Component.h"

namespace Wendrop {

// The oxygen list component.
class clsOxygenList : public components::DatabaseComponent {
};

} // namespace Wendrop
