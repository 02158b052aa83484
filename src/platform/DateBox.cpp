#include "platform/DateBox.h"
#include "platform/CharacterLimit.h"
#include "platform/ShownAsNothing.h"
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <array>
#include <functional>
#include <optional>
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

bool isSeparator(QChar c) { return c == '/' || c == '-' || c == '.' || c == ' '; }

// A box's selection from `anchor` to its cursor, or only its cursor there.
void select(QLineEdit* edit, int anchor, int cursor)
{
    if (anchor == cursor)
        edit->setCursorPosition(cursor);
    else
        edit->setSelection(anchor, cursor - anchor);
}
int anchorOf(const QLineEdit* edit)
{
    const int cursor = edit->cursorPosition();
    if (!edit->hasSelectedText())
        return cursor;
    return edit->selectionStart() == cursor ? edit->selectionEnd() : edit->selectionStart();
}

// A key that only changes the next one (Shift for a capital, a lock, a dead key for an accent)
// is no act of its own.
bool onlyModifies(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return e->key() >= Qt::Key_Dead_Grave && e->key() <= Qt::Key_Dead_Longsolidusoverlay;
    }
}

// A key a plain text box edits or moves in with: the box's own within a typing, never a shortcut
// of its window.
bool editsText(const QKeyEvent* e)
{
    for (const auto k : {QKeySequence::SelectAll, QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Copy,
                         QKeySequence::Cut, QKeySequence::Paste, QKeySequence::DeleteStartOfWord,
                         QKeySequence::DeleteEndOfWord, QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine})
        if (e->matches(k))
            return true;
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return !(e->modifiers() & (Qt::AltModifier | Qt::MetaModifier));
    default:
        return false;
    }
}

// A section is whole at its width, or at one digit when no second digit could follow it.
bool sectionWhole(int section, const QString& typed)
{
    if (typed.size() >= (section == kYear ? 4 : 2))
        return true;
    const int first = typed.toInt();
    return typed.size() == 1 && ((section == kMonth && first >= 2) || (section == kDay && first >= 4));
}

// A text typed (or pasted) from one section on, read into the month, day and year.
struct Reading {
    std::array<QString, 3> sections;
    int section = kMonth;    // the section the next digit goes into
    bool advanced = false;   // the section before ended by itself: a separator typed now is its own
    bool yearTyped = false;  // the year has its four digits: the text is a whole date
};

// Reads `text` on from `r`: a section ends at its separator, at its width, or at one digit where
// no second could follow it. A one-digit month or day followed by a digit ends there, unless the
// separators typed after it end no section that way ("1/45/2026" is day 45, never day 4 and a
// year from the 5): every separator of the text ends a section, or the text is no date (none).
// A text that goes on past its year is none too. `typed`: a separator with nothing before it is
// a stray key passed over, as the box has always taken it; pasted, it makes no date.
std::optional<Reading> readFrom(QStringView text, Reading r, bool typed)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A space after a date is passed over, as one before it is.
        if (r.yearTyped && c == ' ')
            continue;
        if (r.yearTyped)
            return std::nullopt;
        if (isSeparator(c)) {
            if (std::exchange(r.advanced, false))
                continue;
            if (r.sections[r.section].isEmpty() && typed)
                continue;
            if (r.sections[r.section].isEmpty() || r.section == kYear)
                return std::nullopt;
            ++r.section;
            continue;
        }
        if (!c.isDigit() || c.unicode() >= 128)
            return std::nullopt;
        QString& digits = r.sections[r.section];
        digits += c;
        r.advanced = false;
        if (!sectionWhole(r.section, digits))
            continue;
        if (r.section == kYear) {
            r.yearTyped = true;
            continue;
        }
        Reading ended = r;
        ++ended.section;
        ended.advanced = true;
        if (digits.size() == 2 || i + 1 == text.size() || !text[i + 1].isDigit()) {
            r = ended;
            continue;
        }
        if (std::optional<Reading> read = readFrom(text.sliced(i + 1), ended, typed))
            return read;
        // The next digit is this section's second.
    }
    return r;
}

