/*
 * Brings the desk up from launch to a visible main window. Main sets the order: it claims the
 * single running copy, has CreateComponents fill the component globals, signs the employee in
 * through SessionUser and then lets ConnectAll hand the session's connection string to the
 * database components. CreateComponents has to succeed first, because the later steps dereference
 * those globals without a null check. Whether the main window opens hangs on one local flag, which
 * is set after the components are connected and the hospital profile is read.
 */
#include "app/StartRoutine.h"
#include "app/WaitNotice.h"
#include "app/frmSplash.h"
#include "components/ComponentFactory.h"
#include "components/AllComponents.h"
#include "platform/AppError.h"
#include "platform/ProgramEnd.h"
#include "platform/Prompter.h"
#include "platform/SingleInstance.h"
#include "shared/MainWindowLink.h"
#include "shared/clsCashInfo.h"
#include "shared/mdlMain.h"
#include <QCoreApplication>
#include <QProgressBar>

using platform::BoxButtons;
using platform::BoxIcon;

namespace mdlMain {
namespace {
// Held for the whole run: a second copy finds it taken.
std::unique_ptr<platform::SingleInstance> g_oneCopy;
// The comma expression registers the hook during static initialisation and yields true, so the
// constant exists just to make that call happen. Releasing the lock in resetGlobals lets a later
// Main in the same process acquire it again.
const bool g_hook = (addResetHook([] { g_oneCopy.reset(); }), true);

// Keeps a created object in its global when it is of the global's type.
template <class T>
std::function<bool(const std::shared_ptr<components::Component>&)> into(std::shared_ptr<T>& global)
{
    // The lambda keeps a reference to the global itself, so the assignment fills the variable the
    // windows read. An object of another type casts to null, which empties the global and returns
    // false; CreateComponents turns that into "Type mismatch".
    return [&global](const std::shared_ptr<components::Component>& c) {
        global = std::dynamic_pointer_cast<T>(c);
        return bool(global);
    };
}

// The loaded() test comes first because instance() would create a splash; without one, ConnectAll
// simply runs with no progress shown.
void stepSplash()
{
    if (frmSplash::loaded())
        frmSplash::instance().pb->setValue(frmSplash::instance().pb->value() + 1);
}
}

// Splits at the semicolons, swaps the matching elements and joins the rest unchanged. With
// "INVENTORY", "Server=A;Database=x;Uid=u" becomes "Server=A;Database=INVENTORY;Uid=u". The match
// is case-sensitive and must start the element, and a string without such an element gets none
// added.
QString SetConnStrDatabase(const QString& connectionString, const QString& databaseName)
{
    QString result;
    for (QString element : connectionString.split(';')) {
        if (element.left(9) == "Database=")
            element = "Database=" + databaseName;
        // While the result is still empty no separator is written, so leading empty elements
        // vanish: ";A=1" gives "A=1", whereas "A=1;" keeps its closing semicolon.
        result = result.isEmpty() ? element : result + ";" + element;
    }
    return result;
}

bool CreateComponents()
{
    // Each ProgID stands beside the setter for its own global. The loop below stops at the first
    // failure, so the globals of later rows stay null in that case.
    const std::pair<const char*, std::function<bool(const std::shared_ptr<components::Component>&)>> table[] = {
        {"WScript.Shell", into(Shell)},
        {"Kelmor_User.clsCurrentUser", into(SessionUser)},
        {"Tobrin.Patient", into(PatientComponent)},
        {"Selvak.clsDrug", into(DrugComponent)},
        {"Marquel.clsListDrugs", into(ItemListComponent)},
        {"Quenby.clsDosage", into(DosageComponent)},
        {"Farrowel.clsDosageList", into(DosageListComponent)},
        {"Ilvert.clsCompany", into(CompanyComponent)},
        {"Brevane.clsCompanyList", into(CompanyListComponent)},
        {"Castrel.Doctor", into(DoctorComponent)},
        {"Nimbrow.clsDoctorList", into(DoctorListComponent)},
        {"Yarrick.OPDPatient", into(OutPatientComponent)},
        {"Pellory.clsIssuedMedicines", into(IssuedItemsComponent)},
        {"Ganwick.clsChargeSlip", into(ChargeSlipListComponent)},
        {"Lutharn.clsOptions", into(OptionsComponent)},
        {"Haskerel.clsOxygen", into(OxygenComponent)},
        {"Wendrop.clsOxygenList", into(OxygenListComponent)},
        {"Ostley.patientlist", into(AdmissionListComponent)},
        {"Drummage.OPDListPrevious", into(PreviousVisitListComponent)},
    };
    for (const auto& [progId, keep] : table) {
        try {
            // A creation that throws and an object of the wrong type end in the same handler, so
            // both show one box that names the ProgID.
            if (!keep(components::CreateObject(progId)))
                throw platform::AppError(13, platform::kProjectName, "Type mismatch");
        } catch (...) {
            const platform::AppError e = platform::currentError();
            platform::msgBox(e.description() + " " + progId, BoxIcon::None, BoxButtons::Ok, platform::kProgramTitle);
            platform::endProgram();
            // Main tests this result and returns before it touches a global that was left null.
            return false;
        }
    }
    return true;
}

// Needs a signed-in SessionUser and every component created. Main has already set the default
// database to INVENTORY, and that name is what goes into the string given to the components.
bool ConnectAll()
{
    QString cs = SetConnStrDatabase(SessionUser->ConnectionStr(), SessionUser->SQLConnection().defaultDatabase());
    // The calls are wrapped in lambdas so that nothing connects until the loop reaches it. There
    // are seventeen entries, which is the maximum of the splash bar; a change in their number has
    // to be made there too.
    const std::function<bool()> chain[] = {
        [&] { return PatientComponent->InitConnect(cs); },
        [&] { return DrugComponent->InitConnect(cs); },
        [&] { return AdmissionListComponent->InitConnection(cs); },
        [&] { return DosageComponent->InitConnection(cs); },
        [&] { return ItemListComponent->InitConnection(cs); },
        [&] { return DosageListComponent->InitConnection(cs); },
        [&] { return CompanyComponent->InitConnection(cs); },
        [&] { return CompanyListComponent->InitConnection(cs); },
        [&] { return DoctorComponent->InitConnection(cs); },
        [&] { return DoctorListComponent->InitConnection(cs); },
        [&] { return OutPatientComponent->InitConnection(cs); },
        [&] { return PreviousVisitListComponent->InitConnection(cs); },
        [&] { return IssuedItemsComponent->InitConnection(cs); },
        [&] { return ChargeSlipListComponent->InitConnection(cs); },
        [&] { return OptionsComponent->InitConnection(cs); },
        [&] { return OxygenComponent->InitConnection(cs); },
        [&] { return OxygenListComponent->InitConnection(cs); },
    };
    bool all = true;
    for (const auto& connect : chain) {
        // The first refusal ends the chain, so the components after it stay unconnected and the
        // bar stops where it was.
        if (!connect()) {
            all = false;
            break;
        }
        stepSplash();
    }
    // The options are read whatever became of the chain.
    OptionsComponent->GetOptions();
    SeniorCitizenDiscountOption = short(OptionsComponent->SeniorCitizenDiscount);
    return all;
}

void Main()
{
    // The lock is tried in a local object and moved to g_oneCopy once it is held, so a refused
    // second copy ends without touching the global.
    auto oneCopy = std::make_unique<platform::SingleInstance>(platform::kProgramTitle);
    if (!oneCopy->tryAcquire()) {
        platform::msgBox("Dalvo Vuzerevoze is Already Loaded", BoxIcon::Information, BoxButtons::Ok, "MESSAGE");
        platform::endProgram();
        return;
    }
    g_oneCopy = std::move(oneCopy);
    // A sign-in or a save that waits on another desk shows that it waits.
    app::installWaitNotice();
    ShiftPromptPending = true;
    ShiftChangedByUser = false;
    if (!CreateComponents())
        return;

    // Each step stores its number in line before it runs, so when something throws, line tells
    // which step was under way.
    platform::sharedRoutine("mdlMain", "Main", [&](platform::Line& line) {
        line = 100;
        SessionUser->PasswordDeptCode = "76";
        line = 102;
        // The sign-in has to come before Connected() and Refused() are asked, since both report on
        // its outcome.
        SessionUser->ShowMain();
        QCoreApplication::processEvents();
        line = 104;
        frmSplash& splash = frmSplash::instance();
        splash.show();
        // repaint() draws at once instead of waiting for the event loop, which does not run while
        // the steps below keep the thread busy.
        splash.repaint();

        bool started = false;
        if (!SessionUser->Connected()) {
            line = 106;
            // A refused sign-in has told its cause in its own box; no second box points elsewhere.
            if (!SessionUser->Refused())
                platform::msgBox("Unable to connect to server. Please contance EDP personell for assistance.",
                                 BoxIcon::Information, BoxButtons::Ok, platform::kProgramTitle);
        } else {
            line = 108;
            db::Connection& c = SessionUser->SQLConnection();
            c.setCommandTimeout(120);
            c.setDefaultDatabase("INVENTORY");
            line = 110;
            // The embedded server reports no host id as a null; that counts as no row.
            const db::Recordset host = c.query("SELECT HOST_ID() AS HostID WHERE HOST_ID() IS NOT NULL");
            // Without a host id the switches are still loaded, but ConnectAll is skipped, so
            // started stays false and no main window opens.
            if (!host.isEmpty())
                HostID = host.text("HostID");
            else
                ErrorBox("No Host ID detected.");
            line = 112;
            LoadSwitches();
            if (!host.isEmpty()) {
                line = 114;
                if (!ConnectAll()) {
                    platform::msgBox(
                        "Important component was unable to connect to server. Please contact EDP personell for assistance.",
                        BoxIcon::Information, BoxButtons::Ok, platform::kProgramTitle);
                } else {
                    line = 116;
                    // The profile decides whether the start counts as successful; the rates and
                    // flags read after it have no say in that.
                    if (LoadHospitalInfo()) {
                        line = 118;
                        LoadDiscountRates();
                        line = 120;
                        LoadHospitalFlags();
                        started = true;
                    }
                }
            }
            QCoreApplication::processEvents();
        }

        if (started) {
            line = 122;
            IssuedItemsComponent->DrugsOrDalvo = false;
            ChargeSlipListComponent->DrugsOrDalvo = false;
            ItemListComponent->DrugsOrDalvo = false;
            line = 124;
            CurrentUserID = SessionUser->employeecode();
            CurrentUserName = SessionUser->EmployeeName();
            CurrentUserPosition = SessionUser->Position();
            line = 126;
            if (CashInfo().GetHospitalInfo())
                StartupServerDate = CashInfo().serverDateTime().toString("MM/dd/yyyy");
            line = 128;
            // The splash stays up while the window loads and is removed just before the window is
            // shown. Both pointers are tested because createMainWindow may give none.
            MainWindowLink* window = createMainWindow();
            if (window)
                window->Load();
            frmSplash::unload();
            if (window && MainWindow)
                MainWindow->show();
        } else {
            frmSplash::unload();
        }
        ExitConfirmed = false;
    });
}

} // namespace mdlMain
