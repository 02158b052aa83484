#include "mainwindow/frmPharma.h"
#include "shared/clsCashInfo.h"
#include "support/DeskFixture.h"
#include <QLabel>

namespace {

using FrmPharmaTest = testsupport::DeskFixture;

TEST_F(FrmPharmaTest, StartUpCreatesLoadsAndUnloadsTheOneMainWindow)
{
    exec("INSERT INTO PATIENT_DATA.tbHospitalInfo (Company, Address1) VALUES ('Riverside General', '14 Harbour Rd')");
    ASSERT_TRUE(CashInfo().GetHospitalInfo());
    frmPharma::registerAsMainWindow();
    MainWindowLink* link = mdlMain::createMainWindow();
    ASSERT_TRUE(link);
    EXPECT_EQ(mdlMain::MainWindow, link->widget());
    link->Load();
    auto* w = static_cast<frmPharma*>(link);
    EXPECT_EQ(w->lblUser->text(), "DELA CRUZ, JUAN");
    EXPECT_EQ(w->lblServer->text(), "(local)");
    EXPECT_TRUE(w->lblHospital->text().contains("Riverside General"));

    w->Form_Activate();
    EXPECT_FALSE(mdlMain::ShiftPromptPending);
    EXPECT_TRUE(w->windowTitle().startsWith("Dalvo Vuzerevoze"));

    w->Form_Unload();
    EXPECT_EQ(programEnds, 1);
    EXPECT_FALSE(mdlMain::SessionUser);
    mdlMain::registerMainWindow({});
}
}
