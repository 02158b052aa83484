#include "platform/WholeFigure.h"
#include <QLineEdit>
#include <QMouseEvent>

namespace platform {

namespace {
bool isFigureCharacter(QChar c) { return (c >= QChar('0') && c <= QChar('9')) || c == QChar('.') || c == QChar(','); }
// A letter, a digit or a joiner next to the figure makes it part of a word (a code).
bool isWordCharacter(QChar c) { return c.isLetterOrNumber() || c.isMark() || c == QChar('_'); }
} // namespace

Stretch figureAt(const QString& text, int at)
{
    if (at < 0 || at > text.size())
        return {};
    // A click between two characters belongs to the figure on either side.
    int from = at < text.size() && isFigureCharacter(text[at]) ? at : at - 1;
    if (from < 0 || !isFigureCharacter(text[from]))
        return {};
    int to = from + 1;
    while (from > 0 && isFigureCharacter(text[from - 1]))
        --from;
    while (to < text.size() && isFigureCharacter(text[to]))
        ++to;
    if ((from > 0 && isWordCharacter(text[from - 1])) || (to < text.size() && isWordCharacter(text[to])))
        return {};
    // Commas and a point at either end are the sentence's, not the figure's; a point before its
    // digits is its own (".50").
    const auto isDigit = [](QChar c) { return c >= QChar('0') && c <= QChar('9'); };
    while (from < to && !isDigit(text[from]) && !(text[from] == QChar('.') && from + 1 < to && isDigit(text[from + 1])))
        ++from;
    while (to > from && !isDigit(text[to - 1]))
        --to;
    // A sign before it at the text's start or after a blank is the figure's.
    if (from > 0 && text[from - 1] == QChar('-') && (from == 1 || text[from - 2].isSpace()))
        --from;
    const QString figure = text.mid(from, to - from);
    if (figure.isEmpty() || figure.count(QChar('.')) > 1 || figure.contains(QStringLiteral(",,"))
        || figure.contains(QStringLiteral(",.")) || figure.contains(QStringLiteral(".,")))
        return {};
    const int point = int(figure.indexOf(QChar('.')));
    if (point >= 0 && figure.indexOf(QChar(','), point) >= 0)
        return {};
    return {from, to};
}

void widenToWholeFigure(QObject* receiver, const QEvent* event)
{
    if (event->type() != QEvent::MouseButtonDblClick)
        return;
    auto* box = qobject_cast<QLineEdit*>(receiver);
    const auto* click = static_cast<const QMouseEvent*>(event);
    if (!box || click->button() != Qt::LeftButton || box->echoMode() != QLineEdit::Normal || !box->hasSelectedText())
        return;
    const QString text = box->text();
    const Stretch s = figureAt(text, box->cursorPositionAt(click->position().toPoint()));
    const int from = box->selectionStart();
    const int to = from + int(box->selectedText().size());
    // Only the box's own word inside the figure is widened; whatever else took the click stays.
    if (s.from == s.to || from < s.from || to > s.to || (from == s.from && to == s.to))
        return;
    box->setSelection(s.from, s.to - s.from);
}

} // namespace platform
