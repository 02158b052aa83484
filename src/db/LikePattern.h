#pragma once
#include <QString>
#include <QVariantList>

namespace db {

// LIKE patterns from text typed into a search box. The "%", "_" and "\" typed match
// themselves, so a pattern goes with "... LIKE ? ESCAPE '\'".
QString likeEscaped(const QString& text);
// Values that begin with the text, trimmed and upper-cased.
QString beginsWith(const QString& text);
// Values that contain the text, trimmed and upper-cased.
QString contains(const QString& text);
// Beside "UPPER(column) LIKE beginsWith(text)": the range of the column's values, in its
// case-blind order, that holds every value beginning with the text, so that an index on the
// column reads that range alone. Gives " AND column >= ? [AND column < ?]" and appends its
// values; gives nothing when no such range is known (the LIKE alone then decides). On the server
// the range is of the key its indexes keep (the value without its trailing blanks).
QString beginsWithRange(const QString& column, const QString& text, QVariantList& values, bool onServer);
// The same range as bounds, for "col >= ? AND col < ?" on an indexed column of the text rule (case
// blind): it reads only those values, where LIKE reads them all. The LIKE on beginsWith stays the
// exact test. The range is that of the text's leading letters, digits and the blanks between them
// ("DELA CRUZ-REYES" reads the names beginning "DELA CRUZ"), so that a name after a common
// particle reads its own few names, not every "DELA". Empty bounds where no such range is known
// (empty text, a text beginning with another character, leading letters that are all "Z"s): the
// LIKE alone then decides.
struct Prefix {
    QString from;
    QString before;
    bool usable() const { return !from.isEmpty(); }
};
Prefix prefixBounds(const QString& text);

} // namespace db
