#pragma once
#include "components/Component.h"
#include "components/PickList.h"

namespace db { class Connection; }

namespace Wendrop {

// The oxygen item picker component.
class clsOxygenList : public components::DatabaseComponent {
public:
    // Shows the oxygen items whose code or description begins with the text and returns the
    // code chosen; an empty text when the clerk closes the list.
    virtual QString ShowList(const QString& searchText);
};

class frmOxygenList : public components::PickList {
    Q_OBJECT
public:
    explicit frmOxygenList(db::Connection& conn, QWidget* parent = nullptr);
};

} // namespace Wendrop
