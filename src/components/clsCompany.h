#pragma once
#include "components/Component.h"

namespace Ilvert {

// The company record component.
class clsCompany : public components::DatabaseComponent {
};

} // namespace Ilvert
