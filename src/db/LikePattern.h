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
// The bounds of the values that begin with the text under the text rule (case blind), for
// "col >= ? AND col < ?" on an indexed column: it reads only those values, where LIKE reads
// them all. The LIKE on beginsWith stays the exact test; empty text has no bounds to use.
struct Prefix {
    QString from;
    QString before;
};
Prefix prefixBounds(const QString& text);

} // namespace db