// While a date is typed, a press of a mouse button anywhere on the desk ends the typing before
// the press does anything else: a button that takes no focus reads the date the box then shows.
class ClickEnds : public QObject {
public:
    explicit ClickEnds(std::function<void()> end)
        : m_end(std::move(end))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if ((e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) && watched->isWidgetType())
            m_end();
        return false;
    }

private:
    std::function<void()> m_end;
};

} // namespace

// The typing once the clerk moved or edited in it: a plain box's text, cursor and selection,
// never shown, every key given to it acting as in a plain box. (Its keys are handed to it
// directly: no filter of the desk sees them twice.)
class PlainText : public QLineEdit {
public:
    void key(QKeyEvent* e) { keyPressEvent(e); }
};

// The words of a date the box refused, in a window of their own that takes no input, standing
// where no control of the box's window stands: beside the box or under or over it where the
// window has room (a long quote of the clerk's text told by less of its start for that), else
// outside the window where they stand nearest the box. No click, pointer move or focus hides them
// (a tooltip hides at the click that left the box). They follow the box's window, and go when
// the clerk types in the box, when the box is hidden, when another refusal's words are shown (two
// would stand over each other outside the window), or after a while.
class DateWords : public QLabel {
public:
    explicit DateWords(QWidget* box)
        : QLabel(box, kind() | Qt::FramelessWindowHint | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus)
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

