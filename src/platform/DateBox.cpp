#include "platform/DateBox.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <utility>

namespace platform {
namespace {

constexpr int kMonth = 0;
constexpr int kDay = 1;
constexpr int kYear = 2;

int sectionOf(QDateTimeEdit::Section s)
{
    switch (s) {
    case QDateTimeEdit::DaySection: return kDay;
    case QDateTimeEdit::YearSection: return kYear;
    default: return kMonth;
    }
}

bool isSeparator(QChar c) { return c == '/' || c == '-' || c == '.'; }

// A section is whole at its width, or at one digit when no second digit could follow it.
bool sectionWhole(int section, const QString& typed)
{
    if (typed.size() >= (section == kYear ? 4 : 2))
        return true;
    const int first = typed.toInt();
    return typed.size() == 1 && ((section == kMonth && first >= 2) || (section == kDay && first >= 4));
}

} // namespace

// The words of a date the box refused, under the box, in a window of their own that takes no
// input: a click where they stand goes to the control beneath, and no click, pointer move or
// focus hides them (a tooltip hides at the click that left the box). They follow the box's
// window, and go when the clerk types in the box, when the box is hidden, or after a while.
class DateWords : public QLabel {
public:
    explicit DateWords(QWidget* box)
        : QLabel(box, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus)
        , m_box(box)
    {
        setObjectName("lblDateWords");
        setTextFormat(Qt::PlainText);
        setPalette(QToolTip::palette());
        setFont(QToolTip::font());
        setAutoFillBackground(true);
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setMargin(2);
        setAttribute(Qt::WA_ShowWithoutActivating);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
    }

    void tell(const QString& words)
    {
        setText(words);
        adjustSize();
        if (m_window != m_box->window()) {
            if (m_window)
                m_window->removeEventFilter(this);
            m_window = m_box->window();
            m_window->installEventFilter(this);
        }
        place();
        show();
        raise();
        m_timer.start(kShownFor);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (isVisible() && (e->type() == QEvent::Move || e->type() == QEvent::Resize))
            place();
        return false;
    }

private:
    static constexpr int kShownFor = 10000;

    // Under the box, or over it where the screen ends first.
    void place()
    {
        QPoint at = m_box->mapToGlobal(QPoint(0, m_box->height()));
        if (const QScreen* screen = m_box->screen()) {
            const QRect room = screen->availableGeometry();
            if (at.y() + height() > room.bottom())
                at.setY(m_box->mapToGlobal(QPoint(0, 0)).y() - height());
            at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width())));
        }
        move(at);
    }

    QWidget* m_box;
    QWidget* m_window = nullptr;
    QTimer m_timer;
};

DateBox::DateBox(QWidget* parent)
    : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(displayFormat());
    lineEdit()->installEventFilter(this);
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
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            finish();
            break;
        default:
            break;
        }
    }
    if (e->type() == QEvent::KeyPress && m_words)
        m_words->hide();
    return QDateEdit::event(e);
}

bool DateBox::eventFilter(QObject* watched, QEvent* e)
{
    // A click in the text ends a typing as leaving the box does.
    if (watched == lineEdit() && typing() && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick))
        finish();
    return QDateEdit::eventFilter(watched, e);
}

bool DateBox::onArrow(QPoint at) const
{
    if (calendarPopup()) {
        // The date edit draws itself as an editable combo box when it has a calendar.
        QStyleOptionComboBox option;
        option.initFrom(this);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this).contains(at);
    }
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return buttonSymbols() != QAbstractSpinBox::NoButtons
        && (style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, this).contains(at)
            || style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown, this).contains(at));
}

void DateBox::toText(QMouseEvent* e)
{
    QLineEdit* edit = lineEdit();
    const QPoint inside = edit->mapFrom(this, e->position().toPoint());
    const QPoint at(std::clamp(inside.x(), 0, std::max(0, edit->width() - 1)), std::clamp(inside.y(), 0, std::max(0, edit->height() - 1)));
    QMouseEvent handed(e->type(), QPointF(at), e->globalPosition(), e->button(), e->buttons(), e->modifiers(), e->pointingDevice());
    QCoreApplication::sendEvent(edit, &handed);
    e->accept();
}

void DateBox::mousePressEvent(QMouseEvent* e)
{
    m_pressInText = !onArrow(e->position().toPoint());
    if (m_pressInText)
        toText(e);
    else
        QDateEdit::mousePressEvent(e);
}

void DateBox::mouseMoveEvent(QMouseEvent* e)
{
    if (m_pressInText && e->buttons() != Qt::NoButton)
        toText(e);
    else
        QDateEdit::mouseMoveEvent(e);
}

