#pragma once
#include "components/Component.h"

namespace Yarrick {

// The out-patient visit component.
class OPDPatient : public components::DatabaseComponent {
};

} // namespace Yarrick
