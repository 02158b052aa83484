#include "platform/CharacterLimit.h"
#include <QLineEdit>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QValidator>
#include <algorithm>
#include <climits>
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

// The start and end of the character a point of the text cuts; the point itself twice where it
// cuts none.
std::pair<qsizetype, qsizetype> characterAround(const QString& text, qsizetype at)
{
    const std::vector<qsizetype> bounds = characterBounds(text);
    const auto end = std::lower_bound(bounds.begin(), bounds.end(), at);
    if (end == bounds.begin() || end == bounds.end() || *end == at)
        return {at, at};
    return {*std::prev(end), *end};
}

// How far a point of the text is from the start (way -1) or the end (way 1) of the character it
// cuts; 0 where it cuts none.
qsizetype wholeFrom(const QString& text, qsizetype at, int way)
{
    const auto [start, end] = characterAround(text, at);
    return way < 0 ? at - start : end - at;
}

// Whether each character of `put`, read alone, stands whole at `at` of the text.
bool standsWhole(const QString& text, qsizetype at, const QString& put)
{
    const std::vector<qsizetype> bounds = characterBounds(text);
    const std::vector<qsizetype> own = characterBounds(put);
    for (size_t i = 1; i < own.size(); ++i) {
        const auto inside = std::upper_bound(bounds.begin(), bounds.end(), at + own[i - 1]);
        if (inside != bounds.end() && *inside < at + own[i])
            return false;
    }
    return true;
}

int count(const QString& text) { return int(characterBounds(text).size()) - 1; }

// The text's first `limit` characters, without a surrogate that has lost its pair.
QString within(const QString& text, int limit)
{
    const QString whole = withoutHalves(text);
    const std::vector<qsizetype> bounds = characterBounds(whole);
    return whole.left(bounds[size_t(std::min<qsizetype>(limit, qsizetype(bounds.size()) - 1))]);
}

class CharacterLimit : public QValidator {
public:
    CharacterLimit(QLineEdit* box, const QValidator* inner)
        : QValidator(box)
        , m_inner(inner)
    {
    }

    int limit() const { return m_limit == INT_MAX ? 0 : m_limit; }

    void set(int limit, LetterCase letters)
    {
        m_limit = limit > 0 ? limit : INT_MAX;
        m_letters = letters;
    }

    // What the box holds after any change, an undo or a redo Qt keeps though the limit refused it
    // included: what goes in next is told from it, and it is cut to the limit and whole.
    void follow(QLineEdit* box)
    {
        m_held = box->text();
        const QString kept = within(m_held, m_limit);
        if (kept != m_held)
            box->setText(kept);
    }

    State validate(QString& text, int& pos) const override
    {
        // Qt's undo and redo hand over a cursor past the end of the text.
        pos = std::clamp(pos, 0, int(text.size()));
        const State judged = m_inner ? m_inner->validate(text, pos) : Acceptable;
        if (judged == Invalid)
            return Invalid;
        // Letters the clerk puts in are upper-cased; a text the program sets is kept as set, and
        // so is what the box held.
        const auto* box = qobject_cast<const QLineEdit*>(parent());
        const bool upper = m_letters == LetterCase::Upper && box && box->isModified();
        const auto cased = [upper](const QString& t) { return upper ? t.toUpper() : t; };
        // What went in (typed, pasted or set) lies between what the box held before it and
        // after it, the cursor at its end: held[from, to) gave way to text[start, end).
        qsizetype after = 0;
        while (after < text.size() - pos && after < m_held.size()
               && text[text.size() - 1 - after] == m_held[m_held.size() - 1 - after])
            ++after;
        qsizetype before = 0;
        while (before < pos && before < m_held.size() - after && text[before] == m_held[before])
            ++before;
        qsizetype from = before, to = m_held.size() - after, start = before, end = text.size() - after;
        // Next to an Indic letter Qt's cursor stops inside a character (a surrogate pair, a flag,
        // an emoji before its skin tone, its variation selector or a joiner) and its keys take
        // part of one: what is put inside a character goes after it, and what is taken from one
        // (a key, a selection, a cut by the comparison) takes it whole. A character of the text
        // the comparison cut is part of what went in.
        if (from == to && wholeFrom(m_held, from, 1) > 0) {
            from = to = from + wholeFrom(m_held, from, 1);
        } else {
            const qsizetype textBack = wholeFrom(text, start, -1);
            from -= std::max(wholeFrom(m_held, from, -1), textBack);
            start -= textBack;
            const qsizetype textOn = wholeFrom(text, end, 1);
            to += std::max(wholeFrom(m_held, to, 1), textOn);
            end += textOn;
        }
        const QString head = m_held.left(from);
        const QString tail = m_held.mid(to);
        const qsizetype cursor = std::clamp<qsizetype>(pos - start, 0, end - start);
        const QString putBefore = withoutHalves(QStringView(text).mid(start, cursor));
        const QString put = putBefore + withoutHalves(QStringView(text).mid(start + cursor, end - start - cursor));
        // As much of it as fits whole and stands whole beside what the box held, each character
        // counted with the ones beside it once its letters are as the box keeps them; else the box
        // keeps what it held around it.
        std::vector<qsizetype> cuts{0};
        for (const qsizetype at : characterBounds(head + put + tail))
            if (at > head.size() && at <= head.size() + put.size())
                cuts.push_back(at - head.size());
        for (auto at = cuts.rbegin(); at != cuts.rend(); ++at) {
            const QString kept = cased(put.left(*at));
            if (count(head + kept + tail) <= m_limit && standsWhole(head + kept + tail, head.size(), kept)) {
                text = head + kept + tail;
                pos = int(head.size() + cased(put.left(std::min<qsizetype>(putBefore.size(), *at))).size());
                m_held = text;
                return judged;
            }
        }
        // Not even without it: an edit is refused and the box keeps what it held; a text the
        // box held longer than the limit (set before it) is cut.
        if (count(m_held) <= m_limit)
            return Invalid;
        text = within(head + tail, m_limit);
        pos = std::min(pos, int(text.size()));
        m_held = text;
        return judged;
    }

private:
    QPointer<const QValidator> m_inner;
    int m_limit = INT_MAX;
    LetterCase m_letters = LetterCase::AsTyped;
    // The text the box holds: what goes in is told from it.
    mutable QString m_held;
};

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
    auto* limit = dynamic_cast<CharacterLimit*>(const_cast<QValidator*>(box->validator()));
    if (!limit) {
        box->setMaxLength(32767);
        limit = new CharacterLimit(box, box->validator());
        box->setValidator(limit);
        QObject::connect(box, &QLineEdit::textChanged, limit, [box, limit] { limit->follow(box); });
        // Qt's cursor stops inside a character next to an Indic letter: it goes on to the
        // character's end the way it moved, keeping what it selects.
        QObject::connect(box, &QLineEdit::cursorPositionChanged, limit, [box](int was, int now) {
            const auto [start, end] = characterAround(box->text(), now);
            if (start == end)
                return;
            const int whole = int(now > was ? end : start);
            if (!box->hasSelectedText()) {
                box->setCursorPosition(whole);
                return;
            }
            const int anchor = box->selectionStart() == now ? box->selectionEnd() : box->selectionStart();
            box->setSelection(anchor, whole - anchor);
        });
    }
    limit->set(characters, letters);
    // A text already in the box is held to the limit as well.
    limit->follow(box);
}

int characterLimit(const QLineEdit* box)
{
    const auto* limit = dynamic_cast<const CharacterLimit*>(box->validator());
    return limit ? limit->limit() : 0;
}

} // namespace platform
