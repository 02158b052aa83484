#pragma once
#include "components/Component.h"
#include "components/PickList.h"

namespace db { class Connection; }

namespace Nimbrow {

// The doctor picker component.
class clsDoctorList : public components::DatabaseComponent {
public:
    // Shows the doctors whose code or name begins with the text and returns the code chosen;
    // an empty text when the clerk closes the list.
    virtual QString ShowList(const QString& searchText);
};

class frmDoctorList : public components::PickList {
    Q_OBJECT
public:
    explicit frmDoctorList(db::Connection& conn, QWidget* parent = nullptr);
};

} // namespace Nimbrow
