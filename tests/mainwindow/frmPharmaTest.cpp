#include "mainwindow/frmPharma.h"
#include "shared/clsCashInfo.h"
#include "shared/frmShift.h"
#include <QCoreApplication>
#include <QPushButton>
#include <QRadioButton>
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

    // The first activation asks for the shift and titles the window with it.
    int asked = 0;
    platform::setModalHandler("frmShift", [&](QDialog& d) {
        ++asked;
        auto& shift = static_cast<frmShift&>(d);
        shift.optSecond->setChecked(true);
        shift.cmdOK->click();
        return shift.result();
    });
    w->Form_Activate();
    w->Form_Activate();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(mdlMain::ShiftPromptPending);
    EXPECT_EQ(w->windowTitle(), "Dalvo Vuzerevoze (Second Shift) v." + QCoreApplication::applicationVersion());

    w->Form_Unload();
    EXPECT_EQ(programEnds, 1);
    EXPECT_FALSE(mdlMain::SessionUser);
    mdlMain::registerMainWindow({});
}
}