    // The words are `quoted` (a text the clerk gave) and `rest`: a long quote is told by its start.
    void tell(const QString& quoted, const QString& rest)
    {
        // The words of a refusal before, of this box or another, give way to these.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != this && w->objectName() == objectName() && dynamic_cast<DateWords*>(w))
                w->hide();
        m_quoted = quoted;
        m_rest = rest;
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

    // A tooltip's window, but on X11 a tool's kept over the others by the X server alone: X11
    // hands a click on a tooltip's window to it, transparent or not. (Elsewhere a tool's window
    // may take the focus from the box's window when shown.)
    static Qt::WindowFlags kind()
    {
        if (QGuiApplication::platformName() == "xcb")
            return Qt::Tool | Qt::X11BypassWindowManagerHint;
        return Qt::ToolTip;
    }
    static constexpr int kGap = 4;

    // The controls of the box's window the words must leave in view, in the window's
    // coordinates: the box and whatever stands beside it or beside its frames.
    QList<QRect> controls() const
    {
        QList<QRect> taken;
        const QWidget* inner = m_box;
        for (const QWidget* frame = m_box->parentWidget(); frame; inner = frame, frame = frame->parentWidget()) {
            for (const QObject* o : frame->children()) {
                const auto* w = qobject_cast<const QWidget*>(o);
                if (w && w != inner && !w->isWindow() && w->isVisible())
                    taken << QRect(w->mapTo(m_window, QPoint(0, 0)), w->size());
            }
            if (frame == m_window)
                break;
        }
        taken << QRect(m_box->mapTo(m_window, QPoint(0, 0)), m_box->size());
        return taken;
    }

    // The first room for the words in the window on a line at `top`, from `left` rightwards.
    std::optional<QRect> roomOnLine(const QList<QRect>& taken, int left, int top) const
    {
        const QRect inside = m_window->rect();
        QRect r(QPoint(left, top), size());
        while (inside.contains(r)) {
            const QRect clear = r.adjusted(-kGap, -kGap, kGap, kGap);
            const auto in = std::find_if(taken.begin(), taken.end(), [&](const QRect& t) { return t.intersects(clear); });
            if (in == taken.end())
                return r;
            r.moveLeft(std::max(r.left() + 1, in->right() + 1 + kGap));
        }
        return std::nullopt;
    }

    // The words with the quote cut to its first `units` UTF-16 units, between whole characters.
    void quote(int units)
    {
        const QString start = wholeCharactersWithin(m_quoted, units);
        setText(start + (start.size() < m_quoted.size() ? "..." : "") + m_rest);
        adjustSize();
    }

    void place()
    {
        // A long quote is told by its first 40 units, or by fewer (10 at least) where only those
        // find room in the window.
        for (int units = 40; units >= 10; units -= 5) {
            quote(units);
            if (placeInWindow())
                return;
            if (m_quoted.size() <= units)
                break;
        }
        quote(40);
        placeBeside();
    }

    bool placeInWindow()
    {
        const QList<QRect> taken = controls();
        const QRect box(m_box->mapTo(m_window, QPoint(0, 0)), m_box->size());
        const int gap = kGap + 1;
        for (const auto& room : {roomOnLine(taken, box.right() + 1 + gap, box.center().y() - height() / 2),
                                 roomOnLine(taken, box.left(), box.bottom() + 1 + gap),
                                 roomOnLine(taken, box.left(), box.top() - gap - height())}) {
            if (room) {
                move(m_window->mapToGlobal(room->topLeft()));
                return true;
            }
        }
        return false;
    }

    // No room in the window: beside it on the box's line, or under or over it, wherever the words
    // stand nearest the box.
    void placeBeside()
    {
        const QRect frame = m_window->frameGeometry();
        const QRect at(m_box->mapToGlobal(QPoint(0, 0)), m_box->size());
        const QRect screen = m_box->screen()->availableGeometry();
        const int y = at.center().y() - height() / 2;
        const int x = std::clamp(at.left(), screen.left(), std::max(screen.left(), screen.right() - width()));
        const auto away = [&](QPoint p) {
            const QRect r(p, size());
            return std::max({0, r.left() - at.right(), at.left() - r.right()}) + std::max({0, r.top() - at.bottom(), at.top() - r.bottom()});
        };
        std::optional<QPoint> nearest;
        for (const QPoint p : {QPoint(frame.right() + 1 + kGap, y), QPoint(frame.left() - kGap - width(), y),
                               QPoint(x, frame.bottom() + 1 + kGap), QPoint(x, frame.top() - kGap - height())})
            if (screen.contains(QRect(p, size())) && (!nearest || away(p) < away(*nearest)))
                nearest = p;
        move(nearest.value_or(QPoint(x, std::min(at.bottom() + 1, screen.bottom() - height()))));
    }

    QWidget* m_box;
    QWidget* m_window = nullptr;
    QTimer m_timer;
    QString m_quoted;
    QString m_rest;
};

DateBox::DateBox(QWidget* parent)
    : QDateEdit(parent)
    , m_clicks(std::make_unique<ClickEnds>([this] { finish(); }))
{
    setCalendarPopup(true);
    setDisplayFormat(displayFormat());
    lineEdit()->installEventFilter(this);
}

DateBox::~DateBox() = default;

QString DateBox::displayFormat() { return "MM/dd/yyyy"; }

bool DateBox::event(QEvent* e)
{
    // A character an input method or a dead key commits is typed as a key is. (A greyed or
    // read-only box takes none: the desk's guard keeps it from every such box.)
    if (e->type() == QEvent::InputMethod && isEnabled() && !isReadOnly()) {
        takeInputMethod(static_cast<QInputMethodEvent*>(e));
        return true;
    }
    if (typing()) {
        switch (e->type()) {
        case QEvent::KeyPress: {
            // Tab is taken before the key handler sees it.
            const int key = static_cast<QKeyEvent*>(e)->key();
            if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !finish())
                return true;
            break;
        }
        case QEvent::ShortcutOverride: {
            const auto* k = static_cast<QKeyEvent*>(e);
            // The keys that edit a text are the typing's own. Any other shortcut (a dialog's Alt+G)
            // reads the date: it is taken first.
            if (editsText(k)) {
                e->accept();
                return true;
            }
            if (k->modifiers() & (Qt::AltModifier | Qt::ControlModifier) && !onlyModifies(k))
                finish();
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            finish();
            break;
        default:
            break;
        }
    }
    return QDateEdit::event(e);
}

bool DateBox::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == lineEdit()) {
        if (e->type() == QEvent::InputMethod && isEnabled() && !isReadOnly()) {
            takeInputMethod(static_cast<QInputMethodEvent*>(e));
            return true;
        }
        // The text selected anywhere, pasted by the middle button (X11), is read as a text pasted
        // by the keys.
        // A greyed or read-only box takes nothing.
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::MiddleButton
            && QGuiApplication::clipboard()->supportsSelection()) {
            if (isEnabled() && !isReadOnly())
                readPasted(QGuiApplication::clipboard()->text(QClipboard::Selection));
            e->accept();
            return true;
        }
        // The text's context menu: its Paste is read as the keys' paste, once the menu is whole.
        // (A child is not whole yet when it is added: it is known for a menu when it shows.)
        if (e->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(e)->child()->isWidgetType())
            static_cast<QChildEvent*>(e)->child()->installEventFilter(this);
        // A click in the text ends a typing as leaving the box does.
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)
            finish();
    }
    if (auto* menu = qobject_cast<QMenu*>(watched); menu && e->type() == QEvent::Show) {
        menu->removeEventFilter(this);
        // The edit's Paste is the one action that names the paste's keys.
        const QString pasteKeys = '\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        for (QAction* action : menu->actions())
            if (action->text().endsWith(pasteKeys)) {
                disconnect(action, &QAction::triggered, lineEdit(), nullptr);
                connect(action, &QAction::triggered, this, [this] { readPasted(QGuiApplication::clipboard()->text()); });
            }
    }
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
    if (isReadOnly()) {
        QDateEdit::keyPressEvent(e);
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        readPasted(QGuiApplication::clipboard()->text());
        e->accept();
        return;
    }
    const bool plain = !(e->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier));
    if (textKey(e) && typeCharacters(e->text())) {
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
        if (editTyping(e)) {
            e->accept();
            return;
        }
        // Enter on a typed text that is no date stays in the box; any other key that ends the
        // typing takes the date and then does what it does.
        if (!finish() && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
            e->accept();
            return;
        }
    }
    QDateEdit::keyPressEvent(e);
    // Any other edit of the text (a cut, a paste, an undo) leaves the date held shown.
    if (!typing() && lineEdit()->text() != date().toString(displayFormat()))
        hold(date());
    // Enter leaves the date whole to be typed over, as a date taken does (the date edit would
    // select its year alone).
    else if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && hasFocus() && !typing())
        selectWhole();
}

