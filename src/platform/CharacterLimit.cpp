#include "platform/CharacterLimit.h"
#include "platform/ShownAsNothing.h"
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QValidator>
#include <algorithm>
#include <climits>
#include <optional>
#include <utility>
#include <vector>

namespace platform {
namespace {

bool insidePair(const QString& text, qsizetype at)
{
    return at > 0 && at < text.size() && text[at - 1].isHighSurrogate() && text[at].isLowSurrogate();
}

bool ofNoScript(char32_t c)
{
    const QChar::Script script = QChar::script(c);
    return script == QChar::Script_Common || script == QChar::Script_Inherited;
}

std::vector<bool> qtBreaks(QStringView text)
{
    std::vector<bool> breaks(size_t(text.size() + 1), false);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.toString());
    while (finder.toNextBoundary() > 0)
        breaks[size_t(finder.position())] = true;
    return breaks;
}

bool goesWithThePrevious(char32_t c)
{
    const QChar::Category k = QChar::category(c);
    return k == QChar::Mark_NonSpacing || k == QChar::Mark_SpacingCombining || k == QChar::Mark_Enclosing || c == 0x200D
        || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F);
}

bool regionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

bool pictographic(char32_t c)
{
    return ((c >= 0x1F000 && c <= 0x1FAFF) || QChar::category(c) == QChar::Symbol_Other) && !regionalIndicator(c)
        && !goesWithThePrevious(c);
}

// Next to an Indic letter or vowel sign Qt's tables break where Unicode's grapheme rules do not:
// a mark, a vowel sign, a joiner, a skin tone or a tag goes with the character before it, an
// emoji a joiner ties to another is one with it, and regional indicators pair from the start of
// their run.
void joinAsUnicodeDoes(const QString& text, std::vector<bool>& breaks)
{
    char32_t previous = 0;
    char32_t base = 0; // the character the marks since it go with
    int indicators = 0; // regional indicators in a row
    for (qsizetype at = 0; at < text.size();) {
        const bool pair = insidePair(text, at + 1);
        const char32_t c = pair ? QChar::surrogateToUcs4(text[at], text[at + 1]) : text[at].unicode();
        indicators = regionalIndicator(c) ? indicators + 1 : 0;
        if (at > 0) {
            if (goesWithThePrevious(c) || (previous == 0x200D && pictographic(c) && pictographic(base)))
                breaks[size_t(at)] = false;
            else if (indicators > 0 && regionalIndicator(previous))
                breaks[size_t(at)] = indicators % 2 == 1;
        }
        if (!goesWithThePrevious(c))
            base = c;
        previous = c;
        at += pair ? 2 : 1;
    }
}

// Where each character of the text begins, and its end. Characters of no script of their own
// (emoji, flags, marks, punctuation) take the script of the letter before them, and next to an
// Indic letter Qt's grapheme tables then break them unit by unit: a flag in two, an emoji from its
// skin tone or its variation selector, a character beyond U+FFFF inside its surrogate pair. A run
// of them is read again alone, and a break it does not have there is none; a break inside a
// surrogate pair is none anywhere.
std::vector<qsizetype> characterBounds(const QString& text)
{
    std::vector<bool> breaks = qtBreaks(text);
    qsizetype run = -1; // where the run of characters of no script began
    for (qsizetype at = 0; at <= text.size();) {
        const bool pair = insidePair(text, at + 1);
        const bool noScript = at < text.size() && ofNoScript(pair ? QChar::surrogateToUcs4(text[at], text[at + 1]) : text[at].unicode());
        if (noScript && run < 0)
            run = at;
        if (!noScript && run >= 0) {
            const std::vector<bool> alone = qtBreaks(QStringView(text).mid(run, at - run));
            for (qsizetype inside = run + 1; inside < at; ++inside)
                breaks[size_t(inside)] = breaks[size_t(inside)] && alone[size_t(inside - run)];
            run = -1;
        }
        at += pair ? 2 : 1;
    }
    joinAsUnicodeDoes(text, breaks);
    std::vector<qsizetype> bounds{0};
    for (qsizetype at = 1; at < text.size(); ++at)
        if (breaks[size_t(at)] && !insidePair(text, at))
            bounds.push_back(at);
    if (!text.isEmpty())
        bounds.push_back(text.size());
    return bounds;
}

