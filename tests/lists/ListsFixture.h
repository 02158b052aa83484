#pragma once
#include "DemoHospital.h"
#include "components/OPDListPrevious.h"
#include "components/OPDPatient.h"
#include "components/Patient.h"
#include "components/clsDrug.h"
#include "components/patientlist.h"
#include "support/DeskFixture.h"

namespace lists_test {

// The demo hospital's postings: three slips and a credit memo (13) of admission
// 26001201, two slips of visit 454B, a cash sale (115); here also an adjustment slip A1
// of 26001201 (100103 taken back from 108 by user 1002).
class ListsFixture : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        using components::omitted;
        using testsupport::connected;
        DeskFixture::SetUp();
        demohospital::fill(conn(), {});
        prompts->allowUnscriptedOk();
        mdlMain::PatientComponent = connected<Tobrin::Patient>();
        mdlMain::OutPatientComponent = connected<Yarrick::OPDPatient>();
        mdlMain::DrugComponent = connected<Selvak::clsDrug>();
        mdlMain::AdmissionListComponent = connected<Ostley::patientlist>();
        mdlMain::PreviousVisitListComponent = connected<Drummage::OPDListPrevious>();
        mdlMain::ClientName = "DEMO";
        mdlMain::RuzoderoduLocationID = "21";
        mdlMain::DrugComponent->Drug.AppendStockCard(
            "000451", "26001201", "100103", "12/13/2026 11:00:00", "108", -1, 0, -70, "1002", omitted, omitted, "21",
            omitted, "301", 1, "CS", "CS", omitted, omitted, "", omitted, omitted, omitted, 3, "A1");
    }
};

} // namespace lists_test
