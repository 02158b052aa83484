#pragma once
// Replaces a server procedure for one test and puts the real one back afterwards.
#include "db/Procedures.h"

namespace testsupport {

class ProcedureOverride {
public:
    ProcedureOverride(const QString& name, db::ProcBody body)
        : m_saved(*db::ProcedureRegistry::instance().find(name))
    {
        db::ProcedureRegistry::instance().add(name, m_saved.params, std::move(body));
    }
    ~ProcedureOverride() { db::ProcedureRegistry::instance().add(m_saved.name, m_saved.params, m_saved.body); }

private:
    db::Procedure m_saved;
};

} // namespace testsupport
