/*
 * Takes the rows one after another and compares three records with what each row expects: the
 * texts the prompter showed, the dialogs opened and the buttons clicked. The recorders stand
 * before Enter goes down, so what the key sets off reaches them.
 */
#include "support/EnterRows.h"
#include "platform/ModalDisplay.h"
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace testsupport {

// Sharing an empty owner gives a pointer that is not null yet deletes nothing: it passes the check
// for a window, and the lent window outlives the row.
std::shared_ptr<QWidget> lent(QWidget& window) { return std::shared_ptr<QWidget>(std::shared_ptr<void>(), &window); }

namespace {

void pressEnter(const EnterRow& row, ScriptedPrompter& prompts)
{
    // The list the action opens is counted and closed; any other modal window is refused, as
    // the handlers are strict once one is set.
    auto opened = std::make_shared<QStringList>();
    platform::setModalHandler(row.picker.isEmpty() ? QStringLiteral("(no list)") : row.picker, [opened](QDialog& d) {
        *opened << QString::fromLatin1(d.metaObject()->className());
        return int(QDialog::Rejected);
    });
    const std::shared_ptr<QWidget> window = row.window();
    ASSERT_TRUE(window);
    QStringList pressed;
    // Its end cuts the connections, which write to the local list above; a lent window keeps its
    // buttons after that list is gone.
    QObject watching;
    for (QPushButton* b : window->findChildren<QPushButton*>())
        QObject::connect(b, &QAbstractButton::clicked, &watching, [&pressed, b] { pressed << b->objectName(); });

    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* box = window->findChild<QLineEdit*>(row.box);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isEnabled());
    box->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(QApplication::focusWidget(), row.typed);
    ASSERT_EQ(QApplication::focusWidget(), box);
    // Cleared after the typing, so that what the keys before Enter showed does not count.
    prompts.shown.clear();
    prompts.allowUnscriptedOk();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::qWait(20); // what the key left to the event loop

    // Joined texts show repeats too: a list opened twice reads "X | X" and differs from "X".
    EXPECT_EQ(prompts.texts().join(" | ").toStdString(), row.messages.join(" | ").toStdString());
    EXPECT_EQ(opened->join(" | ").toStdString(), row.picker.toStdString());
    EXPECT_TRUE(pressed.isEmpty()) << "pressed " << pressed.join(", ").toStdString();
    if (row.left)
        row.left(*window);
    window->hide();
}

} // namespace

void expectEnterDoesOneThing(const std::vector<EnterRow>& rows, ScriptedPrompter& prompts)
{
    for (const EnterRow& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        pressEnter(row, prompts);
    }
}

} // namespace testsupport
