// The tests' own guard: a box or modal window shown while the desk's connection holds a
// transaction open fails the test; the same shown with the desk outside a transaction, or while
// only a test's second connection holds one, does not.
#include "platform/ModalDisplay.h"
#include "platform/Prompter.h"
#include "support/DeskFixture.h"
#include <QDialog>
#include <gtest/gtest-spi.h>

namespace {

class DeskTransactionCheck : public testsupport::DeskFixture {
protected:
    void showBox() { platform::msgBox("Saved.", platform::BoxIcon::Information); }
    void askInput() { platform::inputBox("Enter reason for revoking.", "RevokeCash"); }
    void showModal()
    {
        QDialog window;
        window.setWindowTitle("Supervisor");
        platform::showModal(window);
    }
    void showAll()
    {
        showBox();
        askInput();
        showModal();
    }
};

TEST_F(DeskTransactionCheck, FailsEveryKindOfWindowShownInsideTheDesksTransaction)
{
    prompts->allowUnscriptedOk().answerInput(QStringLiteral("x"));
    platform::setModalHandler("QDialog", [](QDialog&) { return int(QDialog::Accepted); });
    db::Transaction t(conn());
    EXPECT_NONFATAL_FAILURE(showBox(), "box \"Saved.\" titled \"Dalvo Vuzerevoze\" shown while the desk's transaction is open");
    EXPECT_NONFATAL_FAILURE(askInput(), "input box \"Enter reason for revoking.\" titled \"RevokeCash\" shown while");
    EXPECT_NONFATAL_FAILURE(showModal(), "modal window QDialog \"Supervisor\" shown while the desk's transaction is open");
    {
        // A savepoint inside is still the same open transaction.
        db::Transaction inner(conn());
        EXPECT_NONFATAL_FAILURE(showBox(), "(depth 2)");
    }
}

TEST_F(DeskTransactionCheck, PassesWindowsShownOutsideIt)
{
    prompts->allowUnscriptedOk().answerInput(QStringLiteral("x")).answerInput(QStringLiteral("x"));
    platform::setModalHandler("QDialog", [](QDialog&) { return int(QDialog::Accepted); });
    {
        db::Transaction t(conn());
        t.commit();
    }
    showAll(); // after a commit
    {
        db::Transaction t(conn());
    }
    // After a rollback, and while a test's second connection holds a transaction of its own.
    auto other = testsupport::secondConnection(conn());
    db::Transaction held(*other);
    showAll();
    EXPECT_EQ(prompts->shown.size(), 4);
}

} // namespace
