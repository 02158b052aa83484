/*
 * Registers an out-patient visit by drawing a number from one stored procedure, building the visit
 * id from it and passing that id to a second procedure. SaveData wraps this in its own transaction
 * and remembers the id, while RegisterVisit does the work and can join a transaction the caller
 * already holds. The drawn number travels between the methods in m_newNumber, so each draw
 * overwrites the one before.
 */
#include "shared/clsEmployeeReg.h"
#include "components/Session.h"
#include "db/Procedures.h"
#include "shared/Numbers.h"
#include "shared/mdlMain.h"
#include <QGuiApplication>
#include <memory>

namespace {
std::unique_ptr<clsEmployeeReg> g_employeeReg;
const bool g_hook = (mdlMain::addResetHook([] { g_employeeReg.reset(); }), true);

// The busy mouse pointer for as long as the registration runs, whatever way it ends.
class BusyPointer {
public:
    // Qt keeps override cursors on a stack, so each push here needs exactly one pop. A copied
    // object would pop twice, hence the deleted copy operations.
    BusyPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

// Fixed notation keeps a large number out of exponent form. Ten decimals are written and the idle
// ones dropped: 12345 goes from "12345.0000000000" to "12345", and 2.5 stays "2.5".
QString plainDecimal(double x)
{
    QString s = QString::number(x, 'f', 10);
    if (s.contains('.')) {
        while (s.endsWith('0'))
            s.chop(1);
        if (s.endsWith('.'))
            s.chop(1);
    }
    return s;
}
} // namespace

clsEmployeeReg& EmployeeReg()
{
    if (!g_employeeReg)
        g_employeeReg = std::make_unique<clsEmployeeReg>();
    return *g_employeeReg;
}

bool clsEmployeeReg::SaveData(const QString& hospitalNumber, const QString& accountNumber, const QString& /*planCode*/)
{
    const BusyPointer busy;
    db::Connection& c = mdlMain::conn();
    // The number is taken inside the registration's transaction, so a failed registration
    // gives its number back.
    db::Transaction t(c, QStringLiteral("registration"));
    const QString visitId = RegisterVisit(c, hospitalNumber, accountNumber);
    t.commit();
    // Set only after the commit, so a failed registration leaves the id of the last successful one
    // in place.
    m_opdId = visitId;
    return true;
}

QString clsEmployeeReg::RegisterVisit(db::Connection& c, const QString& hospitalNumber, const QString& accountNumber)
{
    const QString registered = mdlMain::ServerNow().toString("MM/dd/yyyy HH:mm:ss");
    // A visit id already in use (registered elsewhere) is passed over, or every later
    // registration would fail on it.
    QString visitId;
    do {
        // GetNewOPDID works on mdlMain::conn(), so the draw belongs to the caller's transaction
        // only when c is that same connection, as it is in SaveData.
        GetNewOPDID();
        // A drawn number 12345 gives the visit id "12345B".
        visitId = ToString(m_newNumber).toUpper() + "B";
    } while (!c.query("SELECT 1 FROM PATIENT_DATA.tbOutPatient WHERE IDNum = ?", {visitId}).isEmpty());
    const QVariant null;
    // The arguments are a plain list without names, so the nulls hold places and must not be
    // removed or reordered.
    db::callProcedure(c, "sp_aopd_Update_tbOutpatient",
                      QVariantList{hospitalNumber.trimmed(), visitId, accountNumber, null, null, null, null, null, null,
                                   null, null, QStringLiteral("C"), null, null, null, null, 0,
                                   mdlMain::SessionUser->employeecode(), registered});
    return visitId;
}

bool clsEmployeeReg::GetNewOPDID()
{
    const db::ProcResult r = db::callProcedure(mdlMain::conn(), "sp_aopd_GetNewOPDID", QVariantMap{{"@IdNum", QString()}});
    m_newNumber = numbers::numberAtStart(r.outputs.value("@IDNUM").toString());
    return true;
}

QString clsEmployeeReg::ToString(const QVariant& value) const
{
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return QString();
    // Text is parsed by the regional rules and comes back unchanged, blanks included, when it is
    // no number; other types are converted directly.
    if (value.typeId() == QMetaType::QString) {
        double x = 0;
        return numbers::isRegionalNumber(text, &x) ? plainDecimal(x) : value.toString();
    }
    bool ok = false;
    const double x = value.toDouble(&ok);
    return ok ? plainDecimal(x) : value.toString();
}

bool clsEmployeeReg::isValidAccount(const QString& accountNumber, const QString& accountClass)
{
    return !mdlMain::conn()
                .query("SELECT AccountNum FROM Build_File.tbCoCompany WHERE AccountNum = ? AND Class = ?",
                       {accountNumber, accountClass})
                .isEmpty();
}
