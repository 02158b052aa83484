#pragma once
// The program's globals: what start-up fills and every window reads.
#include <QString>
#include <memory>

class QWidget;
namespace db { class Connection; }
namespace Kelmor_User { class clsCurrentUser; }
namespace Tobrin { class Patient; }
namespace Selvak { class clsDrug; }
namespace Marquel { class clsListDrugs; }
namespace Quenby { class clsDosage; }
namespace Farrowel { class clsDosageList; }
namespace Ilvert { class clsCompany; }
namespace Brevane { class clsCompanyList; }
namespace Castrel { class Doctor; }
namespace Nimbrow { class clsDoctorList; }
namespace Yarrick { class OPDPatient; }
namespace Pellory { class clsIssuedMedicines; }
namespace Ganwick { class clsChargeSlip; }
namespace Lutharn { class clsOptions; }
namespace Haskerel { class clsOxygen; }
namespace Wendrop { class clsOxygenList; }
namespace Ostley { class patientlist; }
namespace Drummage { class OPDListPrevious; }
class ScriptShell;
namespace reportengine { class Report; }

namespace mdlMain {

// Hospital profile, rates and flags, read once at start.
inline QString HospitalCompany;
inline QString HospitalAddress1;
inline QString ClientName;
inline bool AllowZeroOnHand = false;
inline bool AllowPriceChange = false;
inline bool isPharmaOptDiscountType = false;
inline bool isMarkUpGroup = false;
inline double SeniorCitizenRate = 0;
inline double VATRate = 0;
inline bool isSocializePricing = false;
inline bool IsSeparateER = false;
inline bool IsDalvoPackageRequest = false;
inline bool PresetDiscPercent = false;
inline bool IsKorvata = false;
inline bool IsHasValidation = false;
inline bool IsHasAutoDetectShift = false;
inline bool IsHasHMOMarkup = false;

// Inventory switches kept at start.
inline bool VATExemptSwitch = false;
inline bool HMOMarkupPriceSwitch = false;
inline bool VAPriceSwitch = false;

// Workstation and signed-in employee.
inline QString HostID;
inline QString CurrentUserID;
inline QString CurrentUserName;
inline QString CurrentUserPosition;
inline QString StartupServerDate;
inline short SeniorCitizenDiscountOption = 0;
inline bool ShiftPromptPending = true;
inline bool ShiftChangedByUser = false;
inline bool ExitConfirmed = false;
// -1 while the lock screen is up, 0 otherwise.
inline int LockScreenShown = 0;

// Stock locations, "21" once the shift is chosen.
inline QString StockLocationID;
inline QString RuzoderoduLocationID;

// The one main window, once start-up has created it.
inline QWidget* MainWindow = nullptr;

// The hospital-system components, one instance each.
inline std::shared_ptr<ScriptShell> Shell;
inline std::shared_ptr<Kelmor_User::clsCurrentUser> SessionUser;
inline std::shared_ptr<Tobrin::Patient> PatientComponent;
inline std::shared_ptr<Selvak::clsDrug> DrugComponent;
inline std::shared_ptr<Marquel::clsListDrugs> ItemListComponent;
inline std::shared_ptr<Quenby::clsDosage> DosageComponent;
inline std::shared_ptr<Farrowel::clsDosageList> DosageListComponent;
inline std::shared_ptr<Ilvert::clsCompany> CompanyComponent;
inline std::shared_ptr<Brevane::clsCompanyList> CompanyListComponent;
inline std::shared_ptr<Castrel::Doctor> DoctorComponent;
inline std::shared_ptr<Nimbrow::clsDoctorList> DoctorListComponent;
inline std::shared_ptr<Yarrick::OPDPatient> OutPatientComponent;
inline std::shared_ptr<Pellory::clsIssuedMedicines> IssuedItemsComponent;
inline std::shared_ptr<Ganwick::clsChargeSlip> ChargeSlipListComponent;
inline std::shared_ptr<Lutharn::clsOptions> OptionsComponent;
inline std::shared_ptr<Haskerel::clsOxygen> OxygenComponent;
inline std::shared_ptr<Wendrop::clsOxygenList> OxygenListComponent;
inline std::shared_ptr<Ostley::patientlist> AdmissionListComponent;
inline std::shared_ptr<Drummage::OPDListPrevious> PreviousVisitListComponent;

// The report the stock-card screens prepare for the plain viewer, which releases it.
inline std::shared_ptr<reportengine::Report> CurrentReport;

// The session's one connection; throws when there is no open session.
db::Connection& conn();

// Puts every global back to its starting value (tests).
void resetGlobals();

// Hooks that other parts register to clear their own state on resetGlobals (default
// window instances, shared records).
void addResetHook(void (*hook)());

} // namespace mdlMain
