// The demo hospital as a new workstation gets it: every slip is seen in the report window before
// anything goes to a printer, and the patients who pay personally read "PERSONAL".
#include "DemoHospital.h"
#include "components/PickList.h"
#include "components/clsCompany.h"
#include "components/clsCompanyList.h"
#include "platform/FlexGrid.h"
#include "platform/ModalDisplay.h"
#include "posting/OutPatientEntry.h"
#include "printing/ReportCatalogue.h"
#include "shared/clsPharmaSwitches.h"
#include "shared/mdlMain.h"
#include "support/DemoDesk.h"
#include "support/DeskFixture.h"
#include <functional>

namespace {

class DemoHospitalTest : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        testsupport::openDemoDesk(conn());
        mdlMain::LoadSwitches();
    }
};

TEST_F(DemoHospitalTest, TheSlipsItsSwitchesNameAreShownInTheReportWindowFirst)
{
    const struct {
        const char* what;
        std::function<bool()> on;
        bool expected;
    } switches[] = {
        {"manual postings' charge slips (inventory 97)", [] { return mdlMain::GetInvSwitch("97"); }, true},
        {"request and employee slips, a station return's memo, posted-list charge slip reprints (inventory 99)",
         [] { return mdlMain::GetInvSwitch("99"); }, true},
        {"the assessment slip (desk 16)", [] { return PharmaSwitches().Switch16(); }, true},
        // A copy printed before the assessment slip is shown would go to a printer first.
        {"no copy printed before the assessment slip is shown (desk 28)", [] { return PharmaSwitches().Switch28(); },
         false},
    };
    for (const auto& s : switches) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(s.on(), s.expected);
    }
}

TEST_F(DemoHospitalTest, PersonalVisitsReadPersonalWithoutTheCompanyList)
{
    mdlMain::CompanyComponent = testsupport::connected<Ilvert::clsCompany>();
    mdlMain::CompanyListComponent = testsupport::connected<Brevane::clsCompanyList>();
    int lists = 0;
    platform::setModalHandler("Brevane::frmCompanyList", [&lists](QDialog&) {
        ++lists;
        return 0;
    });
    platform::FlexGrid cells;
    cells.setRows(31);
    cells.setCols(9);
    for (const char* visit : {"454B", "455B"}) {
        SCOPED_TRACE(visit);
        posting::OutPatientEntry entry(cells);
        ASSERT_EQ(entry.chooseVisit(visit), posting::OutPatientEntry::VisitChoice::Existing);
        EXPECT_EQ(entry.header.accountName, "PERSONAL");
        EXPECT_EQ(entry.header.accountCode.trimmed(), entry.header.hospitalNumber.trimmed());
    }
    EXPECT_EQ(lists, 0);
}

// The demo hospital has one address: the profile's, which every report prints, lies in the
// town the Verification prints.
TEST_F(DemoHospitalTest, TheHospitalHasOneAddressOnEveryReport)
{
    const printing::CatalogueEntry* verification = printing::findCatalogueEntry(21);
    ASSERT_NE(verification, nullptr);
    QString town;
    for (const printing::CatalogueParameter& p : verification->parameters)
        if (p.name == "HOSPADD")
            town = p.value(printing::ReportMembers{}).toString();
    ASSERT_FALSE(town.isEmpty());
    const QString address = conn().scalar("SELECT Address1 FROM PATIENT_DATA.tbHospitalInfo").toString();
    EXPECT_TRUE(address.endsWith(", " + town)) << address.toStdString();
}

} // namespace
