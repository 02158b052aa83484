#pragma once
#include <QString>

namespace db {

// LIKE patterns from text typed into a search box. The "%", "_" and "\" typed match
// themselves, so a pattern goes with "... LIKE ? ESCAPE '\'".
QString likeEscaped(const QString& text);
// Values that begin with the text, trimmed and upper-cased.
QString beginsWith(const QString& text);
// Values that contain the text, trimmed and upper-cased.
QString contains(const QString& text);

} // namespace db
