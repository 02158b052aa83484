#pragma once
#include "components/Component.h"

namespace Ilvert {

// The company record component.
class clsCompany : public components::DatabaseComponent {
public:
    // Loads the company account with that code (trimmed); true when found. CompanyCode and
    // CompanyName then describe it; a failed search empties them.
    virtual bool Search(const QString& code);
    QString CompanyCode;
    QString CompanyName;
};

} // namespace Ilvert
