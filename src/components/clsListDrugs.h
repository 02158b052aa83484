#pragma once
#include "components/Component.h"
#include "components/PickList.h"

namespace db { class Connection; }

namespace Marquel {

// The item picker component.
class clsListDrugs : public components::DatabaseComponent {
public:
    // True lists the pharmacy's drugs, False the central supply room's items.
    bool DrugsOrDalvo = true;

    // Shows the items stocked at the location, searched from the text, and returns the code
    // chosen; an empty text when the clerk closes the list.
    QString ShowList(const QString& searchText, QString& locationID);
};

// The picker's own list.
class frmListDrugs : public components::PickList {
    Q_OBJECT
public:
    frmListDrugs(db::Connection& conn, const QString& locationID, QWidget* parent = nullptr);
};

} // namespace Marquel
