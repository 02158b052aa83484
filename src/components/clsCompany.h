#pragma once
#include "components/Component.h"

namespace Ilvert {

// The company record component.
class clsCompany : public components::DatabaseComponent {
public:
    // Loads the company account with that code (trimmed); true when found. CompanyCode,
    // CompanyName and DateEmployed then describe it; a failed search empties them.
    virtual bool Search(const QString& code);
    QString CompanyCode;
    QString CompanyName;
    // The date the account's holder was employed, "MM/dd/yyyy"; empty when not kept.
    QString DateEmployed;
};

} // namespace Ilvert
