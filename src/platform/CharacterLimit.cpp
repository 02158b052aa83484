#include "platform/CharacterLimit.h"
#include <QLineEdit>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QValidator>
#include <climits>
#include <vector>

namespace platform {
namespace {

bool insidePair(const QString& text, qsizetype at)
{
    return at > 0 && at < text.size() && text[at - 1].isHighSurrogate() && text[at].isLowSurrogate();
}

// Where each character of the text begins, and its end. Qt's grapheme tables break some
// characters beyond U+FFFF inside their surrogate pair (any next to an Indic letter, too):
// such a break is none.
std::vector<qsizetype> characterBounds(const QString& text)
{
    std::vector<qsizetype> bounds{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() > 0)
        if (!insidePair(text, finder.position()))
            bounds.push_back(finder.position());
    if (bounds.back() != text.size())
        bounds.push_back(text.size());
    return bounds;
}

int count(const QString& text) { return int(characterBounds(text).size()) - 1; }

class CharacterLimit : public QValidator {
public:
    CharacterLimit(QLineEdit* box, const QValidator* inner)
        : QValidator(box)
        , m_inner(inner)
    {
    }

    int limit() const { return m_limit == INT_MAX ? 0 : m_limit; }

    void set(int limit, LetterCase letters, const QString& held)
    {
        m_limit = limit > 0 ? limit : INT_MAX;
        m_letters = letters;
        m_held = held;
    }

    State validate(QString& text, int& pos) const override
    {
        const State judged = m_inner ? m_inner->validate(text, pos) : Acceptable;
        if (judged == Invalid)
            return Invalid;
        // Letters the clerk puts in are upper-cased; a text the program sets is kept as set, and
        // so is what the box held.
        const auto* box = qobject_cast<const QLineEdit*>(parent());
        const bool upper = m_letters == LetterCase::Upper && box && box->isModified();
        const auto cased = [upper](const QString& t) { return upper ? t.toUpper() : t; };
        if (!upper && count(text) <= m_limit) {
            m_held = text;
            return judged;
        }
        // What went in (typed, pasted or set) lies between what the box held before it and
        // after it, the cursor at its end; a character cut there by the comparison is in it.
        qsizetype after = 0;
        while (after < text.size() - pos && after < m_held.size()
               && text[text.size() - 1 - after] == m_held[m_held.size() - 1 - after])
            ++after;
        qsizetype before = 0;
        while (before < pos && before < m_held.size() - after && text[before] == m_held[before])
            ++before;
        qsizetype end = text.size() - after;
        if (insidePair(text, before))
            --before;
        if (insidePair(text, end))
            ++end;
        const QString head = text.left(before);
        const QString put = text.mid(before, end - before);
        const QString tail = text.mid(end);
        // As much of it as fits whole, counted once its letters are as the box keeps them.
        const std::vector<qsizetype> bounds = characterBounds(put);
        for (auto at = bounds.rbegin(); at != bounds.rend(); ++at) {
            const QString kept = cased(put.left(*at));
            if (count(head + kept + tail) <= m_limit) {
                text = head + kept + tail;
                pos = int(head.size() + cased(put.left(std::min<qsizetype>(pos - before, *at))).size());
                m_held = text;
                return judged;
            }
        }
        // Not even without it: an edit is refused and the box keeps what it held; a text the
        // box held longer than the limit (set before it) is cut.
        if (count(m_held) <= m_limit)
            return Invalid;
        const QString rest = head + tail;
        text = rest.left(characterBounds(rest)[size_t(m_limit)]);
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

void limitCharacters(QLineEdit* box, int characters, LetterCase letters)
{
    auto* limit = dynamic_cast<CharacterLimit*>(const_cast<QValidator*>(box->validator()));
    if (!limit) {
        box->setMaxLength(32767);
        limit = new CharacterLimit(box, box->validator());
        box->setValidator(limit);
    }
    limit->set(characters, letters, box->text());
    // A text already in the box is held to the limit as well.
    const QString text = box->text();
    if (characters > 0 && count(text) > characters)
        box->setText(text.left(characterBounds(text)[size_t(characters)]));
}

int characterLimit(const QLineEdit* box)
{
    const auto* limit = dynamic_cast<const CharacterLimit*>(box->validator());
    return limit ? limit->limit() : 0;
}

} // namespace platform
