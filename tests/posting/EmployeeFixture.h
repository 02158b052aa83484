#pragma once
// The employee's supplies' logic over the demo hospital, with the components connected. Two
// staff hold the employees' advances account E001: CORAZON VILLANUEVA (000452, without a visit)
// and ELENA NAVARRO (000454, visit 454B); JOSE MERCADO (000455, visit 455B) is the shipping
// line's.
#include "OutPatientFixture.h"
#include "platform/ModalDisplay.h"
#include "posting/EmployeeEntry.h"
#include "posting/frmEmployeeList.h"
#include "shared/clsCashInfo.h"
#include "shared/clsEmployeeReg.h"
#include <QLineEdit>

namespace posting_test {
using posting::EmployeeEntry;
using Employee = EmployeeEntry::EmployeeChoice;
using Account = EmployeeEntry::AccountChoice;

inline const char* kVisitPicker = "Drummage::frmOPDListPrevious";
inline const char* kCompanyPicker = "Brevane::frmCompanyList";

class EmployeePosting : public ManualPosting {
protected:
    void SetUp() override
    {
        setUpPosting(entry);
        cells.setCols(12); // with the Type A columns
        connectVisitComponents();
        exec("UPDATE PATIENT_DATA.tbMaster SET AccountNum = 'E001' WHERE HospNum IN ('000452', '000454')");
        exec("UPDATE PATIENT_DATA.tbMaster SET AccountNum = 'C100' WHERE HospNum = '000455'");
        exec("UPDATE Build_File.tbCoCompany SET DateEmployed = '2019-06-03' WHERE AccountNum = 'E001'");
        CashInfo().setClientName("DEMO");
        EmployeeReg().setOPD_ID(QString());
    }

    // Scripts the picker of that class to choose `code` (empty: the clerk closes it); records
    // the search texts it was shown with.
    void pickerChooses(const QString& className, const QString& code, QStringList* searches = nullptr)
    {
        platform::setModalHandler(className, [code, searches](QDialog& d) {
            if (searches)
                *searches << static_cast<components::PickList&>(d).txtSearch->text();
            static_cast<components::PickList&>(d).Chosen = code;
            return code.isEmpty() ? 0 : 1;
        });
    }

    EmployeeEntry entry{cells};
};

} // namespace posting_test
