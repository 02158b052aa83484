#include "platform/NumberBox.h"
#include "platform/Prompter.h"
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <algorithm>
#include <utility>

namespace platform {

namespace {
bool isDigit(QChar c) { return c >= QChar('0') && c <= QChar('9'); }
bool isFigure(const QString& put)
{
    return !put.isEmpty() && std::all_of(put.begin(), put.end(), [](QChar c) { return isDigit(c) || c == QChar('.'); });
}

// Why what is put cannot go in, in the clerk's words; empty where it can.
QString whyRefused(const QString& text, qsizetype from, qsizetype to, const QString& put, int decimals, int limit,
                   const QString& what)
{
    const QString typed = put.trimmed();
    if (!isFigure(typed) || (decimals == 0 && typed.contains(QChar('.'))))
        return QStringLiteral("The %1 typed holds a character the box does not take (%2), so it was not taken.")
            .arg(what, decimals == 0 ? QStringLiteral("only digits go in") : QStringLiteral("only digits and one point go in"));
    const QString taken = numberPut(text, from, to, put, decimals);
    if (taken.isEmpty()) {
        const QString after = text.left(from) + typed + text.mid(to);
        const qsizetype point = after.indexOf(QChar('.'));
        if (decimals > 0 && after.count(QChar('.')) == 1 && after.size() - point - 1 > decimals)
            return QStringLiteral("The %1 typed has more decimals than the box takes (%2), so it was not taken.")
                .arg(what)
                .arg(decimals);
        return QStringLiteral("The %1 typed cannot go into the figure the box holds, so it was not taken.").arg(what);
    }
    const int characters = visibleCharacters(text.left(from) + taken + text.mid(to));
    if (limit > 0 && characters > limit && characters > visibleCharacters(text))
        return QStringLiteral("The %1 typed is longer than the box holds (%2 characters), so it was not taken.")
            .arg(what)
            .arg(limit);
    return {};
}

// The clerk's typing in one box, and what the box held outside it.
//
// The program's setting of the box is told by the box's modified flag: QLineEdit::setText clears
// it even where the text stays the same (and so no signal comes), and each of the clerk's edits
// sets it. A typing still open in a box the program has set since is over before the next edit.
class Typing : public QObject {
public:
    Typing(QLineEdit* box, std::function<std::optional<FigureRule>()> figure,
           std::function<QString(const QString&)> otherwise)
        : QObject(box)
        , m_box(box)
        , m_figure(std::move(figure))
        , m_otherwise(std::move(otherwise))
        , m_settled(box->text())
    {
        box->installEventFilter(this);
        // The clerk's edits come as textEdited before textChanged; a text the program sets comes
        // as textChanged alone and ends the typing.
        connect(box, &QLineEdit::textEdited, this, [this](const QString& text) {
            if (m_restoring)
                return;
            if (!m_open) {
                m_open = true;
                m_before = m_settled;
            }
            m_edited = text;
        });
        connect(box, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (m_restoring || (m_open && text == m_edited))
                return;
            end();
        });
        judgeWhatIsPut(box, [this](const QString& text, qsizetype from, qsizetype to, const QString& put) {
            return judge(text, from, to, put);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A box being destroyed is a QLineEdit no more when QWidget's destructor takes its focus.
        if (watched != m_box || !qobject_cast<QLineEdit*>(parent()))
            return false;
        // Every edit of the clerk's comes as an event, Backspace and Delete too, and reaches this
        // watcher before the box and before its limit's watcher (installed earlier).
        endWhereSet();
        // A box is left for another control, a window or a menu of its own; a box the desk shows
        // over it (a message) does not end the typing.
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                end();
        }
        return false;
    }

private:
    void end()
    {
        m_open = false;
        m_settled = m_box->text();
    }

    // The program has set the box since the clerk's last edit.
    void endWhereSet()
    {
        if (m_open && !m_box->isModified())
            end();
    }

    QString judge(const QString& text, qsizetype from, qsizetype to, const QString& put)
    {
        endWhereSet();
        const std::optional<FigureRule> figure = m_figure();
        if (!figure)
            return m_otherwise ? m_otherwise(put) : put;
        const QString why = whyRefused(text, from, to, put, figure->decimals, characterLimit(m_box), figure->what);
        if (why.isEmpty())
            return numberPut(text, from, to, put, figure->decimals);
        // The typing is refused whole: the box holds what stood before it, through its own
        // editing, so that the window hears of it and undo brings the typing back.
        const QString before = m_open ? m_before : text;
        {
            const bool was = std::exchange(m_restoring, true);
            if (m_box->text() != before)
                putBack(m_box, before);
            m_restoring = was;
        }
        end();
        m_box->selectAll();
        msgBox(why + ' '
                   + (before.isEmpty() ? QStringLiteral("Type the %1 again.").arg(figure->what)
                                       : QStringLiteral("The figure before it stands again, selected: type the %1 again.")
                                             .arg(figure->what)),
               BoxIcon::Information);
        return {};
    }

    QLineEdit* m_box;
    std::function<std::optional<FigureRule>()> m_figure;
    std::function<QString(const QString&)> m_otherwise;
    QString m_settled; // the text outside a typing
    QString m_before;  // the text when the typing began
    QString m_edited;  // the text the clerk's last edit left
    bool m_open = false;
    bool m_restoring = false;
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

void takeNumbers(QLineEdit* box, int decimals, const QString& what)
{
    takeNumbers(box, [figure = FigureRule{decimals, what}] { return std::optional(figure); }, nullptr);
}

void takeNumbers(QLineEdit* box, std::function<std::optional<FigureRule>()> figure,
                 std::function<QString(const QString&)> otherwise)
{
    new Typing(box, std::move(figure), std::move(otherwise));
}

} // namespace platform
