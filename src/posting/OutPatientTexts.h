#pragma once
#include <QString>

class MasterPatientInfo;
namespace Yarrick { class OPDPatient; }

namespace posting {

// The patient's texts of the out-patient and employee headers (values behind one leading
// blank).
// The visit that passed the gates: what lines are priced and posted for.
struct ChosenVisit {
    QString visitId; // "NEW" until the save registers the visit
    QString hospitalNumber;
    bool newVisit = false;
};

struct OutPatientTexts {
    QString visit; // the OPD box: the visit's number, "NEW" for a visit still to be registered
    QString name;
    QString hospitalNumber;
    QString sex;
    QString age;

    // A registered visit as the out-patient component found it.
    void showVisit(const Yarrick::OPDPatient& opd);
    // A patient of the master record whose visit the save registers.
    void showNewVisit(const MasterPatientInfo& master);
    void clearPatientTexts();
};

} // namespace posting
