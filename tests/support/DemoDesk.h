#pragma once
// The demo hospital at the supply room's own location, with the components the work windows
// use connected as start-up connects them.
#include "DemoHospital.h"
#include "app/Globals.h"
#include "components/Doctor.h"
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

} // namespace testsupport
