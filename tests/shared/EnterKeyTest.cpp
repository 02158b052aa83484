/*
 * Checks that pressing Enter in a box of the shared dialogs does that box's own work once and does
 * not also press a button. Each table row names a dialog builder, the box, the text typed, the
 * messages expected and a check of the window afterwards, and expectEnterDoesOneThing runs them
 * all. The dialogs read the two password rows added in SetUp.
 */
#include "platform/FlexGrid.h"
#include "platform/ModalDisplay.h"
#include "shared/DefaultInstance.h"
#include "shared/frmDeletePassword.h"
#include "shared/frmShift.h"
#include "shared/frmUserSetting.h"
#include "support/DeskFixture.h"
#include "support/EnterRows.h"
#include "support/PasswordRows.h"
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

namespace {

using testsupport::PasswordRow;

class EnterInTheSharedDialogs : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        testsupport::setTestScrambler();
        // S01 is the supervisor code typed in the override cases, and 0002 SANTOS is the employee
        // the search has to find.
        for (const PasswordRow& r : {PasswordRow{"S01", "Secret9"}, PasswordRow{"0002", "pass", "76", "", "", "SANTOS", "MARIA"}})
            testsupport::addPasswordRow(conn(), r);
    }
};

TEST_F(EnterInTheSharedDialogs, EnterInABoxRunsItsActionOnceAndPressesNoButton)
{
    // Builds a check that focus has moved to the named control and the window is still open. The
    // null test comes first because the next line dereferences the focus widget.
    const auto focusOn = [](const char* control) {
        return [control](QWidget& w) {
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), control);
            EXPECT_TRUE(w.isVisible());
        };
    };
    // The shift dialog of a client that numbers slips per user, loaded as its showing loads it.
    const auto shift = [] {
        mdlMain::ClientName = "JEM_old";
        // Answers at once, so ShowModal loads the dialog and returns instead of waiting for a
        // user.
        platform::setModalHandler("frmShift", [](QDialog&) { return int(QDialog::Rejected); });
        defaultInstance<frmShift>().ShowModal();
        return testsupport::lent(defaultInstance<frmShift>());
    };
    const auto override = [](const QString& code) {
        return [code] {
            auto d = std::make_shared<frmDeletePassword>();
            d->txtUserID->setText(code);
            return std::shared_ptr<QWidget>(d);
        };
    };
    // The rights editor with an employee chosen, Save on.
    const auto userSetting = [] {
        auto w = std::make_shared<frmUserSetting>();
        // Row 1 is chosen and its click handler called directly. Save must be on beforehand, or
        // the later checks could not show that Enter left it unpressed.
        w->grdList->setRow(1);
        w->grdList_Click();
        EXPECT_TRUE(w->cmdSave->isEnabled());
        return std::shared_ptr<QWidget>(w);
    };
    testsupport::expectEnterDoesOneThing(
        {
            {"shift, the starting slip number", shift, "txtChargeslip", "", {}, "", focusOn("cmdOK")},
            {"supervisor override, the code", override(""), "txtUserID", "S01", {}, "", focusOn("txtPassword")},
            {"supervisor override, a wrong password", override("S01"), "txtPassword", "nope", {"Password not valid!"}, "",
             focusOn("txtPassword")},
            {"user setting, a name searched", userSetting, "txtSearch", "SANTOS", {}, "",
             [](QWidget& w) {
                 auto& setting = static_cast<frmUserSetting&>(w);
                 EXPECT_EQ(setting.grdList->TextMatrix(1, 1), "0002");
                 EXPECT_FALSE(setting.cmdSave->isEnabled());
             }},
        },
        *prompts);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbDalvoUserSettings").toInt(), 0); // no rights saved
}

} // namespace
