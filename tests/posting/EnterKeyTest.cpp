/*
 * Puts the employee list through the shared check for the Enter key. SetUp adds one row named ONG
 * to the demo data, the check receives a way to build the window, the box to type in and the text,
 * and the callback then looks for that row and for a window still open.
 */
#include "DemoHospital.h"
#include "posting/frmEmployeeList.h"
#include "support/DeskFixture.h"
#include "support/EnterRows.h"
#include <QTableView>

namespace {

class EnterInThePostingWindows : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        demohospital::fill(conn(), {});
        exec("INSERT INTO PATIENT_DATA.tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, AccountNum) VALUES "
             "('000902', 'ONG', 'PETER', 'SY', 'M', 'E001')");
    }
};

// The employee list searches as the clerk types; Enter there adds nothing, and registers no one.
TEST_F(EnterInThePostingWindows, EnterInABoxRunsItsActionOnceAndPressesNoButton)
{
    testsupport::expectEnterDoesOneThing(
        {{"employee list, a name searched", [] { return std::make_shared<frmEmployeeList>(); }, "txtSearch", "ONG", {}, "",
          [](QWidget& w) {
              auto& list = static_cast<frmEmployeeList&>(w);
              // Stops here on an empty list, since the next line reads row 0.
              ASSERT_GE(list.flexMSHList->model()->rowCount(), 1);
              EXPECT_EQ(list.flexMSHList->model()->index(0, 1).data().toString(), "ONG");
              EXPECT_TRUE(list.isVisible());
          }}},
        *prompts);
}

} // namespace
