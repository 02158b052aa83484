#pragma once
#include "components/Component.h"
#include "components/PickList.h"

namespace db { class Connection; }

namespace Drummage {

// The previous-visit picker component.
class OPDListPrevious : public components::DatabaseComponent {
public:
    // Shows the patients' out-patient visits whose number, hospital number or patient's last
    // name begins with the text, newest first, and returns the visit number chosen (the
    // hospital number for a patient without a visit); an empty text when the clerk closes it.
    virtual QString ShowList(const QString& searchText);
    // After ShowList: true when the id chosen is a patient's hospital number without a visit
    // (a master patient), false for a visit number or nothing chosen.
    bool MasterOrRegistered = false;
};

class frmOPDListPrevious : public components::PickList {
    Q_OBJECT
public:
    explicit frmOPDListPrevious(db::Connection& conn, QWidget* parent = nullptr);
};

} // namespace Drummage
