#pragma once
#include "components/Component.h"

namespace Brevane {

// The company picker component.
class clsCompanyList : public components::DatabaseComponent {
};

} // namespace Brevane