// The text without a surrogate that has lost its pair.
QString withoutHalves(QStringView text)
{
    QString whole;
    whole.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            whole += text.mid(i++, 2);
        else if (!text[i].isSurrogate())
            whole += text[i];
    }
    return whole;
}

bool hasHalves(const QString& text) { return withoutHalves(text).size() != text.size(); }

// The start and end of the character a point of the text cuts; the point itself twice where it
// cuts none.
std::pair<qsizetype, qsizetype> characterAround(const std::vector<qsizetype>& bounds, qsizetype at)
{
    const auto end = std::lower_bound(bounds.begin(), bounds.end(), at);
    if (end == bounds.begin() || end == bounds.end() || *end == at)
        return {at, at};
    return {*std::prev(end), *end};
}

int count(const QString& text) { return int(characterBounds(text).size()) - 1; }

// Whether a point of `bounds` falls inside one of the characters `pieces` marks (each piece's
// bounds, moved by its offset).
bool splitsAny(const std::vector<qsizetype>& bounds, const std::vector<std::pair<std::vector<qsizetype>, qsizetype>>& pieces)
{
    for (const auto& [own, offset] : pieces)
        for (size_t i = 1; i < own.size(); ++i) {
            const auto inside = std::upper_bound(bounds.begin(), bounds.end(), own[i - 1] + offset);
            if (inside != bounds.end() && *inside < own[i] + offset)
                return true;
        }
    return false;
}

// What Backspace leaves of a character it took the last code point of is part of one when it
// ends in a regional indicator (half a flag) or in a mark shown as nothing (a joiner, a
// variation selector, a tag).
bool partOfACharacter(QStringView rest)
{
    if (rest.isEmpty())
        return false;
    const qsizetype last = rest.size() >= 2 && rest.back().isLowSurrogate() && rest[rest.size() - 2].isHighSurrogate()
        ? rest.size() - 2
        : rest.size() - 1;
    const char32_t c = last + 1 < rest.size() ? QChar::surrogateToUcs4(rest[last], rest[last + 1]) : rest[last].unicode();
    return regionalIndicator(c) || isDefaultIgnorable(c);
}

// Qt's own reading of a key that types (QInputControl): a format character, or a printable one
// that Ctrl alone did not make.
bool typesText(const QKeyEvent& e)
{
    const QString text = e.text();
    if (text.isEmpty())
        return false;
    const QChar c = text.front();
    if (c.category() == QChar::Other_Format)
        return true;
    if (e.modifiers() == Qt::ControlModifier || e.modifiers() == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    return c.isPrint() || c.category() == QChar::Other_PrivateUse
        || (c.isHighSurrogate() && text.size() > 1 && text[1].isLowSurrogate());
}

class Keeper;

// The box's validator: the one it had still judges, and a change the keeper did not make (an
// input method's composition, a drag out of the box) is let through only whole and within the
// limit. A text the program sets is shown as it is.
class WholeText : public QValidator {
public:
    WholeText(QLineEdit* box, const Keeper* keeper, const QValidator* inner)
        : QValidator(box)
        , m_keeper(keeper)
        , m_inner(inner)
    {
    }
    const QValidator* inner() const { return m_inner; }
    State validate(QString& text, int& pos) const override;

private:
    const Keeper* m_keeper;
    QPointer<const QValidator> m_inner;
};

// The box keeps its own history, as a plain box does: the keeper only shapes each edit of the
// clerk's (whole characters, the limit, the letters' case) and hands it to the box's own editing,
// so that every edit lands in the box's undo steps as the same key would in a plain box.
class Keeper : public QObject {
public:
    explicit Keeper(QLineEdit* box)
        : QObject(box)
        , m_box(box)
    {
        setObjectName("characterLimit");
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this] {
            if (!gone())
                m_held = m_box->text();
        });
        // Qt's cursor stops inside a character next to an Indic letter: it goes on to the
        // character's end the way it moved, keeping what it selects.
        connect(box, &QLineEdit::cursorPositionChanged, this, [this](int was, int now) {
            if (m_applying || gone())
                return;
            const auto [start, end] = characterAround(characterBounds(m_box->text()), now);
            if (start == end)
                return;
            const int whole = int(now > was ? end : start);
            if (!m_box->hasSelectedText()) {
                m_box->setCursorPosition(whole);
                return;
            }
            const int anchor = m_box->selectionStart() == now ? m_box->selectionEnd() : m_box->selectionStart();
            m_box->setSelection(anchor, whole - anchor);
        });
    }

    int limit() const { return m_limit == INT_MAX ? 0 : m_limit; }
    bool applying() const { return m_applying; }
    // Inside an edit the keeper makes in several of the box's own steps: only its end is judged.
    bool halfway() const { return m_halfway; }
    const QString& held() const { return m_held; }
    // The most characters the clerk may bring the box to (INT_MAX without a limit).
    int mostCharacters() const { return m_limit; }

    void set(int limit, LetterCase letters)
    {
        m_limit = limit > 0 ? limit : INT_MAX;
        m_letters = letters;
        m_held = m_box->text();
        startAnew();
    }
    void setRule(PutRule rule) { m_rule = std::move(rule); }

    // The whole text in place of the box's, as the keeper's own edit: neither the limit nor the
    // watch on edits the keeper did not make holds it back.
    void putWhole(const QString& text)
    {
        Applying applying(*this);
        m_box->selectAll();
        m_box->insert(text);
    }

    // The validator the box had before the limit, or one set since.
    const QValidator* inner() const
    {
        const QValidator* v = m_box->validator();
        if (const auto* whole = dynamic_cast<const WholeText*>(v))
            return whole->inner();
        return v;
    }

