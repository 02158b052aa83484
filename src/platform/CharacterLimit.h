#pragma once
class QLineEdit;
class QString;

namespace platform {

// The characters of a text as the clerk sees them (Unicode's grapheme clusters): a letter
// beyond U+FFFF or one typed with its accent as a second code point is one.
int visibleCharacters(const QString& text);

// The text's start: the whole characters its first `units` UTF-16 units hold.
QString wholeCharactersWithin(const QString& text, int units);

// How a limited box takes the letters put into it.
enum class LetterCase { AsTyped, Upper };

// Limits a box to `characters` characters as the clerk sees them, where a line edit's own
// maximum length counts UTF-16 units and cuts a character beyond U+FFFF in two. What is typed
// or pasted past the limit is left out from its end, whole characters at a time, and never
// at the cost of what the box held, each character counted with the ones beside it; a text set
// longer is cut. No edit leaves part of a character (a surrogate, a flag's regional indicator,
// an emoji's skin tone, variation selector or joiner): Qt's cursor, which stops inside one next
// to an Indic letter, goes on past it, a key typed inside a character goes in after it, and
// Delete or Backspace takes it whole. Any cursor Qt hands over is taken, and whatever an undo or
// a redo brings back is held to the limit too. With LetterCase::Upper what the clerk types or
// pastes is upper-cased first and counted as it then stands ("ß" is "SS"); a text the program
// sets is kept as set. A validator the box already has still judges the text. Called again on
// the same box it sets the new limit; 0 or less lifts it.
void limitCharacters(QLineEdit* box, int characters, LetterCase letters = LetterCase::AsTyped);

// The limit limitCharacters holds a box to; 0 when it has none.
int characterLimit(const QLineEdit* box);

} // namespace platform
