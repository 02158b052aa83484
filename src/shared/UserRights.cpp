/*
 * Moves employee rights between tbDalvoUserSettings and a UserRights value. ReadUserRights fills
 * the value from one row, and SaveEmployeeSettings sends it back through a stored procedure,
 * adding an update for two clients. Both rest on one shared order: the position of a Right is also
 * its place in kColumns, in granted and among the procedure's arguments. CanRevokeCash goes to the
 * table directly and does not use that value.
 */
#include "shared/UserRights.h"
#include "app/Globals.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include "platform/AppError.h"
#include "platform/Prompter.h"

namespace {
// Must follow the order of Right: index 4 is CanPost in both. A list shorter than kRightCount
// would still compile and leave null column names at its end.
const char* const kColumns[kRightCount] = {"CanProcessRequest", "CanAutoDispense", "CanEmployeeMeds",
                                           "CanManualPosting",  "CanPost",         "CanAdjust",
                                           "CanList",           "CanDrugsInquiry", "CanOxygenEntry",
                                           "CanAssess",         "CanProcessAssessment", "CanViewReport"};

bool grants(const QVariant& v) { return !v.isNull() && db::toBool(v); }

// The stored value equals true: a bit of 1, or the word itself; other non-zero values do not.
bool equalsTrue(const QVariant& v)
{
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    // A numeric 1 becomes "1" and passes, as does " TRUE " once trimmed; 2 fails here although
    // grants would accept it.
    const QString s = v.toString().trimmed();
    return s == "1" || s.compare("true", Qt::CaseInsensitive) == 0;
}
} // namespace

QString rightColumn(Right r) { return kColumns[int(r)]; }

UserRights ReadUserRights(const QString& employeeID)
{
    UserRights rights;
    db::Recordset rs = mdlMain::conn().query("SELECT * FROM tbDalvoUserSettings WHERE EmployeeID = ?", {employeeID});
    // hasRow stays false here, which tells an employee without a row from one whose rights are all
    // refused.
    if (rs.eof())
        return rights;
    rights.hasRow = true;
    for (int i = 0; i < kRightCount; ++i)
        rights.granted[size_t(i)] = grants(rs.value(kColumns[i]));
    rights.canRevokeCash = grants(rs.value("canRevokeCash"));
    rights.canViewListofCorectedReports = equalsTrue(rs.value("canViewListofCorectedReports"));
    return rights;
}

UserRights CurrentUserRights() { return ReadUserRights(mdlMain::CurrentUserID); }

bool SaveEmployeeSettings(const QString& employeeID, const UserRights& rights)
{
    // Trimming serves only this test and the transaction's description; the statements get the
    // code as given.
    if (employeeID.trimmed().isEmpty()) {
        platform::msgBox("Please choose an employee from the list first.", platform::BoxIcon::Information,
                         platform::BoxButtons::Ok, QStringLiteral("MESSAGE"));
        return false;
    }
    try {
        auto& c = mdlMain::conn();
        // The procedure and the client's update share this transaction: an exception from either
        // skips commit().
        db::Transaction t(c, "change of the rights of employee " + employeeID.trimmed());
        QVariantList args{employeeID};
        // Arguments go by position: the employee first, then twelve values of 1 or 0 in the order
        // of Right.
        for (bool on : rights.granted)
            args << short(on ? 1 : 0);
        db::callProcedure(c, "Dalvo_SaveEmployeeSettings", args);
        // For other clients a canRevokeCash set in the value is not stored by this update.
        if (mdlMain::ClientName == "MOVREL")
            c.execute("UPDATE tbDalvoUserSettings SET canRevokeCash = ? WHERE EmployeeID = ?",
                      {rights.canRevokeCash ? 1 : 0, employeeID});
        if (mdlMain::ClientName == "VONT")
            c.execute("UPDATE tbDalvoUserSettings SET canViewListofCorectedReports = ? WHERE EmployeeID = ?",
                      {rights.canViewListofCorectedReports ? 1 : 0, employeeID});
        t.commit();
        return true;
    } catch (...) {
        platform::msgBox(platform::currentError().description(), platform::BoxIcon::Critical, platform::BoxButtons::Ok,
                         QStringLiteral("Warning!"));
        return false;
    }
}

namespace mdlMain {
bool CanRevokeCash()
{
    db::Recordset rs = conn().query(
        "SELECT COALESCE(canRevokeCash, 0) AS canRevokeCash FROM tbDalvoUserSettings WHERE EmployeeID = ?", {CurrentUserID});
    return !rs.eof() && db::toBool(rs.value("canRevokeCash"));
}
}
