#pragma once
#include "platform/CharacterLimit.h"

namespace platform {

// What a box that takes a plain number lets in of `put` in place of [from, to) of its text:
// digits and one decimal point, all of it or nothing, judged on what the box then holds. With
// `decimals` zero or more, no further decimal is typed after the point's `decimals` (digits put
// before the point always go in); with it negative, any number of decimals.
QString numberPut(const QString& text, qsizetype from, qsizetype to, const QString& put, int decimals);

// Makes `box` take numbers by `rule` (as judgeWhatIsPut does), where a typing that cannot make a
// number is refused whole and never run into the figure: a point the rule refuses, or a digit it
// refuses for what is left of the figure after it (its point, its decimals), takes out what the
// clerk typed since the typing began; the figure it replaced stands again, selected whole so that
// the next figure typed replaces it, and the clerk is told in words that name the box's `what`
// ("amount"). A letter or a sign is refused as the rule refuses it, and a decimal typed past the
// last at the box's end too: nothing runs into anything there. A double-click takes a figure
// whole already (platform/WholeFigure.h); this holds for a figure typed over part of one selected
// otherwise (a drag, Shift and the arrows), into its middle or after its point.
void takeNumbers(QLineEdit* box, PutRule rule, const QString& what);

} // namespace platform
