#pragma once
class QLineEdit;
class QString;

namespace platform {

// The characters of a text as the clerk sees them (Unicode's grapheme clusters): a letter
// beyond U+FFFF or one typed with its accent as a second code point is one.
int visibleCharacters(const QString& text);

// Limits a box to `characters` characters as the clerk sees them, where a line edit's own
// maximum length counts UTF-16 units and cuts a character beyond U+FFFF in two. As with that
// maximum, what is typed or pasted past the limit is left out from its end and a text set
// longer is cut; a character is never kept in part. A validator the box already has still
// judges the text.
void limitCharacters(QLineEdit* box, int characters);

} // namespace platform
