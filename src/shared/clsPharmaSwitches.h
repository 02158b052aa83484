#pragma once
#include <QString>
#include <array>

namespace db { class Connection; }

// The desk's switches and two hospital flags, read once at start.
class clsPharmaSwitches {
public:
    bool DisplayPNFInCommunicationEntry(const QString& clientCode) const;
    bool IsTrevantHospital() const { return m_seafarer; }
    bool ActivateCashierRegularVATDeduction(const QString& clientCode) const;
    bool DisplaySupplierInCommunicationEntry(const QString& clientCode) const;
    bool EnableDailyIncomeCashSalesByDispenser() const { return key(202); }
    void setEnableDailyIncomeCashSalesByDispenser(bool v) { set(202, v); }
    bool PharmacyCashStandAlone() const { return key(24); }
    // SwitchN for N in 1..11, 13..23, 25..101, 200, 201, 205..209.
    bool Switch(int n) const;
    bool Switch13() const { return key(13); }
    bool Switch16() const { return key(16); }
    bool Switch17() const { return key(17); }
    bool Switch25() const { return key(25); }
    bool Switch28() const { return key(28); }
    bool Switch200() const { return key(200); }

    void Load(db::Connection& connection, const QString& clientCode);

private:
    static int slot(int n); // -1 for a key the class does not hold
    bool key(int n) const;
    void set(int n, bool v);
    std::array<bool, 111> m_keys{};
    bool m_cashierVat = false;
    bool m_seafarer = false;
};

// The one shared instance, created on first use.
clsPharmaSwitches& PharmaSwitches();
