#pragma once
#include "components/Component.h"
#include "components/PickList.h"

namespace db { class Connection; }

namespace Brevane {

// The company picker component.
class clsCompanyList : public components::DatabaseComponent {
public:
    // Shows the company accounts whose code or name begins with the text and returns the code
    // chosen; an empty text when the clerk closes the list.
    // `kind` names the accounts the caller wants ("Y", "EH"); the list offers every account.
    virtual QString ShowList(const QString& searchText, const QString& kind = QString());
};

class frmCompanyList : public components::PickList {
    Q_OBJECT
public:
    explicit frmCompanyList(db::Connection& conn, QWidget* parent = nullptr);
};

} // namespace Brevane
