#pragma once
#include <QString>
#include <optional>

namespace passwords {

// The scrambler key (and, to encode, its starting value) of this workstation. When a setting is
// missing no stored password can be matched: a box says so and nullopt comes back.
std::optional<QString> scramblerKeyOrRefuse(bool encoding);

} // namespace passwords
