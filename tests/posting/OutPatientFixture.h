#pragma once
// The out-patient posting's logic over the demo hospital, with the components connected and
// the grid's cells of the manual posting. Visit 454B is charged to the company C100, visit
// 455B to the patient himself (its account is his hospital number).
#include "DemoHospital.h"
#include "InPatientFixture.h"
#include "components/OPDListPrevious.h"
#include "components/OPDPatient.h"
#include "components/clsCompany.h"
#include "components/clsCompanyList.h"
#include "posting/OutPatientEntry.h"

namespace posting_test {
using posting::OutPatientEntry;
using Visit = OutPatientEntry::VisitChoice;

// The out-patient visit and the company account components with their pickers.
inline void connectVisitComponents()
{
    mdlMain::OutPatientComponent = connected<Yarrick::OPDPatient>();
    mdlMain::PreviousVisitListComponent = connected<Drummage::OPDListPrevious>();
    mdlMain::CompanyComponent = connected<Ilvert::clsCompany>();
    mdlMain::CompanyListComponent = connected<Brevane::clsCompanyList>();
}

class OutPatientPosting : public ManualPosting {
protected:
    void SetUp() override
    {
        setUpPosting(entry);
        connectVisitComponents();
        exec("UPDATE PATIENT_DATA.tbOutPatient SET AccountNum = 'C100' WHERE IDNum = '454B'");
        exec("UPDATE PATIENT_DATA.tbOutPatient SET AccountNum = '000455' WHERE IDNum = '455B'");
    }

    // Scripts the picker of that class to choose `code` (empty: the clerk closes it); counts
    // its showings.
    void pickerChooses(const QString& className, const QString& code, int* shown = nullptr)
    {
        platform::setModalHandler(className, [code, shown](QDialog& d) {
            if (shown)
                ++*shown;
            static_cast<components::PickList&>(d).Chosen = code;
            return code.isEmpty() ? 0 : 1;
        });
    }
    void choose(const QString& box, Visit expected = Visit::Existing)
    {
        ASSERT_EQ(entry.chooseVisit(box), expected) << prompts->texts().join(" | ").toStdString();
    }
    bool line(int row, QString code, const QString& quantity) { return commitLine(entry, cells, row, code, quantity); }

    OutPatientEntry entry{cells};
};

} // namespace posting_test
