/*
 * Loads a patient into a shared record through a stored procedure. The record keeps the last
 * patient found until another search succeeds or the reset hook drops it, so callers must check
 * what Search returns.
 */
#include "shared/MasterPatientInfo.h"
#include "db/Procedures.h"
#include "platform/AppError.h"
#include "shared/mdlMain.h"
#include <memory>

namespace {
std::unique_ptr<MasterPatientInfo> g_masterPatient;
const bool g_hook = (mdlMain::addResetHook([] { g_masterPatient.reset(); }), true);
}

MasterPatientInfo& MasterPatient()
{
    if (!g_masterPatient)
        g_masterPatient = std::make_unique<MasterPatientInfo>();
    return *g_masterPatient;
}

bool MasterPatientInfo::Search(const QString& hospitalNumber)
{
    return platform::plainReraise("MasterPatientInfo", "Search", [&](platform::Line&) {
        db::Recordset rs = db::openProcedure(mdlMain::conn(), "Pharma_MasterPatientInfo", {hospitalNumber});
        // Leaves before the first assignment, so a failed search cannot mix two patients' fields.
        if (rs.isEmpty())
            return false;
        m_patientName = rs.text("PatientName");
        m_hospitalNumber = rs.text("HospNum");
        m_sex = rs.text("Sex");
        m_age = rs.text("Age");
        m_masterAccountCode = rs.text("MasterAccountCode");
        m_masterAccountName = rs.text("MasterAccountName");
        return true;
    });
}