protected:
    // A box being destroyed is a QLineEdit no more once its own destructor has run (QWidget's
    // then takes its focus away and deletes this watcher): nothing of it is called then.
    bool gone() const { return !qobject_cast<const QLineEdit*>(parent()); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_box || gone() || m_applying)
            return false;
        // A greyed or read-only box takes nothing: Qt's own box refuses what comes to it, and the
        // desk's guard an input method's commit (platform/InputMethodGuard.h).
        if (!m_box->isEnabled() || m_box->isReadOnly())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress: return key(*static_cast<QKeyEvent*>(event));
        case QEvent::InputMethod: return inputMethod(*static_cast<QInputMethodEvent*>(event));
        case QEvent::DragEnter:
            // A drag out of this box moves the characters it selects.
            m_dragged.reset();
            if (static_cast<QDropEvent*>(event)->source() == m_box && m_box->hasSelectedText())
                m_dragged = selectedWhole();
            return false;
        case QEvent::Drop: return drop(*static_cast<QDropEvent*>(event));
        case QEvent::ContextMenu: return contextMenu(*static_cast<QContextMenuEvent*>(event));
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton && QApplication::clipboard()->supportsSelection()) {
                m_box->deselect();
                paste(QClipboard::Selection);
                return true;
            }
            return false;
        default: return false;
        }
    }