bool DateBox::typeCharacters(const QString& text)
{
    // A digit starts a typing, and so does any other character but a separator: a letter is a
    // slip the typing keeps, so that no key after it starts a date of its own.
    if (!typing() && isSeparator(text.front()))
        return false;
    if (!typing())
        begin();
    type(text);
    return true;
}

bool DateBox::editTyping(QKeyEvent* e)
{
    // As a plain box's undo takes back the keys typed since the box last held its text: the
    // typing is given up and the box holds its date.
    if (e->matches(QKeySequence::Undo)) {
        cancel();
        return true;
    }
    if (e->matches(QKeySequence::Redo))
        return true;
    if (editsText(e)) {
        showAsTyped();
        m_asTyped->key(e);
        read();
        showTyped();
        return true;
    }
    const bool alt = e->modifiers() & (Qt::AltModifier | Qt::MetaModifier);
    switch (e->key()) {
    case Qt::Key_Escape:
        cancel();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return false;
    default:
        break;
    }
    // Shift held for a capital is part of the key it is held for.
    if (onlyModifies(e))
        return true;
    // A command (a function key, a key held with Alt or Ctrl, the calendar's) ends the typing.
    if (alt || (e->modifiers() & Qt::ControlModifier) || (e->key() >= Qt::Key_F1 && e->key() <= Qt::Key_F35))
        return false;
    // The up and down keys and any other a text has no use for leave the typing as it is.
    return true;
}

void DateBox::showAsTyped()
{
    if (m_asTyped)
        return;
    // Exactly the text the box shows, the slash it put after a section that ended by itself
    // too, with its cursor and selection.
    const QLineEdit* edit = lineEdit();
    m_asTyped = std::make_unique<PlainText>();
    m_asTyped->setText(edit->text());
    select(m_asTyped.get(), anchorOf(edit), edit->cursorPosition());
    m_fromStart = true;
    m_start = kMonth;
    read();
}

void DateBox::takeInputMethod(QInputMethodEvent* e)
{
    e->accept();
    // What is still being composed shows once it is committed: the box shows what is typed.
    const QString commit = e->commitString();
    if (commit.isEmpty() || !QChar::isPrint(commit.toUcs4().front()))
        return;
    // A separator before any digit is passed over, as the box passes over a space typed so.
    typeCharacters(commit);
}

