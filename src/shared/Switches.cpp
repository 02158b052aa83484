// Switch readers and the start-up set of switches.
#include "shared/clsPharmaSwitches.h"
#include "db/Connection.h"
#include "shared/mdlMain.h"
#include <stdexcept>

namespace {
// Built at first use and destroyed by the reset hook, so a reference got from PharmaSwitches()
// must not be kept across a reset.
std::unique_ptr<clsPharmaSwitches> g_switches;
// The bool exists only to register the hook during static initialisation; the comma expression
// makes it true.
const bool g_hook = (mdlMain::addResetHook([] { g_switches.reset(); }), true);

bool readKey(const QString& sql, const QString& key)
{
    db::Recordset rs = mdlMain::conn().query(sql, {key});
    return !rs.isEmpty() && db::toBool(rs.value(0));
}
}

clsPharmaSwitches& PharmaSwitches()
{
    if (!g_switches)
        g_switches = std::make_unique<clsPharmaSwitches>();
    return *g_switches;
}

// Packs two number ranges into one array without the gap: 1 to 101 go to slots 0 to 100, and 200
// to 209 to slots 101 to 110. So 204 gives 105, while 150 gives -1.
int clsPharmaSwitches::slot(int n)
{
    if (n >= 1 && n <= 101)
        return n - 1;
    if (n >= 200 && n <= 209)
        return 101 + (n - 200);
    return -1;
}

// Neither key nor set checks its number: the caller must know that slot(n) is not -1, which would
// turn into a huge index here.
bool clsPharmaSwitches::key(int n) const { return m_keys[size_t(slot(n))]; }
void clsPharmaSwitches::set(int n, bool v) { m_keys[size_t(slot(n))] = v; }

bool clsPharmaSwitches::Switch(int n) const
{
    // Key 12 is loaded but has no getter; 24 and 202-204 have named getters.
    if (slot(n) < 0 || n == 12 || n == 24 || (n >= 202 && n <= 204))
        throw std::invalid_argument("no such switch getter");
    return key(n);
}

bool clsPharmaSwitches::DisplayPNFInCommunicationEntry(const QString& clientCode) const
{
    // For this client the stored value of key 204 does not matter; for others it decides.
    return clientCode == "LUSVA" || key(204);
}

bool clsPharmaSwitches::ActivateCashierRegularVATDeduction(const QString& clientCode) const
{
    return clientCode == "VYL" || m_cashierVat;
}

bool clsPharmaSwitches::DisplaySupplierInCommunicationEntry(const QString& clientCode) const
{
    return clientCode == "HOLPRA" || key(203);
}

void clsPharmaSwitches::Load(db::Connection& connection, const QString& clientCode)
{
    Q_UNUSED(clientCode); // the client rules live in the getters
    // Cleared first, so a key whose row has gone since the last load reads as off.
    m_keys.fill(false);
    db::Recordset rs = connection.query("SELECT * FROM tbPharmaSwitch");
    // If two rows carry the same key, the one read later wins.
    for (; !rs.eof(); rs.moveNext()) {
        const QString keyText = rs.text("IDKey");
        const bool value = db::toBool(rs.value("KeyValue"));
        bool ok = false;
        const int n = keyText.toInt(&ok);
        // Only the exact decimal text counts: "07" or " 7" is not key 7.
        if (!ok || QString::number(n) != keyText || slot(n) < 0)
            continue;
        set(n, value);
    }
    db::Recordset billing = connection.query("SELECT * FROM BILLING.tbHospitalInfo");
    if (!billing.isEmpty()) {
        const QVariant v = mdlMain::GetFieldOrDefault(billing, "ActivateCashierRegularVATDeduction", "0");
        // Compared as text, so only "1" switches it on.
        m_cashierVat = v.toString() == "1";
    }
    db::Recordset patient = connection.query("SELECT * FROM PATIENT_DATA.tbHospitalInfo");
    if (!patient.isEmpty())
        m_seafarer = db::toBool(mdlMain::GetFieldOrDefault(patient, "Seafarer", false));
}

namespace mdlMain {

bool GetInvSwitch(const QString& key)
{
    return readKey("SELECT COALESCE(KeyValue, 0) AS KeyValue FROM tbInvSwitch WHERE IDKey = ?", key);
}

// Asks the table at each call, so it sees a change made after start-up, while PharmaSwitches()
// keeps what Load read.
bool GetPharmaSwitch(const QString& key)
{
    return readKey("SELECT COALESCE(KeyValue, 0) AS KeyValue FROM tbPharmaSwitch WHERE IDKey = ?", key);
}

bool GetPharmaSwitchKey(const QString& key)
{
    // A null value counts as off, as for the other readers.
    return readKey("Select KeyValue from tbPharmaSwitch where idkey = ?", key);
}

void LoadSwitches()
{
    VATExemptSwitch = GetInvSwitch("106");
    HMOMarkupPriceSwitch = GetInvSwitch("103");
    VAPriceSwitch = GetInvSwitch("104");
    PharmaSwitches().Load(conn(), ClientName);
}

} // namespace mdlMain
