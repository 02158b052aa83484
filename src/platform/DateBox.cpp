#include "platform/DateBox.h"
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolTip>

namespace platform {
namespace {

constexpr int kMonth = 0;
constexpr int kDay = 1;
constexpr int kYear = 2;

int partOf(QDateTimeEdit::Section s)
{
    switch (s) {
    case QDateTimeEdit::DaySection: return kDay;
    case QDateTimeEdit::YearSection: return kYear;
    default: return kMonth;
    }
}

bool isSeparator(QChar c) { return c == '/' || c == '-' || c == '.'; }

// A part is whole at its width, or at one digit when no second digit could follow it.
bool partWhole(int part, const QString& typed)
{
    if (typed.size() >= (part == kYear ? 4 : 2))
        return true;
    const int first = typed.toInt();
    return typed.size() == 1 && ((part == kMonth && first >= 2) || (part == kDay && first >= 4));
}

} // namespace

DateBox::DateBox(QWidget* parent)
    : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(displayFormat());
}

QString DateBox::displayFormat() { return "MM/dd/yyyy"; }

bool DateBox::event(QEvent* e)
{
    if (typing()) {
        switch (e->type()) {
        case QEvent::KeyPress: {
            // Tab is taken before the key handler sees it.
            const int key = static_cast<QKeyEvent*>(e)->key();
            if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !finish())
                return true;
            break;
        }
        case QEvent::ShortcutOverride:
            // A shortcut (a dialog's Alt+G) reads the date: it is taken first.
            if (static_cast<QKeyEvent*>(e)->modifiers() & (Qt::AltModifier | Qt::ControlModifier))
                finish();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
            finish();
            break;
        default:
            break;
        }
    }
    return QDateEdit::event(e);
}

void DateBox::keyPressEvent(QKeyEvent* e)
{
    const QString text = e->text();
    const bool plain = !(e->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier));
    const QChar c = text.size() == 1 ? text.front() : QChar();
    if (plain && c.isDigit() && c.unicode() < 128) {
        if (!typing())
            begin();
        typeDigit(c);
        e->accept();
        return;
    }
    if (typing()) {
        if (plain && isSeparator(c)) {
            typeSeparator();
            e->accept();
            return;
        }
        switch (e->key()) {
        case Qt::Key_Backspace:
            erase();
            e->accept();
            return;
        case Qt::Key_Escape:
            cancel();
            e->accept();
            return;
        default:
            // Enter on a typed text that is no date stays in the box; any other key takes the
            // date and then does what it does.
            if (!finish() && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
                e->accept();
                return;
            }
        }
    }
    QDateEdit::keyPressEvent(e);
}

void DateBox::focusOutEvent(QFocusEvent* e)
{
    if (typing())
        finish();
    QDateEdit::focusOutEvent(e);
}

void DateBox::begin()
{
    const QLineEdit* edit = lineEdit();
    m_fromStart = !edit->text().isEmpty() && edit->selectedText() == edit->text();
    m_part = m_fromStart ? kMonth : partOf(currentSection());
    for (QString& p : m_parts)
        p.clear();
    m_advanced = false;
}

void DateBox::typeDigit(QChar digit)
{
    QString& typed = m_parts[m_part];
    if (typed.size() >= (m_part == kYear ? 4 : 2))
        return;
    typed += digit;
    m_advanced = false;
    if (partWhole(m_part, typed)) {
        if (m_part == kYear) {
            finish();
            return;
        }
        ++m_part;
        m_advanced = true;
    }
    showTyped();
}

void DateBox::typeSeparator()
{
    if (m_advanced) {
        m_advanced = false;
        return;
    }
    if (m_parts[m_part].isEmpty() || m_part == kYear)
        return;
    ++m_part;
    showTyped();
}

void DateBox::erase()
{
    if (m_parts[m_part].isEmpty() && m_part > kMonth)
        --m_part;
    m_parts[m_part].chop(1);
    m_advanced = false;
    showTyped();
}

void DateBox::showTyped()
{
    const QDate held = date();
    const QString shown[3] = {held.toString("MM"), held.toString("dd"), held.toString("yyyy")};
    QString text;
    int selectFrom = -1;
    int selectLength = 0;
    int cursor = 0;
    if (m_fromStart) {
        // Only what was typed, as it was typed so far.
        for (int i = 0; i <= m_part; ++i)
            text += (i > 0 ? "/" : "") + m_parts[i];
        cursor = int(text.size());
    } else {
        for (int i = 0; i < 3; ++i) {
            if (i > 0)
                text += '/';
            if (i == m_part && m_parts[i].isEmpty()) {
                selectFrom = int(text.size());
                selectLength = int(shown[i].size());
            }
            text += m_parts[i].isEmpty() ? shown[i] : m_parts[i];
            if (i == m_part)
                cursor = int(text.size());
        }
    }
    QLineEdit* edit = lineEdit();
    const QSignalBlocker quiet(edit);
    edit->setText(text);
    if (selectFrom >= 0)
        edit->setSelection(selectFrom, selectLength);
    else
        edit->setCursorPosition(cursor);
}

void DateBox::cancel()
{
    m_part = -1;
    showDate();
}

bool DateBox::finish()
{
    if (!typing())
        return true;
    m_part = -1;
    const QDate held = date();
    const auto value = [&](int part, int current) { return m_parts[part].isEmpty() ? current : m_parts[part].toInt(); };
    const int month = value(kMonth, held.month());
    const int day = value(kDay, held.day());
    const int year = value(kYear, held.year());
    const QDate typed(year, month, day);
    if (!m_parts[kYear].isEmpty() && m_parts[kYear].size() != 4) {
        showDate();
        tell(QString("%1/%2/%3 is not a date: the year takes four digits.")
                 .arg(month, 2, 10, QChar('0'))
                 .arg(day, 2, 10, QChar('0'))
                 .arg(m_parts[kYear]));
        return false;
    }
    const QString typedText =
        QString("%1/%2/%3").arg(month, 2, 10, QChar('0')).arg(day, 2, 10, QChar('0')).arg(year, 4, 10, QChar('0'));
    if (!typed.isValid() || typed < minimumDate()) {
        showDate();
        tell(QString("%1 is not a date.").arg(typedText));
        return false;
    }
    if (typed > maximumDate()) {
        const QString latest = maximumDate().toString(displayFormat());
        setDate(maximumDate());
        tell(QString("%1 is after the latest date this box takes: it holds %2.").arg(typedText, latest));
    } else {
        setDate(typed);
    }
    showDate();
    return true;
}

void DateBox::showDate()
{
    QLineEdit* edit = lineEdit();
    const QSignalBlocker quiet(edit);
    edit->setText(date().toString(displayFormat()));
    // The next date typed replaces this one whole.
    if (hasFocus())
        edit->selectAll();
}

void DateBox::tell(const QString& words)
{
    // Shown once the event that took the date is over: a focus on its way would hide it at once.
    QTimer::singleShot(0, this, [this, words] {
        if (isVisible())
            QToolTip::showText(mapToGlobal(QPoint(0, height())), words, this, QRect(), 8000);
    });
}

} // namespace platform