void DateBox::focusInEvent(QFocusEvent* e)
{
    QDateEdit::focusInEvent(e);
    // Reached by Tab or Shift+Tab, the box's whole text is selected, as a plain box's is: a date
    // typed then is typed whole (the date edit would select its first or last section).
    if ((e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason) && !typing())
        selectWhole();
}

bool DateBox::focusNextPrevChild(bool next)
{
    // The whole text selected, Tab and Shift+Tab leave the box as they leave a plain box (the
    // date edit would step back into its sections).
    const QLineEdit* edit = lineEdit();
    if (!edit->text().isEmpty() && edit->selectedText() == edit->text())
        return QWidget::focusNextPrevChild(next);
    return QDateEdit::focusNextPrevChild(next);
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
    // The clerk types in the box again: the words of a date refused before are over.
    if (m_words)
        m_words->hide();
    const QLineEdit* edit = lineEdit();
    m_fromStart = !edit->text().isEmpty() && edit->selectedText() == edit->text();
    m_start = m_fromStart ? kMonth : sectionOf(currentSection());
    m_typed.clear();
    m_wrong = false;
    m_asTyped.reset();
    read();
    // What is typed is shown as typed: the date edit's validator would correct it (a typed
    // 02/29 shown as 02/28) and keep the day it corrected, to put it into the next text shown.
    m_dateValidator = edit->validator();
    lineEdit()->setValidator(nullptr);
    qApp->installEventFilter(m_clicks.get());
}

void DateBox::end()
{
    m_section = -1;
    m_asTyped.reset();
    qApp->removeEventFilter(m_clicks.get());
    lineEdit()->setValidator(m_dateValidator);
}

bool DateBox::textKey(const QKeyEvent* e)
{
    const QString text = e->text();
    return !(e->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) && !text.isEmpty()
        && QChar::isPrint(text.toUcs4().front());
}

void DateBox::read()
{
    if (m_asTyped)
        m_typed = m_asTyped->text();
    Reading from;
    from.section = m_start;
    const std::optional<Reading> r = readFrom(m_typed, from, true);
    m_wrong = !r;
    if (!r)
        return;
    std::copy(r->sections.begin(), r->sections.end(), std::begin(m_sections));
    m_section = r->section;
}

void DateBox::type(const QString& keys)
{
    if (m_asTyped)
        m_asTyped->insert(keys);
    else
        m_typed += keys;
    read();
    showTyped();
}

void DateBox::showTyped()
{
    QLineEdit* edit = lineEdit();
    const QSignalBlocker quiet(edit);
    if (m_asTyped) {
        edit->setText(m_asTyped->text());
        select(edit, anchorOf(m_asTyped.get()), m_asTyped->cursorPosition());
        return;
    }
    // The sections read of the keys typed up to where they can be no date, a slash after each
    // (the box's own after a section that ended by itself), then the rest as it was typed.
    Reading from;
    from.section = m_start;
    qsizetype readTo = m_typed.size();
    std::optional<Reading> r;
    while (!(r = readFrom(QStringView(m_typed).first(readTo), from, true)))
        --readTo;
    const QStringView rest = QStringView(m_typed).sliced(readTo);
    // The section the next key goes into, and whether it has nothing typed yet.
    int section = r->section;
    bool empty = r->sections[section].isEmpty();
    bool advanced = r->advanced;
    for (const QChar c : rest) {
        if (!isSeparator(c)) {
            empty = advanced = false;
        } else if (!std::exchange(advanced, false) && !empty) {
            ++section;
            empty = true;
        }
    }
    const QDate held = date();
    const QString shown[3] = {held.toString("MM"), held.toString("dd"), held.toString("yyyy")};
    QString text;
    if (!m_fromStart)
        for (int i = 0; i < m_start; ++i)
            text += shown[i] + '/';
    for (int i = m_start; i <= r->section; ++i)
        text += (i > m_start ? "/" : "") + r->sections[i];
    text += rest;
    const int cursor = int(text.size());
    int selectLength = 0;
    // From one section on, the sections not typed show the date's own, the next to be typed
    // selected.
    if (!m_fromStart && section <= kYear) {
        if (empty) {
            text += shown[section];
            selectLength = int(shown[section].size());
        }
        for (int i = section + 1; i <= kYear; ++i)
            text += '/' + shown[i];
    }
    edit->setText(text);
    select(edit, cursor, cursor + selectLength);
}

