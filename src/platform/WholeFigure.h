#pragma once
class QObject;
class QEvent;
class QString;

namespace platform {

// The stretch of `text` a double-click at `at` takes as one figure: the digits around it with
// their thousands commas and one decimal point ("800.00", "1,500.25"), where Qt's box would take
// the digits before the point alone, and a figure typed next would run into the decimals left.
// Empty (from == to) where the click is on no such figure, or the figure is part of a longer word
// ("P1234.5") or no single number ("12.17.2026"): there the box's own word is taken.
struct Stretch {
    int from = 0;
    int to = 0;
};
Stretch figureAt(const QString& text, int at);

// After a line edit has taken a double-click (Qt selects the word under it): where that word is
// part of a figure, the whole figure is selected instead, so that what is typed next replaces it.
// The application calls it for every event it hands out: every box that shows a number, in every
// window, the entry grids' editors and the editable lists' boxes too.
void widenToWholeFigure(QObject* receiver, const QEvent* event);

} // namespace platform