void DateBox::mouseReleaseEvent(QMouseEvent* e)
{
    if (std::exchange(m_pressInText, false))
        toText(e);
    else
        QDateEdit::mouseReleaseEvent(e);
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
    const bool erasing = plain && (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete);
    if (erasing && !typing()) {
        // The section selected, or the whole box, is to be typed anew.
        begin();
        showTyped();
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
        case Qt::Key_Delete:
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
    // Any other edit of the text (a cut, a paste, an undo) leaves the date held shown.
    if (!typing() && lineEdit()->text() != date().toString(displayFormat()))
        hold(date());
}

void DateBox::focusOutEvent(QFocusEvent* e)
{
    if (typing())
        finish();
    QDateEdit::focusOutEvent(e);
}

void DateBox::hideEvent(QHideEvent* e)
{
    if (m_words)
        m_words->hide();
    QDateEdit::hideEvent(e);
}

void DateBox::begin()
{
    const QLineEdit* edit = lineEdit();
    m_fromStart = !edit->text().isEmpty() && edit->selectedText() == edit->text();
    m_section = m_fromStart ? kMonth : sectionOf(currentSection());
    for (QString& p : m_sections)
        p.clear();
    m_advanced = false;
    // What is typed is shown as typed: the date edit's validator would correct it (a typed
    // 02/29 shown as 02/28) and keep the day it corrected, to put it into the next text shown.
    m_dateValidator = edit->validator();
    lineEdit()->setValidator(nullptr);
}

void DateBox::end()
{
    m_section = -1;
    lineEdit()->setValidator(m_dateValidator);
}

void DateBox::typeDigit(QChar digit)
{
    QString& typed = m_sections[m_section];
    if (typed.size() >= (m_section == kYear ? 4 : 2))
        return;
    typed += digit;
    m_advanced = false;
    if (sectionWhole(m_section, typed)) {
        if (m_section == kYear) {
            finish();
            return;
        }
        ++m_section;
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
    if (m_sections[m_section].isEmpty() || m_section == kYear)
        return;
    ++m_section;
    showTyped();
}

void DateBox::erase()
{
    if (m_sections[m_section].isEmpty() && m_section > kMonth)
        --m_section;
    m_sections[m_section].chop(1);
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
        for (int i = 0; i <= m_section; ++i)
            text += (i > 0 ? "/" : "") + m_sections[i];
        cursor = int(text.size());
    } else {
        for (int i = 0; i < 3; ++i) {
            if (i > 0)
                text += '/';
            if (i == m_section && m_sections[i].isEmpty()) {
                selectFrom = int(text.size());
                selectLength = int(shown[i].size());
            }
            text += m_sections[i].isEmpty() ? shown[i] : m_sections[i];
            if (i == m_section)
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
    end();
    hold(date());
}

bool DateBox::finish()
{
    if (!typing())
        return true;
    end();
    const QDate held = date();
    const auto value = [&](int section, int current) { return m_sections[section].isEmpty() ? current : m_sections[section].toInt(); };
    const int month = value(kMonth, held.month());
    const int day = value(kDay, held.day());
    const int year = value(kYear, held.year());
    const QDate typed(year, month, day);
    if (!m_sections[kYear].isEmpty() && m_sections[kYear].size() != 4) {
        hold(held);
        tell(QString("%1/%2/%3 is not a date: the year takes four digits.")
                 .arg(month, 2, 10, QChar('0'))
                 .arg(day, 2, 10, QChar('0'))
                 .arg(m_sections[kYear]));
        return false;
    }
    const QString typedText =
        QString("%1/%2/%3").arg(month, 2, 10, QChar('0')).arg(day, 2, 10, QChar('0')).arg(year, 4, 10, QChar('0'));
    if (!typed.isValid() || typed < minimumDate()) {
        hold(held);
        tell(QString("%1 is not a date.").arg(typedText));
        return false;
    }
    if (typed > maximumDate()) {
        const QString latest = maximumDate().toString(displayFormat());
        hold(maximumDate());
        tell(QString("%1 is after the latest date this box takes: it holds %2.").arg(typedText, latest));
    } else {
        hold(typed);
    }
    return true;
}

void DateBox::hold(QDate d)
{
    // Through the date edit, never by writing its text: it then forgets what its parser kept
    // from texts before and shows exactly the date it holds, even one it held already.
    setDate(d);
    // The next date typed replaces this one whole.
    if (hasFocus())
        lineEdit()->selectAll();
}

void DateBox::tell(const QString& words)
{
    // Shown once the event that took the date is over, where the box is still shown.
    QTimer::singleShot(0, this, [this, words] {
        if (!isVisible())
            return;
        if (!m_words)
            m_words = new DateWords(this);
        m_words->tell(words);
    });
}

} // namespace platform
