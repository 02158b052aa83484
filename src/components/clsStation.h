#pragma once
#include "components/Component.h"
#include "db/Recordset.h"

namespace Torvane {

// The nursing-station list component.
class clsStation : public components::DatabaseComponent {
public:
    // The hospital's nursing stations, fields StationID and Station, by name.
    virtual db::Recordset List();
};

} // namespace Torvane
