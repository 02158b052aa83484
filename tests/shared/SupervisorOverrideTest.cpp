/*
 * Tests the supervisor's approval, both as the bare check GetPassword and through the dialog that
 * askApproval shows. In the dialog tests a modal handler takes the place of the dialog's event
 * loop: it shows the window, lets the test's script type and click, and returns the dialog's
 * result, from which askApproval gives the approver's code or nothing. The last approval is also
 * kept in the static OKCharge and VerifyID, which outlive the dialog, so the tests check that a
 * new dialog clears them.
 */
#include "platform/ModalDisplay.h"
#include "platform/Prompter.h"
#include "shared/frmDeletePassword.h"
#include "support/DeskFixture.h"
#include "support/PasswordRows.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using platform::BoxAnswer;
using platform::BoxIcon;
using testsupport::PasswordRow;

class SupervisorOverride : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        testsupport::setTestScrambler();
        for (const PasswordRow& r : {
                 // S01 and O'NEIL rely on the row's defaults, which describe a valid approver. The
                 // other rows each vary the department or one of the two rights, so that a refusal
                 // has a single cause.
                 PasswordRow{"S01", "Secret9"},
                 PasswordRow{"S02", "pass", "00"},
                 PasswordRow{"S03", "pass", "15", "A", "X"},
                 PasswordRow{"S04", "pass", "20"},
                 PasswordRow{"S05", "pass", "15", "B", "S"},
                 PasswordRow{"O'NEIL", "pass"},
             })
            testsupport::addPasswordRow(conn(), r);
    }

    // Shows the dialog through askApproval; the script gets the window, shown.
    std::optional<QString> approve(bool forSave, std::function<void(frmDeletePassword&)> script)
    {
        // The handler refers to this call's script and does not copy it, so it is good only while
        // approve runs; each call registers its own.
        platform::setModalHandler("frmDeletePassword", [&](QDialog& d) {
            auto& dlg = static_cast<frmDeletePassword&>(d);
            shownHeight = dlg.heightTwips();
            // Judged by position and not by isVisible: the shorter save layout hides the note by
            // ending the window above it.
            noteVisible = dlg.lblNote->geometry().top() < dlg.height();
            // Without the showing, a later check that the dialog is not visible would pass even if
            // nothing had closed it.
            dlg.show();
            script(dlg);
            return dlg.result();
        });
        return frmDeletePassword::askApproval(forSave);
    }
    // Fills the boxes directly and clicks the button, so key handling is left to the tests that
    // send keys.
    static void signIn(frmDeletePassword& dlg, const QString& code, const QString& password)
    {
        dlg.txtUserID->setText(code);
        dlg.txtPassword->setText(password);
        dlg.cmdEnter->click();
    }

    int shownHeight = 0;
    bool noteVisible = false;
};

TEST_F(SupervisorOverride, OnlyApproversOfTheTwoDepartmentsWithBothRightsPass)
{
    struct Case {
        const char* code;
        const char* password;
        bool approved;
    } cases[] = {
        {"S01", "Secret9", true},
        {"s01", "Secret9", true},  // codes compare as the server compares them
        {"S01", "secret9", false}, // the scrambled form keeps letter case
        {"S01", "Wrong", false},
        {"S02", "pass", true},     // department '00'
        {"S03", "pass", false},    // second right not 'S'
        {"S04", "pass", false},    // another department
        {"S05", "pass", false},    // first right not 'A'
        {"O'NEIL", "pass", true},
        {"NOBODY", "pass", false},
        {"x' OR 1=1 --", "pass", false},
        {"S01", "x' OR '1'='1", false},
    };
    // Entries with quotes must be compared as plain text: O'NEIL finds its row, while x' OR 1=1 --
    // matches nobody.
    for (const Case& c : cases)
        EXPECT_EQ(frmDeletePassword::GetPassword(c.code, c.password), c.approved) << c.code << " / " << c.password;
}

