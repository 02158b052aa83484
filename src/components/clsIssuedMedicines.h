#pragma once
#include "components/Component.h"
#include "components/PickList.h"

namespace db {
class Connection;
}

namespace Pellory {

// The issued-items picker component.
class clsIssuedMedicines : public components::DatabaseComponent {
public:
    // True lists the pharmacy's drugs, False the central supply room's items.
    bool DrugsOrDalvo = true;

    // Shows the items issued to the patient under the slip (every slip when none is given)
    // and returns the code chosen, empty when the list is closed. A chosen line is loaded as
    // by LoadIssued; a closed list leaves the issued values empty.
    virtual QString ShowList(const QString& patientId, const QString& chargeSlip, const QString& patientName);
    // Loads the issued line of that patient, slip and item; false (and zeros) when none.
    bool LoadIssued(const QString& patientId, const QString& chargeSlip, const QString& itemId);

    // The loaded line: the quantity issued and its amount, and what was already taken back
    // from it by returns and corrections.
    double IssuedQuantity = 0;
    double Amount = 0;
    double ReturnedQuantity = 0;
    // The slip the loaded line was issued under.
    QString ChargeSlip;
};

class frmIssuedMedicines : public components::PickList {
    Q_OBJECT
public:
    frmIssuedMedicines(db::Connection& conn, const QString& patientId, const QString& chargeSlip,
        const QString& patientName, QWidget* parent = nullptr);
};

} // namespace Pellory
