#include "platform/CharacterLimit.h"
#include <QLineEdit>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QValidator>
#include <algorithm>
#include <vector>

namespace platform {
namespace {

// Where each character of the text begins, and its end.
std::vector<int> characterBounds(const QString& text)
{
    std::vector<int> bounds{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() > 0)
        bounds.push_back(int(finder.position()));
    if (bounds.back() != text.size())
        bounds.push_back(int(text.size()));
    return bounds;
}

class CharacterLimit : public QValidator {
public:
    CharacterLimit(int limit, const QValidator* inner, QObject* parent)
        : QValidator(parent)
        , m_limit(limit)
        , m_inner(inner)
    {
    }

    State validate(QString& text, int& pos) const override
    {
        const State judged = m_inner ? m_inner->validate(text, pos) : Acceptable;
        if (judged == Invalid)
            return Invalid;
        std::vector<int> bounds = characterBounds(text);
        int excess = int(bounds.size()) - 1 - m_limit;
        if (excess <= 0)
            return judged;
        // What went in last stands just before the cursor: that is left out first.
        const auto at = std::upper_bound(bounds.begin(), bounds.end(), pos) - 1;
        const int before = int(at - bounds.begin());
        const int cut = std::min(excess, before);
        text.remove(bounds[size_t(before - cut)], *at - bounds[size_t(before - cut)]);
        pos = bounds[size_t(before - cut)];
        excess -= cut;
        if (excess > 0) {
            bounds = characterBounds(text);
            text.truncate(bounds[size_t(m_limit)]);
            pos = std::min(pos, int(text.size()));
        }
        return judged;
    }

private:
    int m_limit;
    QPointer<const QValidator> m_inner;
};

} // namespace

int visibleCharacters(const QString& text) { return int(characterBounds(text).size()) - 1; }

void limitCharacters(QLineEdit* box, int characters)
{
    box->setMaxLength(32767);
    box->setValidator(new CharacterLimit(characters, box->validator(), box));
    // A text already in the box is held to the limit as well.
    if (visibleCharacters(box->text()) > characters)
        box->setText(box->text());
}

} // namespace platform
