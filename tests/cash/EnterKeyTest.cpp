/*
 * Drives the cash patient list on a demo desk: a shared helper types a name into the search box
 * and presses Enter, then hands the window back to be checked.
 */
#include "cash/frmPatientList.h"
#include "platform/FlexGrid.h"
#include "support/DemoDesk.h"
#include "support/DeskFixture.h"
#include "support/EnterRows.h"
#include <QCheckBox>

namespace {

class EnterInTheCashWindows : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        testsupport::openDemoDesk(conn());
    }
};

TEST_F(EnterInTheCashWindows, EnterInABoxRunsItsActionOnceAndPressesNoButton)
{
    testsupport::expectEnterDoesOneThing(
        {{"cash patient list, a name searched",
          [] {
              auto list = std::make_shared<frmPatientList>();
              list->ListOption = 3;
              list->chkAuto->setChecked(false);
              return std::shared_ptr<QWidget>(list);
          },
          "txtSearch", "DELA", {}, "",
          [](QWidget& w) {
              auto& list = static_cast<frmPatientList&>(w);
              // Row 0 holds the headings, so two rows mean at least one match. The ASSERT leaves
              // the check before row 1 is read from a grid without it.
              ASSERT_GE(list.flexMSHList->Rows(), 2);
              EXPECT_TRUE(list.flexMSHList->TextMatrix(1, 2).startsWith("DELA"));
              EXPECT_TRUE(list.isVisible());
              EXPECT_TRUE(list.isCancel);
          }}},
        *prompts);
}

} // namespace