private:
    // While the keeper edits, the box is its own: no watcher of the keeper's steps in, and the
    // box's validator judges only what the box's own validator would.
    struct Applying {
        explicit Applying(Keeper& k)
            : keeper(k)
            , was(std::exchange(k.m_applying, true))
        {
        }
        ~Applying() { keeper.m_applying = was; }
        Keeper& keeper;
        bool was;
    };

    bool key(QKeyEvent& e)
    {
        if (e.matches(QKeySequence::Undo))
            step(true);
        else if (e.matches(QKeySequence::Redo))
            step(false);
        else if (e.matches(QKeySequence::Cut))
            return selectionOut(e);
        else if (e.matches(QKeySequence::Paste))
            paste(e.key() == Qt::Key_Insert && e.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)
                          && QApplication::clipboard()->supportsSelection()
                      ? QClipboard::Selection
                      : QClipboard::Clipboard);
        else if (e.matches(QKeySequence::DeleteStartOfWord))
            deleteWord(-1);
        else if (e.matches(QKeySequence::DeleteEndOfWord))
            deleteWord(1);
        else if (e.matches(QKeySequence::Delete))
            return deleteNext(e);
        // Qt's box takes Backspace whatever else is held: with Ctrl a word, with any other
        // modifier (AltGr, Meta, Shift) as without.
        else if (e.key() == Qt::Key_Backspace && (e.modifiers() & Qt::ControlModifier))
            deleteWord(-1);
        else if (e.key() == Qt::Key_Backspace)
            return backspace(e);
        else if (typesText(e))
            type(e);
        else
            // Any other key the box's key scheme binds to an edit (Ctrl+K, Ctrl+U) is the box's
            // own: it goes from the cursor, which stands between whole characters.
            return false;
        e.accept();
        return true;
    }

    // The event, as it is, to the box's own handling (past its watchers), as the keeper's edit.
    bool passOn(QEvent& e)
    {
        {
            Applying applying(*this);
            static_cast<QObject*>(m_box)->event(&e);
        }
        settle();
        return true;
    }

    // A key with the text it types shaped by the keeper, to the box's own handling.
    void passOn(const QKeyEvent& e, const QString& text)
    {
        QKeyEvent shaped(e.type(), e.key(), e.modifiers(), e.nativeScanCode(), e.nativeVirtualKey(), e.nativeModifiers(), text,
                         e.isAutoRepeat(), quint16(e.count()), e.device());
        passOn(shaped);
        if (!shaped.isAccepted()) {
            Applying applying(*this);
            m_box->insert(text);
        }
    }

    bool inputMethod(QInputMethodEvent& e)
    {
        if (e.commitString().isEmpty() && e.replacementLength() == 0)
            return false; // a composition: taken afterwards, whole or not at all
        const bool replaces = e.replacementStart() != 0 || e.replacementLength() > 0;
        // As in Qt's box: the selection goes first, and the replacement counts from where it was.
        if (m_box->hasSelectedText() && replaces) {
            wholeSelection();
            Applying applying(*this);
            m_box->insert(QString());
        }
        auto [from, to] = selectedWhole();
        if (replaces) {
            const auto bounds = characterBounds(m_box->text());
            const qsizetype start = std::clamp<qsizetype>(from + e.replacementStart(), 0, m_box->text().size());
            const qsizetype end = std::clamp<qsizetype>(start + e.replacementLength(), start, m_box->text().size());
            // A commit that starts inside a character goes in before it; what it replaces is
            // taken out whole.
            from = characterAround(bounds, start).first;
            to = start == end ? from : characterAround(bounds, end).second;
        }
        const QString put = filtered(from, to, e.commitString());
        // A commit the box refuses leaves the box as it was, its selection too.
        const bool refused = put.isEmpty() && !e.commitString().isEmpty();
        const QString kept = fitted(from, to, put);
        if (refused) {
            from = to = m_box->cursorPosition();
        } else if (!replaces) {
            select(from, to);
            if (kept.isEmpty() && from < to) {
                Applying applying(*this);
                m_box->insert(QString());
            }
            from = to = m_box->cursorPosition();
        }
        // The box's own handling of the commit, with what is still being composed.
        const int cursor = m_box->cursorPosition();
        QInputMethodEvent shaped(e.preeditString(), e.attributes());
        shaped.setCommitString(kept, int(from - cursor), int(to - from));
        passOn(shaped);
        e.accept();
        return true;
    }

    bool drop(QDropEvent& e)
    {
        if (!e.mimeData()->hasText())
            return false;
        const QString text = m_box->text();
        const auto bounds = characterBounds(text);
        qsizetype at = std::clamp<qsizetype>(m_box->cursorPositionAt(e.position().toPoint()), 0, text.size());
        at = characterAround(bounds, at).second;
        if (e.source() == m_box && e.dropAction() == Qt::MoveAction && m_dragged) {
            // Moved within the box: taken out where it was and put in where it is dropped;
            // nothing is left for the drag to take out afterwards.
            const auto [from, to] = *m_dragged;
            if (at < from || at > to) {
                const QString moved = text.mid(from, to - from);
                QString after = text;
                after.remove(from, to - from);
                const qsizetype into = at > to ? at - (to - from) : at;
                after.insert(into, moved);
                if (acceptable(after, text)) {
                    Applying applying(*this);
                    m_box->setSelection(int(from), int(to - from));
                    m_box->insert(QString());
                    m_box->setCursorPosition(int(into));
                    m_box->insert(moved);
                    m_box->setSelection(int(into), int(moved.size()));
                }
            }
            m_dragged.reset();
            e.setDropAction(Qt::CopyAction);
            e.accept();
            return true;
        }
        const QString kept = fitted(at, at, filtered(at, at, e.mimeData()->text()));
        if (!kept.isEmpty()) {
            Applying applying(*this);
            m_box->setCursorPosition(int(at));
            m_box->insert(kept);
        }
        settle();
        e.acceptProposedAction();
        return true;
    }

    bool contextMenu(QContextMenuEvent& e)
    {
        // The menu's commands are the box's own: they go where its keys go.
        QMenu* menu = m_box->createStandardContextMenu();
        const auto rewire = [this](QAction* action, const char* slot, auto run) {
            if (!QObject::disconnect(action, SIGNAL(triggered()), m_box, slot))
                return false;
            connect(action, &QAction::triggered, this, run);
            return true;
        };
        for (QAction* action : menu->actions()) {
            const bool rewired = rewire(action, SLOT(undo()), [this] { step(true); })
                || rewire(action, SLOT(redo()), [this] { step(false); })
                || rewire(action, SLOT(paste()), [this] { paste(QClipboard::Clipboard); })
                || rewire(action, SLOT(cut()), [this] { selectionOut(&QLineEdit::cut); });
            if (!rewired && action->text() == QLineEdit::tr("Delete")
                && QObject::disconnect(action, &QAction::triggered, nullptr, nullptr))
                connect(action, &QAction::triggered, this, [this] { selectionOut(&QLineEdit::del); });
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(e.globalPos());
        e.accept();
        return true;
    }

    // The selection, or the cursor, widened to whole characters.
    std::pair<qsizetype, qsizetype> selectedWhole() const
    {
        const QString text = m_box->text();
        const auto bounds = characterBounds(text);
        if (!m_box->hasSelectedText()) {
            const qsizetype at = std::clamp<qsizetype>(m_box->cursorPosition(), 0, text.size());
            const qsizetype whole = characterAround(bounds, at).second;
            return {whole, whole};
        }
        const qsizetype start = std::clamp<qsizetype>(m_box->selectionStart(), 0, text.size());
        const qsizetype end = std::clamp<qsizetype>(m_box->selectionEnd(), start, text.size());
        return {characterAround(bounds, start).first, characterAround(bounds, end).second};
    }

    // Selects [from, to), the cursor at the end of it it was at; the cursor alone where they meet.
    void select(qsizetype from, qsizetype to)
    {
        Applying applying(*this);
        if (from == to) {
            if (m_box->hasSelectedText() || m_box->cursorPosition() != from)
                m_box->setCursorPosition(int(from));
            return;
        }
        if (m_box->hasSelectedText() && m_box->selectionStart() == from && m_box->selectionEnd() == to)
            return;
        if (m_box->hasSelectedText() && m_box->cursorPosition() == m_box->selectionStart())
            m_box->setSelection(int(to), int(from - to));
        else
            m_box->setSelection(int(from), int(to - from));
    }

    void wholeSelection()
    {
        if (m_box->hasSelectedText()) {
            const auto [from, to] = selectedWhole();
            select(from, to);
        }
    }

    // The selection, widened to whole characters, taken out by the box's own command or key.
    void selectionOut(void (QLineEdit::*command)())
    {
        if (!m_box->hasSelectedText())
            return;
        wholeSelection();
        Applying applying(*this);
        (m_box->*command)();
    }
    bool selectionOut(QKeyEvent& e)
    {
        wholeSelection();
        return passOn(e);
    }

    // The selection from `anchor` to `cursor`; the cursor alone where they meet.
    void place(int anchor, int cursor)
    {
        if (anchor == cursor)
            m_box->setCursorPosition(cursor);
        else
            m_box->setSelection(anchor, cursor - anchor);
    }
    int anchor() const
    {
        const int cursor = m_box->cursorPosition();
        if (!m_box->hasSelectedText())
            return cursor;
        return cursor == m_box->selectionStart() ? m_box->selectionEnd() : m_box->selectionStart();
    }

    // The cursor past a mark that went with what the edit put in before it.
    void settle()
    {
        if (m_box->hasSelectedText())
            return;
        const qsizetype at = m_box->cursorPosition();
        const qsizetype whole = characterAround(characterBounds(m_box->text()), std::min<qsizetype>(at, m_box->text().size())).second;
        if (whole != at) {
            Applying applying(*this);
            m_box->setCursorPosition(int(whole));
        }
    }

    QString filtered(qsizetype from, qsizetype to, const QString& text) const
    {
        return m_rule ? m_rule(m_box->text(), from, to, text) : text;
    }

    void type(const QKeyEvent& e)
    {
        const auto [from, to] = selectedWhole();
        const QString put = filtered(from, to, e.text());
        if (put.isEmpty())
            return;
        const QString kept = fitted(from, to, put);
        select(from, to);
        if (!kept.isEmpty()) {
            passOn(e, kept);
        } else if (from < to) {
            // Nothing fits: the selection still gives way, as in a box with a maximum length.
            Applying applying(*this);
            m_box->insert(QString());
        }
    }

    // Qt's box starts an undo step where its cursor moves: there and back. An empty box's
    // cursor cannot move; clearing it takes nothing out and starts one all the same.
    void separate()
    {
        const int at = m_box->cursorPosition();
        if (m_box->hasSelectedText())
            return;
        Applying applying(*this);
        if (m_box->text().isEmpty()) {
            m_box->clear();
            return;
        }
        m_box->setCursorPosition(at > 0 ? at - 1 : at + 1);
        m_box->setCursorPosition(at);
    }

    // A paste is an undo step of its own, as in Qt's box.
    void paste(QClipboard::Mode mode)
    {
        const QString clip = QApplication::clipboard()->text(mode);
        const auto [from, to] = selectedWhole();
        const QString pasted = filtered(from, to, clip);
        // An empty clipboard takes the selection out, as in Qt's box; a refused paste nothing.
        if (pasted.isEmpty() && (!clip.isEmpty() || !m_box->hasSelectedText()))
            return;
        const QString kept = fitted(from, to, pasted);
        if (kept.isEmpty() && from == to)
            return;
        select(from, to);
        separate();
        {
            Applying applying(*this);
            m_box->insert(kept);
        }
        separate();
        settle();
    }

    // The text, where its characters begin, and the cursor, at this moment.
    struct Reading {
        QString text;
        std::vector<qsizetype> bounds;
        qsizetype at;
    };
    Reading reading() const
    {
        const QString text = m_box->text();
        return {text, characterBounds(text), std::clamp<qsizetype>(m_box->cursorPosition(), 0, text.size())};
    }

    // Delete takes the character after the cursor, whole where Qt's box would take part of it.
    bool deleteNext(QKeyEvent& e)
    {
        if (m_box->hasSelectedText())
            return selectionOut(e);
        const auto [text, bounds, at] = reading();
        auto [start, end] = characterAround(bounds, at);
        if (start == end) {
            const auto next = std::upper_bound(bounds.begin(), bounds.end(), at);
            if (next == bounds.end())
                return passOn(e);
            end = *next;
            // Qt's box takes what its own reading of the text makes one character; a password
            // box reads what it shows, a mark for each unit.
            const std::vector<bool> own = qtBreaks(text);
            const auto qtNext = std::find(own.begin() + at + 1, own.end(), true);
            if (end == at + 1 || (m_box->echoMode() == QLineEdit::Normal && qtNext - own.begin() == end))
                return passOn(e);
        }
        if (acceptable(text.left(start) + text.mid(end), text)) {
            select(start, end);
            Applying applying(*this);
            m_box->del();
        }
        e.accept();
        return true;
    }

    // The last code point before the cursor, as a plain box takes it, unless what stays of its
    // character is only part of one: then the whole character, a code point at a time as the
    // box's own Backspace takes them.
    bool backspace(QKeyEvent& e)
    {
        if (m_box->hasSelectedText())
            return selectionOut(e);
        const auto [text, bounds, at] = reading();
        auto [start, end] = characterAround(bounds, at);
        if (start == end) {
            const auto past = std::lower_bound(bounds.begin(), bounds.end(), at);
            if (past == bounds.begin())
                return passOn(e);
            start = *std::prev(past);
            end = at;
        }
        const qsizetype last = end - (insidePair(text, end - 1) ? 2 : 1);
        const qsizetype from = partOfACharacter(QStringView(text).mid(start, last - start)) ? start : last;
        if (end == at && from == last)
            return passOn(e);
        if (acceptable(text.left(from) + text.mid(end), text)) {
            select(end, end);
            int points = 0;
            for (qsizetype i = from; i < end; i += insidePair(text, i + 1) ? 2 : 1)
                ++points;
            Applying applying(*this);
            {
                // Only the text the whole edit leaves is told and judged.
                const bool was = std::exchange(m_halfway, true);
                const QSignalBlocker quiet(m_box);
                for (int i = 1; i < points; ++i)
                    m_box->backspace();
                m_halfway = was;
            }
            m_box->backspace();
        }
        e.accept();
        return true;
    }

    // Ctrl with Backspace or Delete, as Qt's box takes it: the selection goes on by a word from
    // its cursor (the cursor alone starts one), widened to whole characters, and is taken out.
    void deleteWord(int way)
    {
        {
            Applying applying(*this);
            way < 0 ? m_box->cursorWordBackward(true) : m_box->cursorWordForward(true);
        }
        if (!m_box->hasSelectedText())
            return;
        const auto [from, to] = selectedWhole();
        const QString text = m_box->text();
        if (!acceptable(text.left(from) + text.mid(to), text))
            return;
        select(from, to);
        Applying applying(*this);
        m_box->del();
    }

    // Whether the text may stand in the box instead of `before`: within the limit (or no longer
    // than what the box held, for a text the program set longer) and not refused by the box's
    // own validator.
    bool acceptable(const QString& after, const QString& before) const
    {
        const int characters = count(after);
        if (characters > m_limit && characters > count(before))
            return false;
        if (const QValidator* v = inner()) {
            QString text = after;
            int pos = 0;
            return v->validate(text, pos) != QValidator::Invalid;
        }
        return true;
    }

    // What of `raw` may go in place of [from, to): as much of it as fits whole, left out from its
    // end a character at a time, each character counted with the ones beside it once its letters
    // are as the box keeps them, and each standing whole beside what the box held; empty when
    // none of it fits. The text is read and its letters cased once, whatever its length: what is
    // longer than the room is never tried.
    QString fitted(qsizetype from, qsizetype to, const QString& raw) const
    {
        const QString text = m_box->text();
        const QString head = text.left(from), tail = text.mid(to);
        QString put = withoutHalves(raw);
        if (m_limit != INT_MAX) {
            // More than the limit's worth of characters can never go in.
            const auto own = characterBounds(put);
            if (qsizetype(own.size()) > qsizetype(m_limit) + 3)
                put.truncate(own[size_t(m_limit) + 2]);
        }
        std::vector<qsizetype> cuts;
        for (const qsizetype at : characterBounds(head + put + tail))
            if (at > head.size() && at <= head.size() + put.size())
                cuts.push_back(at - head.size());
        // Each piece between two cuts cased alone: Qt cases a text a code point at a time, so the
        // cased start of the paste up to a cut is the cased pieces before it.
        QString cased;
        std::vector<qsizetype> casedAt; // the cased length up to each cut
        cased.reserve(put.size());
        for (qsizetype previous = 0; const qsizetype cut : cuts) {
            const QStringView piece = QStringView(put).mid(previous, cut - previous);
            cased += m_letters == LetterCase::Upper ? piece.toString().toUpper() : piece.toString();
            casedAt.push_back(cased.size());
            previous = cut;
        }
        const auto old = characterBounds(text);
        std::vector<qsizetype> headBounds, tailBounds;
        for (const qsizetype b : old) {
            if (b <= from)
                headBounds.push_back(b);
            if (b >= to)
                tailBounds.push_back(b);
        }
        const qsizetype room = m_box->maxLength() - head.size() - tail.size();
        // Where a whole text was tried at each of a long run of cuts, none will stand whole.
        int tries = 64;
        for (size_t i = casedAt.size(); i-- > 0 && tries > 0;) {
            if (casedAt[i] > room)
                continue;
            const QString kept = cased.left(casedAt[i]);
            const QString after = head + kept + tail;
            if (m_limit != INT_MAX && count(after) > m_limit)
                continue;
            --tries;
            const qsizetype moved = from + kept.size() - to;
            if (splitsAny(characterBounds(after), {{headBounds, 0}, {characterBounds(kept), from}, {tailBounds, moved}}))
                continue;
            return kept;
        }
        return {};
    }

    // Undo or redo, in the box's own steps. What a step brings back that the box's validator
    // refuses, or that breaks a character, is stepped over again.
    void step(bool back)
    {
        const QString before = m_box->text();
        const int cursor = m_box->cursorPosition(), from = anchor();
        Applying applying(*this);
        back ? m_box->undo() : m_box->redo();
        const QString after = m_box->text();
        // Qt's redo may leave the cursor past the text's end, or (of a cut) a selection from
        // before the text's start, shown only once the text has grown: the next key would land
        // where the clerk does not see it.
        if (m_box->cursorPosition() > after.size())
            m_box->setCursorPosition(int(after.size()));
        if (!m_box->hasSelectedText() || m_box->selectionStart() < 0)
            m_box->deselect();
        if (after == before || (!hasHalves(after) && acceptable(after, before))) {
            // Its cursor, where a redo leaves it one past where the next step began, may stand
            // inside a character.
            settle();
            return;
        }
        back ? m_box->redo() : m_box->undo();
        if (m_box->text() != before)
            m_box->setText(before);
        place(from, cursor);
    }

    // The box's own history starts anew, the text, cursor and selection as they are.
    void startAnew()
    {
        if (!m_box->isUndoAvailable() && !m_box->isRedoAvailable())
            return;
        Applying applying(*this);
        const int cursor = m_box->cursorPosition(), from = anchor();
        const bool modified = m_box->isModified();
        m_box->setText(m_box->text());
        place(from, cursor);
        m_box->setModified(modified);
    }

    QLineEdit* m_box;
    int m_limit = INT_MAX;
    LetterCase m_letters = LetterCase::AsTyped;
    PutRule m_rule;
    bool m_applying = false;
    bool m_halfway = false;
    QString m_held;
    std::optional<std::pair<qsizetype, qsizetype>> m_dragged;
};

