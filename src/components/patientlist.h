#pragma once
#include "components/Component.h"
#include "components/PickList.h"

namespace db { class Connection; }

namespace Ostley {

// The admission picker component.
class patientlist : public components::DatabaseComponent {
public:
    // Shows the admissions still in the hospital (every admission, discharged ones too, when
    // not currentOnly) whose number, hospital number or patient's last name begins with the
    // text, and returns the admission number chosen; an empty text when the clerk closes the list.
    virtual QString ShowList(const QString& searchText, bool currentOnly = true);
};

class frmPatientList : public components::PickList {
    Q_OBJECT
public:
    frmPatientList(db::Connection& conn, bool currentOnly, QWidget* parent = nullptr);
};

} // namespace Ostley
