/*
 * Fills the patient's header texts from a registered visit or the master record, or empties them,
 * keeping the visit bare and the other values behind a blank that readers trim.
 */
#include "posting/OutPatientTexts.h"
#include "components/OPDPatient.h"
#include "shared/MasterPatientInfo.h"

namespace posting {

void OutPatientTexts::showVisit(const Yarrick::OPDPatient& opd)
{
    visit = opd.OPDNumber;
    name = " " + opd.PatientName;
    hospitalNumber = " " + opd.HospitalNumber;
    sex = " " + opd.Sex;
    age = " " + opd.Age;
}

void OutPatientTexts::showNewVisit(const MasterPatientInfo& master)
{
    visit = QStringLiteral("NEW");
    name = " " + master.PatientName();
    hospitalNumber = " " + master.HospitalNumber();
    // Only the first letter is kept, so "Female" becomes " F".
    sex = " " + master.Sex().left(1);
    age = " " + master.Age();
}

void OutPatientTexts::clearPatientTexts()
{
    for (QString* field : {&visit, &name, &hospitalNumber, &sex, &age})
        field->clear();
}

} // namespace posting
