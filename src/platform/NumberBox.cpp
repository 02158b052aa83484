#include "platform/NumberBox.h"
#include "platform/Prompter.h"
#include "platform/WholeFigure.h"
#include <QLineEdit>
#include <QPointer>
#include <algorithm>
#include <memory>

namespace platform {

namespace {
bool isDigit(QChar c) { return c >= QChar('0') && c <= QChar('9'); }
bool isFigure(const QString& put)
{
    return !put.isEmpty() && std::all_of(put.begin(), put.end(), [](QChar c) { return isDigit(c) || c == QChar('.'); });
}

// The clerk's typing in a box: where it began, what it replaced there, and the text and cursor
// its last character left. The next character continues it when it goes in just there.
struct Typing {
    qsizetype start = 0;
    QString replaced;
    QString after;
    qsizetype cursor = -1;
};
} // namespace

QString numberPut(const QString& text, qsizetype from, qsizetype to, const QString& put, int decimals)
{
    const QString typed = put.trimmed();
    if (!isFigure(typed))
        return {};
    // What is put replaces [from, to): the point and the decimals are those the box then holds.
    const QString after = text.left(from) + typed + text.mid(to);
    const qsizetype point = after.indexOf('.');
    if (typed.contains('.') && after.indexOf('.', point + 1) >= 0)
        return {};
    if (decimals == 0 && point >= 0)
        return {};
    const qsizetype end = from + typed.size();
    const bool digitAfterPoint = point >= 0 && end > point + 1;
    if (decimals > 0 && digitAfterPoint && after.size() - point - 1 > decimals)
        return {};
    return typed;
}

void takeNumbers(QLineEdit* box, PutRule rule, const QString& what)
{
    auto typing = std::make_shared<Typing>();
    QPointer<QLineEdit> guarded(box);
    judgeWhatIsPut(box, [typing, guarded, rule = std::move(rule), what](const QString& text, qsizetype from, qsizetype to,
                                                                       const QString& put) -> QString {
        const bool continues = from == to && from == typing->cursor && text == typing->after;
        if (!continues) {
            typing->start = from;
            typing->replaced = text.mid(from, to - from);
        }
        const QString taken = rule(text, from, to, put);
        if (!taken.isEmpty()) {
            typing->after = text.left(from) + taken + text.mid(to);
            typing->cursor = from + taken.size();
            return taken;
        }
        // A letter or a sign, and a decimal past the last at the box's end, are refused as the
        // box's own rule refuses them, in silence: nothing is run into anything.
        const QString typed = put.trimmed();
        if (!guarded || !isFigure(typed) || (to >= text.size() && !typed.contains(QChar('.'))))
            return {};
        QLineEdit* b = guarded.data();
        if (continues && from > typing->start) {
            b->setSelection(int(typing->start), int(from - typing->start));
            b->insert(typing->replaced);
        }
        const Stretch figure = figureAt(b->text(), int(typing->start));
        if (figure.from < figure.to)
            b->setSelection(figure.from, figure.to - figure.from);
        typing->cursor = -1;
        msgBox(QStringLiteral("The %1 typed cannot go into the figure the box holds, so it was not taken. "
                              "Double-click the figure and type the %1 again.")
                   .arg(what),
               BoxIcon::Information);
        return {};
    });
}

} // namespace platform
