#pragma once
#include "components/Component.h"

namespace Nimbrow {

// The doctor picker component.
class clsDoctorList : public components::DatabaseComponent {
};

} // namespace Nimbrow
