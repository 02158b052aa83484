/*
 * Loads the shifts' start hours and the current time into one shared record. GetShiftTime takes
 * both from the same procedure row, or falls back to fixed hours and the local clock when there is
 * no row, and its result tells which source was used.
 */
#include "shared/clsShift.h"
#include "app/Globals.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include "db/ServerFunctions.h"
#include "platform/AppError.h"
#include <QTime>
#include <memory>

namespace {
std::unique_ptr<clsShift> g_shift;
const bool g_hook = (mdlMain::addResetHook([] { g_shift.reset(); }), true);

// An hour column as a whole number; a shift whose hour is not set counts as not in use.
int hourOf(const db::Recordset& rs, const QString& field)
{
    // Rounded to the nearest whole hour, so 6.6 becomes 7.
    return rs.isNull(field) ? 0 : int(qRound(rs.number(field)));
}
}

clsShift& ShiftInfo()
{
    if (!g_shift)
        g_shift = std::make_unique<clsShift>();
    return *g_shift;
}

void ReleaseShiftInfo() { g_shift.reset(); }

bool clsShift::GetShiftTime()
{
    return platform::plainReraise("clsShift", "GetShiftTime", [&](platform::Line&) {
        db::Recordset rs = db::openProcedure(mdlMain::conn(), "Pharma_GetShift", {});
        QTime now;
        bool found = !rs.isEmpty();
        if (!found) {
            m_firstHour = 7;
            m_secondHour = 15;
            m_thirdHour = 23;
            m_firstMin = m_secondMin = m_thirdMin = 0;
            now = QTime::currentTime();
        } else {
            m_firstHour = hourOf(rs, "CSFirstHr");
            m_secondHour = hourOf(rs, "CSSecondHr");
            m_thirdHour = hourOf(rs, "CSThirdHr");
            // The time comes from the same row as the hours, so a wrong workstation clock does not
            // affect the shift comparison.
            now = db::fromDbDateTime(rs.value("ServerDate")).time();
        }
        m_serverHour = now.hour();
        m_serverMin = now.minute();
        return found;
    });
}
