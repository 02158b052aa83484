#pragma once
#include "platform/CharacterLimit.h"
#include <QString>
#include <functional>
#include <optional>

namespace platform {

// What a box that takes a plain number lets in of `put` in place of [from, to) of its text:
// digits and one decimal point, all of it or nothing, judged on what the box then holds. With
// `decimals` zero or more, no further decimal is typed after the point's `decimals` (digits put
// before the point always go in); with it negative, any number of decimals.
QString numberPut(const QString& text, qsizetype from, qsizetype to, const QString& put, int decimals);

// Makes a limited box take numbers as numberPut does, where a typing is taken whole or refused
// whole. One typing lasts from the clerk's first edit in the box (a key, a paste, a drop, an
// input method's commit, Backspace or Delete) until the box is left or the program sets its
// text, to another text or to the one it shows; moving the cursor and mending inside it are part
// of it. Whatever of it cannot go in (a letter, a sign, a comma, a point or a decimal the figure
// cannot take, a character past the box's limit) refuses all of it: the box holds again exactly
// what it held when the typing began, whole however long the program had made it, selected, so
// that the next figure typed replaces it, and the clerk is told why in words that name the box's
// `what` ("amount"). Nothing of the typing is ever dropped or cut in silence.
void takeNumbers(QLineEdit* box, int decimals, const QString& what);

// The figure a box takes at a moment: its decimals, as numberPut reads them, and its name.
struct FigureRule {
    int decimals = -1;
    QString what;
};

// The same for one box that takes a figure only at times (an entry grid's editor, moved from a
// quantity cell to a code cell): `figure` says at each edit what the box takes then. Where it
// gives none, what is put passes `otherwise` instead, as filterWhatIsPut's filter (all of it
// without one).
void takeNumbers(QLineEdit* box, std::function<std::optional<FigureRule>()> figure,
                 std::function<QString(const QString&)> otherwise);

} // namespace platform