QValidator::State WholeText::validate(QString& text, int& pos) const
{
    pos = std::clamp(pos, 0, int(text.size()));
    if (m_keeper->halfway())
        return Intermediate;
    const State judged = m_inner ? m_inner->validate(text, pos) : Acceptable;
    const auto* box = qobject_cast<const QLineEdit*>(parent());
    if (judged == Invalid || m_keeper->applying() || !box || !box->isModified())
        return judged;
    const int characters = count(text);
    if (hasHalves(text) || (characters > m_keeper->mostCharacters() && characters > count(m_keeper->held())))
        return Invalid;
    return judged;
}
Keeper* keeperOf(const QLineEdit* box) { return box->findChild<Keeper*>("characterLimit", Qt::FindDirectChildrenOnly); }

} // namespace

int visibleCharacters(const QString& text) { return count(text); }

QString wholeCharactersWithin(const QString& text, int units)
{
    const std::vector<qsizetype> bounds = characterBounds(text);
    const auto past = std::upper_bound(bounds.begin(), bounds.end(), qsizetype(units));
    return text.left(*std::prev(past));
}

void limitCharacters(QLineEdit* box, int characters, LetterCase letters)
{
    Keeper* keeper = keeperOf(box);
    if (!keeper) {
        box->setMaxLength(32767);
        keeper = new Keeper(box);
    }
    if (!dynamic_cast<const WholeText*>(box->validator()))
        box->setValidator(new WholeText(box, keeper, box->validator()));
    keeper->set(characters, letters);
}

int characterLimit(const QLineEdit* box)
{
    const Keeper* keeper = keeperOf(box);
    return keeper ? keeper->limit() : 0;
}

void filterWhatIsPut(QLineEdit* box, std::function<QString(const QString&)> filter)
{
    if (!filter) {
        judgeWhatIsPut(box, nullptr);
        return;
    }
    judgeWhatIsPut(box, [filter = std::move(filter)](const QString&, qsizetype, qsizetype, const QString& put) {
        return filter(put);
    });
}

void judgeWhatIsPut(QLineEdit* box, PutRule rule)
{
    if (Keeper* keeper = keeperOf(box))
        keeper->setRule(std::move(rule));
}

void putBack(QLineEdit* box, const QString& text)
{
    if (Keeper* keeper = keeperOf(box)) {
        keeper->putWhole(text);
        return;
    }
    box->selectAll();
    box->insert(text);
}

} // namespace platform

namespace platform {

void writeInCapitals(QLineEdit* box)
{
    int limit = characterLimit(box);
    // The watcher lifts Qt's own limit; the box keeps it as a count of characters.
    if (limit <= 0 && box->maxLength() < 32767)
        limit = box->maxLength();
    limitCharacters(box, limit, LetterCase::Upper);
}

} // namespace platform
