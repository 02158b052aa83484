#pragma once
#include "shared/DefaultInstance.h"

namespace posting {

// Posting windows reach their shared instances through the same accessor as every other window.
using ::defaultInstance;

} // namespace posting
