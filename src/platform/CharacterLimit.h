#pragma once
#include <QtGlobal>
#include <functional>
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
// maximum length counts UTF-16 units and cuts a character beyond U+FFFF in two.
//
// The box decides each edit of the clerk's from the event that makes it, before Qt applies it:
// a key that types, Delete or Backspace whatever its modifiers (Ctrl with them for a word, as in
// Qt's box), a paste, a cut, a drop, an input method's commit where its replacement says, the
// context menu's commands, and undo and redo. The cursor and
// selection of that moment are widened to whole characters (a surrogate pair, a flag, an emoji
// with its skin tone, variation selector or joiners, a letter with its marks); what goes in is
// kept as far as it fits whole, counted with the characters beside it, and is never let in at
// the cost of what the box held. Backspace takes the last code point, as a plain box does,
// unless that would leave part of a character (half a flag, a joiner or another invisible mark
// at its end): then the whole character. Each edit so shaped is handed to the box's own editing,
// so that the box keeps its own undo history: undo steps, redo and the cursor are those of a
// plain QLineEdit given the same keys (in capitals, with LetterCase::Upper), and a password box's
// undo only empties it. What the box cannot see coming (an input method's composition) is taken
// afterwards only when it leaves whole characters within the limit.
//
// A text the program sets is shown whole, however long. With LetterCase::Upper what the clerk
// puts in is upper-cased first and counted as it then stands ("ß" is "SS"). A validator the box
// already has still judges the text. Called again on the same box it sets the new limit and
// starts the box's history anew; 0 or less lifts the limit but keeps characters whole.
void limitCharacters(QLineEdit* box, int characters, LetterCase letters = LetterCase::AsTyped);

// The limit limitCharacters holds a box to; 0 when it has none.
int characterLimit(const QLineEdit* box);

// What the clerk types, pastes, drops or commits into a limited box passes `filter` first; a
// key, paste, drop or commit whose text it empties does nothing.
void filterWhatIsPut(QLineEdit* box, std::function<QString(const QString&)> filter);

// The same, judged where it goes: `rule` gets the box's text, the stretch [from, to) the edit
// replaces (the selection, widened to whole characters; the cursor where from == to) and what is
// put there, and gives back what of it goes in. A box that takes only numbers judges the number
// the edit leaves, so that a figure typed over a selected one replaces it.
using PutRule = std::function<QString(const QString& text, qsizetype from, qsizetype to, const QString& put)>;
void judgeWhatIsPut(QLineEdit* box, PutRule rule);

// Puts `text` in place of all the box holds through the box's own editing, as one edit told as
// the clerk's are (textEdited, an undo step): whole, however far past the box's limit, as a text
// the program set stands. A box that refuses a typing gives back with it what stood before.
void putBack(QLineEdit* box, const QString& text);

} // namespace platform

namespace platform {

// A box that writes in capitals: what the clerk puts in goes through the limited box's watcher
// upper-cased, so each letter lands where it is typed and undoes as in a plain box. A limit the
// box already has is kept.
void writeInCapitals(QLineEdit* box);

} // namespace platform
