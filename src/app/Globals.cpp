/*
 * Gives the program its current database connection and returns the shared session state to its
 * starting values. The connection is borrowed from the signed-in user, so it can be had only while
 * SessionUser is set and connected. Code elsewhere can register a function to be run at each
 * reset, ahead of the clearing done here.
 */
#include "app/Globals.h"
#include "components/Session.h"
#include "platform/AppError.h"
#include <vector>

namespace mdlMain {
namespace {
std::vector<void (*)()>& hooks()
{
    // Built on the first call, so a hook can be added even while other globals are still being
    // initialised.
    static std::vector<void (*)()> h;
    return h;
}
}

db::Connection& conn()
{
    if (!SessionUser || !SessionUser->hasConnection())
        throw platform::AppError(3709, "ADODB.Connection",
                                 "The connection cannot be used to perform this operation. It is either closed or invalid in this context.");
    return SessionUser->SQLConnection();
}

void addResetHook(void (*hook)()) { hooks().push_back(hook); }

void resetGlobals()
{
    // Hooks run in the order added, with the session still in place, and stay registered for the
    // next reset. A hook must not add another: growing the vector would invalidate this loop.
    for (auto h : hooks())
        h();
    HospitalCompany.clear();
    HospitalAddress1.clear();
    ClientName.clear();
    AllowZeroOnHand = AllowPriceChange = isPharmaOptDiscountType = isMarkUpGroup = false;
    SeniorCitizenRate = VATRate = 0;
    isSocializePricing = IsSeparateER = IsDalvoPackageRequest = PresetDiscPercent = false;
    IsKorvata = IsHasValidation = IsHasAutoDetectShift = IsHasHMOMarkup = false;
    VATExemptSwitch = HMOMarkupPriceSwitch = VAPriceSwitch = false;
    HostID.clear();
    CurrentUserID.clear();
    CurrentUserName.clear();
    CurrentUserPosition.clear();
    StartupServerDate.clear();
    SeniorCitizenDiscountOption = 0;
    // The one flag that resets to true.
    ShiftPromptPending = true;
    ShiftChangedByUser = false;
    ExitConfirmed = false;
    LockScreenShown = 0;
    StockLocationID.clear();
    RuzoderoduLocationID.clear();
    MainWindow = nullptr;
    Shell.reset();
    SessionUser.reset();
    PatientComponent.reset();
    DrugComponent.reset();
    ItemListComponent.reset();
    DosageComponent.reset();
    DosageListComponent.reset();
    CompanyComponent.reset();
    CompanyListComponent.reset();
    DoctorComponent.reset();
    DoctorListComponent.reset();
    OutPatientComponent.reset();
    IssuedItemsComponent.reset();
    ChargeSlipListComponent.reset();
    OptionsComponent.reset();
    OxygenComponent.reset();
    OxygenListComponent.reset();
    AdmissionListComponent.reset();
    PreviousVisitListComponent.reset();
    CurrentReport.reset();
}

} // namespace mdlMain
