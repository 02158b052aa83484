/*
 * Searches cash-assessment patients through stored procedures and copies the first row found into
 * one shared record. The two list searches hand their rows to the caller and leave the record
 * alone. PatientInformationFound fills the record in a fixed order: the person's columns first,
 * then the room, because both room look-ups take their keys from the record and not from
 * arguments. The routines run inside sharedRoutine and move a line marker forward as they go, so
 * the marker has to be set before the step it stands for.
 */
#include "shared/clsAssessInfo.h"
#include "db/Procedures.h"
#include "db/ServerFunctions.h"
#include "platform/AppError.h"
#include "shared/Numbers.h"
#include "shared/mdlMain.h"
#include <memory>

using platform::Line;
using platform::sharedRoutine;

namespace {
std::unique_ptr<clsAssessInfo> g_assessInfo;
// The comma expression registers the hook while the program's statics are set up; the bool only
// gives that call a place to run. A reset destroys the record and the next AssessInfo() call
// builds an empty one, so a reference must not be kept across a reset.
const bool g_hook = (mdlMain::addResetHook([] { g_assessInfo.reset(); }), true);

// A column taken as text and read as a number, as the conversion does: a null or a text
// that is no number fails.
double textAsNumber(const QVariant& v)
{
    if (v.isNull())
        throw platform::AppError(94, platform::kProjectName, "Invalid use of Null");
    // A value that already arrives as a number skips the regional text parsing.
    if (v.typeId() != QMetaType::QString)
        return v.toDouble();
    double x = 0;
    if (!numbers::isRegionalNumber(v.toString(), &x))
        throw platform::AppError(13, platform::kProjectName, "Type mismatch");
    return x;
}

// 5 March 1980 becomes "03/05/1980". A value that gives no valid date is passed on as its own
// text, and a null becomes an empty text.
QString asMonthDayYear(const QVariant& v)
{
    const QDateTime dt = db::fromDbDateTime(v);
    return dt.isValid() ? dt.toString("MM/dd/yyyy") : (v.isNull() ? QString() : v.toString());
}

// The marker comes in by reference, so the steps here carry on the numbering of the calling
// search. An empty result turns into nullopt, which leaves callers one thing to test.
std::optional<db::Recordset> openedOrNothing(db::Recordset rs, Line& line)
{
    line = 110;
    if (!rs.isEmpty()) {
        line = 112;
        rs.moveFirst();
        return rs;
    }
    line = 114;
    return std::nullopt;
}
} // namespace

clsAssessInfo& AssessInfo()
{
    if (!g_assessInfo)
        g_assessInfo = std::make_unique<clsAssessInfo>();
    return *g_assessInfo;
}

std::optional<db::Recordset> clsAssessInfo::PatientList(int firstOption, int secondOption, const QString& searchText)
{
    return sharedRoutine("clsAssessInfo", "PatientList", [&](Line& line) {
        line = 100;
        const QVariantList args{firstOption, secondOption, searchText};
        line = 108;
        return openedOrNothing(db::openProcedure(mdlMain::conn(), "Pharma_CashAssessmentInfo", args), line);
    });
}

std::optional<db::Recordset> clsAssessInfo::PatientListCashReturn(const QString& searchText)
{
    return sharedRoutine("clsAssessInfo", "PatientListCashReturn", [&](Line& line) {
        line = 100;
        const QVariantList args{searchText, QStringLiteral("CS")};
        line = 108;
        return openedOrNothing(db::openProcedure(mdlMain::conn(), "Pharma_SearchCashTrans", args), line);
    });
}

bool clsAssessInfo::PatientInformationFound(int firstOption, int secondOption, const QString& searchText)
{
    return sharedRoutine("clsAssessInfo", "PatientInformationFound", [&](Line& line) {
        line = 100;
        const QVariantList args{firstOption, secondOption, searchText};
        line = 102;
        bool found = false;
        line = 110;
        db::Recordset rs = db::openProcedure(mdlMain::conn(), "Pharma_CashAssessmentInfo", args);
        line = 112;
        if (!rs.isEmpty()) {
            struct TextField {
                int line;
                QString clsAssessInfo::*member;
                const char* column;
            };
            // Each entry ties a column to the member that receives it and to its own marker, so a
            // failure can be traced to one column: a failure while reading LastName leaves the
            // marker at 120. A new column needs all three parts.
            static const TextField fields[] = {
                {114, &clsAssessInfo::m_idNumber, "IDNum"},       {116, &clsAssessInfo::m_hospNumber, "HospNum"},
                {118, &clsAssessInfo::m_firstName, "FirstName"},  {120, &clsAssessInfo::m_lastName, "LastName"},
                {122, &clsAssessInfo::m_middleName, "MiddleName"}, {124, &clsAssessInfo::m_zipCode, "ZipCode"},
                {126, &clsAssessInfo::m_barangay, "Barangay"},    {128, &clsAssessInfo::m_houseStreet, "HouseStreet"},
                {130, &clsAssessInfo::m_address, "Address"},      {132, &clsAssessInfo::m_sex, "Sex"},
            };
            for (const TextField& f : fields) {
                line = f.line;
                this->*f.member = rs.text(f.column);
            }
            line = 134;
            m_birthDate = asMonthDayYear(rs.value("BirthDate"));
            line = 136;
            m_civilStatus = rs.text("CivilStatusID");
            // The room look-ups set these only from a row they find: a buyer without a room
            // must not keep the previous buyer's room and mark-up.
            m_roomId.clear();
            m_roomClass.clear();
            m_markUp = 0;
            line = 138;
            GetRoomNum();
            line = 140;
            GetRoomInfo();
            line = 142;
            found = true;
        }
        line = 144;
        return found;
    });
}

void clsAssessInfo::GetRoomNum()
{
    sharedRoutine("clsAssessInfo", "GetRoomNum", [&](Line& line) {
        line = 100;
        const QString sql = "SELECT COALESCE(RoomID, '') AS RoomID FROM PATIENT_DATA.tbPatient WHERE IDNum = ? AND HospNum = ?";
        line = 104;
        // Both keys must match the same row. When no row does, the room id stays as it is, which
        // is why the caller clears it beforehand.
        db::Recordset rs = mdlMain::conn().query(sql, {m_idNumber, m_hospNumber});
        line = 106;
        if (!rs.eof()) {
            line = 108;
            m_roomId = rs.text("RoomID");
        }
        line = 110;
    });
}

void clsAssessInfo::GetRoomInfo()
{
    sharedRoutine("clsAssessInfo", "GetRoomInfo", [&](Line& line) {
        line = 106;
        db::Recordset rs = db::openProcedure(mdlMain::conn(), "Pharma_GetRoomClassAndMarkUp", {m_idNumber});
        line = 108;
        if (!rs.isEmpty()) {
            line = 110;
            // Read before the room class: a null or non-numeric mark-up throws here, and a record
            // being filled by PatientInformationFound then holds the new patient with mark-up 0
            // and no room class.
            m_markUp = textAsNumber(rs.value("MarkUp"));
            line = 112;
            m_roomClass = rs.text("RoomClass");
        }
        line = 114;
    });
}
