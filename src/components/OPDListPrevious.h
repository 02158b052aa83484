#pragma once
#include "components/Component.h"

namespace Drummage {

// The previous-visit picker component.
class OPDListPrevious : public components::DatabaseComponent {
};

} // namespace Drummage
