/*
 * Creates components by looking their ProgID up in one table, from the lower-cased ProgID to a
 * function that makes the object. Callers go through factory(), which gives the installed
 * replacement or, when there is none, the built-in factory, so they need not know which one
 * answers.
 */
#include "components/ComponentFactory.h"
#include "components/AllComponents.h"
#include "platform/AppError.h"
#include <QHash>
#include <functional>

namespace components {
namespace {
using Maker = std::function<std::shared_ptr<Component>()>;

// T has to be named at the call, as nothing in the argument tells it. The function made here turns
// the new object into a pointer to Component.
template <class T>
std::pair<QString, Maker> entry(const char* progId)
{
    return {QString::fromLatin1(progId), [] { return std::make_shared<T>(); }};
}

const QHash<QString, Maker>& makers()
{
    // ProgIDs compare without regard to case, as the registry does.
    static const QHash<QString, Maker> m = [] {
        // Keys are lowered here and again in create, and both must stay alike: "WScript.Shell" is
        // kept as "wscript.shell", so "WSCRIPT.SHELL" finds it too.
        QHash<QString, Maker> h;
        for (auto [id, make] : {entry<ScriptShell>("WScript.Shell"), entry<Kelmor_User::clsCurrentUser>("Kelmor_User.clsCurrentUser"),
                                entry<Tobrin::Patient>("Tobrin.Patient"), entry<Selvak::clsDrug>("Selvak.clsDrug"),
                                entry<Marquel::clsListDrugs>("Marquel.clsListDrugs"), entry<Quenby::clsDosage>("Quenby.clsDosage"),
                                entry<Farrowel::clsDosageList>("Farrowel.clsDosageList"), entry<Ilvert::clsCompany>("Ilvert.clsCompany"),
                                entry<Brevane::clsCompanyList>("Brevane.clsCompanyList"), entry<Castrel::Doctor>("Castrel.Doctor"),
                                entry<Nimbrow::clsDoctorList>("Nimbrow.clsDoctorList"), entry<Yarrick::OPDPatient>("Yarrick.OPDPatient"),
                                entry<Pellory::clsIssuedMedicines>("Pellory.clsIssuedMedicines"),
                                entry<Ganwick::clsChargeSlip>("Ganwick.clsChargeSlip"), entry<Lutharn::clsOptions>("Lutharn.clsOptions"),
                                entry<Haskerel::clsOxygen>("Haskerel.clsOxygen"), entry<Wendrop::clsOxygenList>("Wendrop.clsOxygenList"),
                                entry<Ostley::patientlist>("Ostley.patientlist"), entry<Drummage::OPDListPrevious>("Drummage.OPDListPrevious")})
            h.insert(id.toLower(), make);
        return h;
    }();
    return m;
}

ComponentFactory g_own;
// Not owned: a replacement must be uninstalled with setFactory(nullptr) before it is destroyed.
ComponentFactory* g_current = nullptr;
}

std::shared_ptr<Component> ComponentFactory::create(const QString& progId)
{
    const auto it = makers().find(progId.toLower());
    if (it == makers().end())
        throw platform::AppError(429, platform::kProjectName, "ActiveX component can't create object");
    // Each call makes a new object, so a database component still needs its InitConnection.
    return it.value()();
}

ComponentFactory& factory() { return g_current ? *g_current : g_own; }
void setFactory(ComponentFactory* f) { g_current = f; }

} // namespace components
