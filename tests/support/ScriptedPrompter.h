#pragma once
#include "platform/Prompter.h"
#include <QList>
#include <QString>
#include <deque>
#include <optional>

namespace testsupport {

// A box or modal window shown while the desk's own connection holds a transaction open would
// keep the save lock, and every other desk's save, until the clerk answers: it fails the running
// test. A test's second connection is not the desk's and is not looked at. `what` names what
// was shown.
void expectNoDeskTransaction(const QString& what);
// Puts every modal window shown through the modal display under that check (the test main).
void checkModalWindowsOutsideTransactions();

// Records every box and answers from a script; a box with no answer left in the script is
// recorded, answered with the box's first button and fails the test. Every box passes the
// check above.
class ScriptedPrompter : public platform::Prompter {
public:
    struct Shown {
        QString text;
        QString title;
        platform::BoxIcon icon;
        platform::BoxButtons buttons;
        bool isInput = false;
    };
    ScriptedPrompter();
    ~ScriptedPrompter() override;

    // Queue answers for the next boxes, in order.
    ScriptedPrompter& answer(platform::BoxAnswer a);
    ScriptedPrompter& answerInput(std::optional<QString> text);
    // Accept every box with OK (no failure for unscripted OK boxes).
    ScriptedPrompter& allowUnscriptedOk(bool allow = true);

    platform::BoxAnswer box(const QString& text, const QString& title, platform::BoxIcon icon,
                            platform::BoxButtons buttons) override;
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& defaultText) override;

    QList<Shown> shown;
    // Run as each box is shown, while it is up (what the window shows beside it).
    std::function<void(const Shown&)> whileShown;
    QStringList texts() const;
    const Shown& last() const { return shown.last(); }
    bool unansweredLeft() const { return !m_answers.empty() || !m_inputs.empty(); }

private:
    std::deque<platform::BoxAnswer> m_answers;
    std::deque<std::optional<QString>> m_inputs;
    bool m_allowOk = false;
};

} // namespace testsupport
