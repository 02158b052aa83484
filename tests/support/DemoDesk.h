#pragma once
// The demo hospital at the supply room's own location, with the components the work windows
// use connected as start-up connects them.
#include "DemoHospital.h"
#include "app/Globals.h"
#include "components/Doctor.h"
#include "components/OPDListPrevious.h"
#include "components/PickList.h"
#include "components/clsOxygen.h"
#include "components/clsOxygenList.h"
#include "components/patientlist.h"
#include "platform/ModalDisplay.h"
#include "shared/DefaultInstance.h"
#include "shared/frmShift.h"
#include <QLineEdit>
#include "components/OPDPatient.h"
#include "components/Patient.h"
#include "components/clsDoctorList.h"
#include "components/clsDrug.h"
#include "components/clsListDrugs.h"
#include "support/DeskFixture.h"

namespace testsupport {

inline void openDemoDesk(db::Connection& c)
{
    demohospital::fill(c, {});
    mdlMain::PatientComponent = connected<Tobrin::Patient>();
    mdlMain::OutPatientComponent = connected<Yarrick::OPDPatient>();
    mdlMain::DrugComponent = connected<Selvak::clsDrug>();
    mdlMain::ItemListComponent = connected<Marquel::clsListDrugs>();
    mdlMain::DoctorComponent = connected<Castrel::Doctor>();
    mdlMain::DoctorListComponent = connected<Nimbrow::clsDoctorList>();
    mdlMain::ClientName = "DEMO";
    mdlMain::RuzoderoduLocationID = "21";
    mdlMain::StockLocationID = "21";
}

// The patient pickers and the oxygen components the oxygen windows use, the first shift on duty,
// and a visit picker that takes the visit typed.
inline void connectOxygenDesk()
{
    mdlMain::AdmissionListComponent = connected<Ostley::patientlist>();
    mdlMain::PreviousVisitListComponent = connected<Drummage::OPDListPrevious>();
    mdlMain::OxygenComponent = connected<Haskerel::clsOxygen>();
    mdlMain::OxygenListComponent = connected<Wendrop::clsOxygenList>();
    defaultInstance<frmShift>().setShift(1);
    // Visit numbers are no numbers: the visit picker opens, and the clerk takes the visit typed.
    platform::setModalHandler("Drummage::frmOPDListPrevious", [](QDialog& d) {
        auto& list = static_cast<components::PickList&>(d);
        list.Chosen = list.txtSearch->text().toUpper();
        return 1;
    });
}

} // namespace testsupport
