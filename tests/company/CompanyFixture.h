#pragma once
// The company supplies' logic over the demo hospital: both twins over the cells of one grid,
// with the admission, visit, company and item components connected. Visit 454B is charged to
// the company C100; item 100112 sells at 100.00 to in-patients and out-patients alike.
#include "company/CompanyEntry.h"
#include "posting/OutPatientFixture.h"
#include "shared/frmDeletePassword.h"
#include <QPushButton>

namespace company_test {
using company::CompanyEntry;
using company::Twin;
using Find = CompanyEntry::Find;
using Visit = posting::VisitChoice;
using testsupport::connected;

class CompanyPosting : public posting_test::ManualPosting {
protected:
    void SetUp() override
    {
        setUpPosting(in);
        out.hasLines = in.hasLines;
        out.clearLines = in.clearLines;
        mdlMain::PatientComponent = connected<Tobrin::Patient>();
        mdlMain::AdmissionListComponent = connected<Ostley::patientlist>();
        posting_test::connectVisitComponents();
        exec("UPDATE PATIENT_DATA.tbOutPatient SET AccountNum = 'C100' WHERE IDNum = '454B'");
        exec("UPDATE tbInvent SET SellingPriceIn = 100, SellingPriceOut = 100 WHERE ItemID = '100112'");
    }

    CompanyEntry& twin(Twin t) { return t == Twin::InPatient ? in : out; }

    // The supervisor's answer to the override: approves as 9001, or (false) closes the dialog;
    // `shown` counts the showings.
    static void supervisorApproves(bool approves, int* shown = nullptr)
    {
        platform::setModalHandler("frmDeletePassword", [approves, shown](QDialog& d) {
            if (shown)
                ++*shown;
            if (!approves)
                return 0;
            auto& dlg = static_cast<frmDeletePassword&>(d);
            dlg.txtUserID->setText("9001");
            dlg.txtPassword->setText("SUPER9");
            dlg.cmdEnter->click();
            return dlg.result();
        });
    }
    // Scripts the picker of that class to choose `code` (empty: the clerk closes it).
    static void pickerChooses(const QString& className, const QString& code)
    {
        platform::setModalHandler(className, [code](QDialog& d) {
            static_cast<components::PickList&>(d).Chosen = code;
            return code.isEmpty() ? 0 : 1;
        });
    }
    // The twin's patient: admission 26001203, or visit 454B.
    void acceptPatient(Twin t)
    {
        if (t == Twin::InPatient)
            ASSERT_EQ(in.find("26001203"), Find::Accepted) << prompts->texts().join(" | ").toStdString();
        else
            ASSERT_EQ(out.chooseVisit("454B"), Visit::Existing) << prompts->texts().join(" | ").toStdString();
    }
    bool line(CompanyEntry& e, int row, QString code, const QString& quantity)
    {
        return posting_test::commitLine(e, cells, row, std::move(code), quantity);
    }

    CompanyEntry in{Twin::InPatient, cells};
    CompanyEntry out{Twin::OutPatient, cells};
};

} // namespace company_test
