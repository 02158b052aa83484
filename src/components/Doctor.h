#pragma once
#include "components/Component.h"

namespace Castrel {

// The doctor record component.
class Doctor : public components::DatabaseComponent {
public:
    // Loads the doctor with that code (trimmed); true when found. DoctorCode and DoctorName
    // then describe that doctor; a failed search empties them.
    virtual bool Search(const QString& code);
    QString DoctorCode;
    QString DoctorName;
};

} // namespace Castrel
