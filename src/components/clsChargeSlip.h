#pragma once
#include "components/Component.h"
#include "components/PickList.h"

namespace db {
class Connection;
}

namespace Ganwick {

// The charge-slip list component.
class clsChargeSlip : public components::DatabaseComponent {
public:
    // True lists the pharmacy's drugs, False the central supply room's items.
    bool DrugsOrDalvo = true;
    // Shows the slips under which items were issued to the patient (the name is shown above
    // the list) and returns the slip chosen; an empty text when the clerk closes the list.
    virtual QString ShowList(const QString& patientId, const QString& patientName);
};

class frmChargeSlipList : public components::PickList {
    Q_OBJECT
public:
    frmChargeSlipList(
        db::Connection& conn, const QString& patientId, const QString& patientName, QWidget* parent = nullptr);
};

} // namespace Ganwick
