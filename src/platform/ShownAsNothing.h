#pragma once
// Unicode's Default_Ignorable_Code_Point set: the characters a screen shows as nothing (zero-width
// spaces and joiners, direction marks and overrides, fillers, variation selectors, tags, the
// byte-order mark, and the places kept for more). Every rule about invisible characters reads it
// from here.
#include <QString>

namespace platform {

bool isDefaultIgnorable(char32_t c);

// The text without its default-ignorable characters; a surrogate without its pair is kept.
QString withoutDefaultIgnorable(const QString& text);

} // namespace platform