void DateBox::readPasted(const QString& pasted)
{
    // Read as the clerk sees it: a character shown as nothing (a zero-width space, a direction
    // mark or override, a byte-order mark) is no part of it.
    const QString text = withoutDefaultIgnorable(pasted).simplified();
    if (text.isEmpty())
        return;
    // Within a typing it goes in where the next key would, as the same characters typed.
    if (typing()) {
        type(text);
        return;
    }
    const QLineEdit* edit = lineEdit();
    const int into = sectionOf(currentSection());
    // Digits for the one section selected go into it; anything else is a date from its month.
    const bool oneSection = edit->selectedText() != edit->text()
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; })
        && text.size() <= (into == kYear ? 4 : 2);
    std::optional<Reading> sections;
    if (oneSection) {
        sections.emplace();
        sections->sections[into] = text;
    } else {
        sections = readFrom(text, Reading(), false);
    }
    if (!sections) {
        hold(date());
        // A long text is told by its start, cut between whole characters.
        tell(text, " is not a date.");
        return;
    }
    begin();
    std::copy(sections->sections.begin(), sections->sections.end(), std::begin(m_sections));
    m_pasting = true;
    finish();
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
    // A refusal quotes the text the box shows as the clerk leaves it (a pasted text, never shown,
    // by the date read of it).
    const QString shown = lineEdit()->text().trimmed();
    const bool pasted = std::exchange(m_pasting, false);
    end();
    const QDate held = date();
    if (m_wrong) {
        hold(held);
        tell(shown, " is not a date.");
        return false;
    }
    const auto value = [&](int section, int current) { return m_sections[section].isEmpty() ? current : m_sections[section].toInt(); };
    const int month = value(kMonth, held.month());
    const int day = value(kDay, held.day());
    const int year = value(kYear, held.year());
    const QDate typed(year, month, day);
    const QString twoDigits = QString("%1/%2/").arg(month, 2, 10, QChar('0')).arg(day, 2, 10, QChar('0'));
    if (!m_sections[kYear].isEmpty() && m_sections[kYear].size() != 4) {
        hold(held);
        tell(pasted ? twoDigits + m_sections[kYear] : shown, " is not a date: the year takes four digits.");
        return false;
    }
    const QString read = twoDigits + QString("%1").arg(year, 4, 10, QChar('0'));
    const QString quoted = pasted ? read : shown;
    if (!typed.isValid()) {
        hold(held);
        tell(quoted, " is not a date.");
        return false;
    }
    if (typed < minimumDate()) {
        hold(held);
        tell(quoted, QString(" is before the earliest date this box takes, %1.").arg(minimumDate().toString(displayFormat())));
        return false;
    }
    if (typed > maximumDate()) {
        const QString latest = maximumDate().toString(displayFormat());
        hold(maximumDate());
        // Not refused but held at the latest: the words name the date the text was read as.
        tell(read, QString(" is after the latest date this box takes: it holds %1.").arg(latest));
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
        selectWhole();
}

void DateBox::selectWhole()
{
    // The date edit takes its current section from the cursor's moves: the cursor moves from the
    // start, even where it stood at the end already, so that the year is current and Tab leaves.
    {
        const QSignalBlocker quiet(lineEdit());
        lineEdit()->setCursorPosition(0);
    }
    lineEdit()->selectAll();
}

void DateBox::tell(const QString& words) { tell({}, words); }

void DateBox::tell(const QString& quoted, const QString& rest)
{
    // Shown once the event that took the date is over, where the box is still shown.
    QTimer::singleShot(0, this, [this, quoted, rest] {
        if (!isVisible())
            return;
        if (!m_words)
            m_words = new DateWords(this);
        m_words->tell(quoted, rest);
    });
}

} // namespace platform
