#pragma once
#include <QString>
#include <array>

// The rights of tbDalvoUserSettings, in the order the save passes them.
enum class Right {
    CanProcessRequest,
    CanAutoDispense,
    CanEmployeeMeds,
    CanManualPosting,
    CanPost,
    CanAdjust,
    CanList,
    CanDrugsInquiry,
    CanOxygenEntry,
    CanAssess,
    CanProcessAssessment,
    CanViewReport,
};
constexpr int kRightCount = 12;

// The column that holds a right.
QString rightColumn(Right r);

// One employee's rights. No row means no rights.
struct UserRights {
    bool hasRow = false;
    std::array<bool, kRightCount> granted{};
    bool canRevokeCash = false;                // client MOVREL only
    bool canViewListofCorectedReports = false; // client VONT only

    bool can(Right r) const { return granted[size_t(r)]; }
    void set(Right r, bool on) { granted[size_t(r)] = on; }
};

// An employee's row: a true or non-zero value grants a right, false, zero or null refuses it;
// the corrected-reports right grants only when its value is exactly true.
UserRights ReadUserRights(const QString& employeeID);
// The rights of the employee now at the desk (CurrentUserID), as the main window applies them.
UserRights CurrentUserRights();

// Writes an employee's twelve rights, and the client-only right of MOVREL or VONT, in one
// transaction. A failure shows the "Warning!" box and gives false with nothing written; an
// empty employee code is refused.
bool SaveEmployeeSettings(const QString& employeeID, const UserRights& rights);

namespace mdlMain {
// The revoke-cash right of CurrentUserID; false without a row.
bool CanRevokeCash();
}
