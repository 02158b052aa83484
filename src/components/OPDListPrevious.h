#pragma once
#include "components/Component.h"
#include "components/PickList.h"

namespace db { class Connection; }

namespace Drummage {

// The previous-visit picker component.
class OPDListPrevious : public components::DatabaseComponent {
public:
    // Shows the out-patient visits, newest first, whose number, hospital number or patient's
    // last name begins with the text, and returns the visit number chosen; an empty text when
    // the clerk closes the list.
    virtual QString ShowList(const QString& searchText);
};

class frmOPDListPrevious : public components::PickList {
    Q_OBJECT
public:
    explicit frmOPDListPrevious(db::Connection& conn, QWidget* parent = nullptr);
};

} // namespace Drummage