TEST_F(SupervisorOverride, WrongPasswordKeepsTheDialogUpUntilAnApproverSignsIn)
{
    // One reply for each of the two refused tries; the third try succeeds and must show no box.
    prompts->answer(BoxAnswer::Ok).answer(BoxAnswer::Ok);
    const auto approver = approve(true, [](frmDeletePassword& dlg) {
        signIn(dlg, "S01", "nope");
        signIn(dlg, "x' OR 1=1 --", "nope");
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.txtPassword->text(), "nope"); // the entry stays for another try
        // Spaces around both entries are dropped before the check, and the approver comes back as
        // S01 without them.
        signIn(dlg, "  S01 ", " Secret9 ");
        EXPECT_FALSE(dlg.isVisible());
    });
    ASSERT_EQ(prompts->shown.size(), 2);
    EXPECT_EQ(prompts->shown[0].text, "Password not valid!");
    EXPECT_EQ(prompts->shown[0].title, "Dalvo Vuzerevoze");
    EXPECT_EQ(prompts->shown[0].icon, BoxIcon::Information);
    EXPECT_EQ(approver, QString("S01"));
    EXPECT_TRUE(frmDeletePassword::OKCharge());
    EXPECT_EQ(frmDeletePassword::VerifyID(), "S01");
    EXPECT_EQ(shownHeight, frmDeletePassword::kSaveHeight);
    EXPECT_FALSE(noteVisible);
}

TEST_F(SupervisorOverride, EscClosesWithoutApprovalAndNoEarlierApprovalIsHandedBack)
{
    // Leaves a real approval by S02 behind, which the cancelled showings below must not return.
    ASSERT_TRUE(approve(false, [](frmDeletePassword& dlg) { signIn(dlg, "S02", "pass"); }));
    EXPECT_EQ(shownHeight, frmDeletePassword::kFullHeight);
    EXPECT_TRUE(noteVisible);

    // Esc is tried from each text box in turn, as the key goes to whichever box has the focus.
    for (const char* box : {"txtUserID", "txtPassword"}) {
        prompts->answer(BoxAnswer::Ok);
        const auto approver = approve(true, [&](frmDeletePassword& dlg) {
            signIn(dlg, "S02", "bad");
            QTest::keyClick(dlg.findChild<QLineEdit*>(box), Qt::Key_Escape);
            EXPECT_FALSE(dlg.isVisible());
        });
        EXPECT_FALSE(approver) << box;
        EXPECT_FALSE(frmDeletePassword::OKCharge());
        EXPECT_EQ(frmDeletePassword::VerifyID(), "");
    }

    // A caller driving the dialog itself: a new showing clears the last approval at once.
    frmDeletePassword::setOKCharge(true);
    frmDeletePassword::setVerifyID("S02");
    // Constructing the dialog is enough to clear the approval; it is never shown here.
    frmDeletePassword dlg;
    EXPECT_FALSE(frmDeletePassword::OKCharge());
    EXPECT_EQ(frmDeletePassword::VerifyID(), "");
}

TEST_F(SupervisorOverride, EnterMovesToThePasswordAndThenSignsIn)
{
    const auto approver = approve(true, [](frmDeletePassword& dlg) {
        QTest::keyClicks(dlg.txtUserID, "S01");
        QTest::keyClick(dlg.txtUserID, Qt::Key_Return);
        // focusWidget gives the box that holds the focus within the dialog, whether or not the
        // window itself is active.
        EXPECT_EQ(dlg.focusWidget(), dlg.txtPassword);
        QTest::keyClicks(dlg.txtPassword, "Secret9");
        QTest::keyClick(dlg.txtPassword, Qt::Key_Return);
    });
    EXPECT_EQ(approver, QString("S01"));
}

TEST_F(SupervisorOverride, WithoutAPasswordKeyNothingIsApproved)
{
    platform::SaveSetting("Dalvo Module", "Security", "PasswordKey", "");
    prompts->answer(BoxAnswer::Ok);
    const auto approver = approve(true, [](frmDeletePassword& dlg) {
        // These entries pass in the other tests, so the refusal comes from the changed key setting
        // and not from the password.
        signIn(dlg, "S01", "Secret9");
        EXPECT_TRUE(dlg.isVisible());
        // The refused sign-in leaves the dialog open, so the script has to close it itself.
        dlg.reject();
    });
    EXPECT_FALSE(approver);
    ASSERT_EQ(prompts->shown.size(), 1); // the reason, not "Password not valid!"
    EXPECT_TRUE(prompts->shown[0].text.contains("password key"));
    EXPECT_EQ(prompts->shown[0].icon, BoxIcon::Critical);
}
