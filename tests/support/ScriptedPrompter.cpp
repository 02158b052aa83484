/*
 * Answers message boxes and input boxes from a script in place of a clerk: constructing the object
 * sets it as the platform's prompter, and destroying it leaves none set. A request first passes
 * the transaction check, is then recorded in `shown`, and takes the front of its queue. Message
 * boxes and input boxes have separate queues, so a script does not fix their order relative to
 * each other. With the queue empty an answer still comes back, so the code under test runs on.
 */
#include "support/ScriptedPrompter.h"
#include "app/Globals.h"
#include "components/Session.h"
#include "db/Connection.h"
#include "platform/ModalDisplay.h"
#include <QDialog>
#include <gtest/gtest.h>

namespace testsupport {

void expectNoDeskTransaction(const QString& what)
{
    const auto& session = mdlMain::SessionUser;
    // Before a session has a connection there is no transaction to look at, so the check passes.
    if (!session || !session->hasConnection())
        return;
    const int depth = session->SQLConnection().transactionDepth();
    if (depth > 0)
        ADD_FAILURE() << what.toStdString() << " shown while the desk's transaction is open (depth " << depth << ")";
}

void checkModalWindowsOutsideTransactions()
{
    platform::setModalWatcher([](const QDialog& window) {
        expectNoDeskTransaction(QStringLiteral("modal window %1 \"%2\"")
                                    .arg(QString::fromLatin1(window.metaObject()->className()), window.windowTitle()));
    });
}

ScriptedPrompter::ScriptedPrompter() { platform::setPrompter(this); }
ScriptedPrompter::~ScriptedPrompter() { platform::setPrompter(nullptr); }

ScriptedPrompter& ScriptedPrompter::answer(platform::BoxAnswer a)
{
    m_answers.push_back(a);
    return *this;
}

ScriptedPrompter& ScriptedPrompter::answerInput(std::optional<QString> text)
{
    m_inputs.push_back(std::move(text));
    return *this;
}

ScriptedPrompter& ScriptedPrompter::allowUnscriptedOk(bool allow)
{
    m_allowOk = allow;
    return *this;
}

platform::BoxAnswer ScriptedPrompter::box(const QString& text, const QString& title, platform::BoxIcon icon,
                                          platform::BoxButtons buttons)
{
    expectNoDeskTransaction("box \"" + text + "\" titled \"" + title + "\"");
    shown.append({text, title, icon, buttons, false});
    // Runs before the queue is read, so the hook can still queue the answer to this very box.
    // Input boxes do not run it.
    if (whileShown)
        whileShown(shown.last());
    if (!m_answers.empty()) {
        auto a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    // Only a box with the Ok button alone is excused; an unscripted OkCancel fails the test even
    // after allowUnscriptedOk().
    if (!(m_allowOk && buttons == platform::BoxButtons::Ok))
        ADD_FAILURE() << "unexpected box \"" << text.toStdString() << "\" titled \"" << title.toStdString() << "\"";
    switch (buttons) {
    case platform::BoxButtons::YesNo:
    case platform::BoxButtons::YesNoCancel: return platform::BoxAnswer::Yes;
    case platform::BoxButtons::RetryCancel: return platform::BoxAnswer::Retry;
    default: return platform::BoxAnswer::Ok;
    }
}

std::optional<QString> ScriptedPrompter::input(const QString& prompt, const QString& title, const QString& defaultText)
{
    expectNoDeskTransaction("input box \"" + prompt + "\" titled \"" + title + "\"");
    shown.append({prompt, title, platform::BoxIcon::None, platform::BoxButtons::OkCancel, true});
    // A queued nullopt counts as an answer and is returned as such; only an empty queue falls
    // through to the default text.
    if (!m_inputs.empty()) {
        auto a = m_inputs.front();
        m_inputs.pop_front();
        return a;
    }
    ADD_FAILURE() << "unexpected input box \"" << prompt.toStdString() << "\"";
    return defaultText;
}

QStringList ScriptedPrompter::texts() const
{
    QStringList t;
    for (const auto& s : shown)
        t << s.text;
    return t;
}

} // namespace testsupport
