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
class Typing : public QObject {
public:
    Typing(QLineEdit* box, int decimals, QString what)
        : QObject(box)
        , m_box(box)
        , m_decimals(decimals)
        , m_what(std::move(what))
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
        // A box is left for another control, a window or a menu of its own; a box the desk shows
        // over it (a message) does not end the typing.
        // A box being destroyed is a QLineEdit no more when QWidget's destructor takes its focus.
        if (watched == m_box && event->type() == QEvent::FocusOut && qobject_cast<QLineEdit*>(parent())) {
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

    QString judge(const QString& text, qsizetype from, qsizetype to, const QString& put)
    {
        const QString why = whyRefused(text, from, to, put, m_decimals, characterLimit(m_box), m_what);
        if (why.isEmpty())
            return numberPut(text, from, to, put, m_decimals);
        // The typing is refused whole: the box holds what stood before it, through its own
        // editing, so that the window hears of it and undo brings the typing back.
        const QString before = m_open ? m_before : text;
        {
            const bool was = std::exchange(m_restoring, true);
            if (m_box->text() != before) {
                m_box->selectAll();
                m_box->insert(before);
            }
            m_restoring = was;
        }
        end();
        m_box->selectAll();
        msgBox(why + ' '
                   + (before.isEmpty() ? QStringLiteral("Type the %1 again.").arg(m_what)
                                       : QStringLiteral("The figure before it stands again, selected: type the %1 again.")
                                             .arg(m_what)),
               BoxIcon::Information);
        return {};
    }

    QLineEdit* m_box;
    int m_decimals;
    QString m_what;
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
    new Typing(box, decimals, what);
}

} // namespace platform
