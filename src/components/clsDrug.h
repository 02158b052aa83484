#pragma once
#include "components/Arg.h"
#include "components/Component.h"
#include "db/Recordset.h"
#include <QString>
#include <QVariant>

namespace db { class Connection; }

namespace Selvak {

class clsDrug;
using components::Arg;

// The current item at the searched location.
struct InventFacts {
    double StockOnHand = 0;
    double AverageCost = 0;
    double SellingPriceIn = 0;
    double SellingPriceOut = 0;
    double MarkupIn = 0;
    double MarkupOut = 0;
    double RateA = 0;
    double OPRate = 0;
    double TibDiscPercent = 0;
    double TibDiscAmount = 0;
    QString TibExpiry;
};

struct SupplierFacts {
    QString SupplierName;
};

// The slip and memo counters. A number is read with Current... and moved on with
// Update...; a save calls both inside its own transaction, so no other desk can take the
// same number between the two.
class DrugCounters {
public:
    explicit DrugCounters(const clsDrug& owner) : m_owner(owner) {}
    // The same counters on a save's own connection, so that they join its transaction.
    DrugCounters on(db::Connection& c) const;
    // The shared counter, or the admission's own when a patient is given.
    QString CurrentDalvoChargeSlip(const QString& patient = {}) const;
    void UpdateDalvoChargeSlip(const QString& patient = {});
    QString CurrentCreditMemo() const;
    void UpdateCreditMemo();
    QString CurrentAdjustmentSlip() const;
    void UpdateAdjustmentSlip();

private:
    qint64 current(const QString& counter, const QString& idNum) const;
    void advance(const QString& counter, const QString& idNum);
    db::Connection& connection() const;
    const clsDrug& m_owner;
    db::Connection* m_conn = nullptr; // the component's own when null
};

// The component's item object: search, the current item's facts, the counters and the
// stock card.
class DrugItem {
public:
    explicit DrugItem(const clsDrug& owner) : Chargeslip(owner), m_owner(owner) {}

    // Loads the item with that code at the location (in the item master alone when no
    // location is given); true when found. The patient and the requesting station narrow
    // nothing: every patient and station sees the location's stock and prices.
    bool SearchDrug(const QString& code, const Arg& location = components::omitted, const Arg& unused3 = components::omitted,
                    const Arg& patient = components::omitted, const Arg& unused5 = components::omitted,
                    const Arg& requestingStation = components::omitted);

    QString DrugCode;
    QString DrugName;
    QString Description;
    QString GenericName;
    QVariant Status; // true or 1: inactive; null when neither the master nor the location says
    bool Unrestricted = true;
    double ListCost = 0;
    bool SeniorCitizenDiscounted = false;
    SupplierFacts Supplier;
    InventFacts Invent;
    DrugCounters Chargeslip;

    // A station's pending request lines for the patient and department, oldest first:
    // "Drug Code", "Dosage", "Quantity", "Remarks", "RequestNumber", "User", "Request Date"
    // and "Amount". The kind ("O" for a visit) narrows nothing: the patient id does.
    db::Recordset ListPendingRequests(const QString& patient, const QString& station, const Arg& kind,
                                      const QString& department) const;

    // The quantity of the item issued to the patient, 0 when never issued.
    double QuantityIssued(const QString& patient, const QString& item) const;
    // The patient's posted lines: trans. date, ref. #, issued by, drug name, drug code,
    // transaction ("Issued", "Returned", "Adjusted"), quantity, encoder.
    db::Recordset ListPostedDalvo(const QString& patient, int kind) const;

    // Posts one stock-card line (positions as the posting forms pass them), stamped with the
    // server's clock at this moment, and moves the stock on hand of the location: an issue
    // takes the quantity off, a return puts it back.
    void AppendStockCard(const Arg& hospNum, const Arg& idNum, const Arg& itemId, const Arg& transDate, const Arg& refNum,
                         const Arg& quantity, const Arg& issuedQuantity, const Arg& amount, const Arg& userId,
                         const Arg& dosage, const Arg& doctorId, const Arg& locationId, const Arg& targetLocationId,
                         const Arg& roomId, const Arg& shift, const Arg& summaryCode, const Arg& transType,
                         const Arg& creditAdvise, const Arg& debitCredit, const Arg& remarks, const Arg& requestNum,
                         const Arg& patientType, const Arg& fromRequest, const Arg& entryType, const Arg& documentNum,
                         const Arg& chargeFlag = components::omitted, const Arg& cashName = components::omitted);
    // The same with the workstation's host id by reference as the 28th argument.
    void AppendStockCard(const Arg& hospNum, const Arg& idNum, const Arg& itemId, const Arg& transDate, const Arg& refNum,
                         const Arg& quantity, const Arg& issuedQuantity, const Arg& amount, const Arg& userId,
                         const Arg& dosage, const Arg& doctorId, const Arg& locationId, const Arg& targetLocationId,
                         const Arg& roomId, const Arg& shift, const Arg& summaryCode, const Arg& transType,
                         const Arg& creditAdvise, const Arg& debitCredit, const Arg& remarks, const Arg& requestNum,
                         const Arg& patientType, const Arg& fromRequest, const Arg& entryType, const Arg& documentNum,
                         const Arg& chargeFlag, const Arg& cashName, QString& HostID,
                         const Arg& serverDate = components::omitted, const Arg& unused30 = components::omitted,
                         const Arg& employeeAccount = components::omitted);

private:
    void clear();
    const clsDrug& m_owner;
};

// The hospital system's item, stock-card and slip-counter component.
class clsDrug : public components::DatabaseComponent {
public:
    virtual bool InitConnect(QString& connectionString) { return InitConnection(connectionString); }
    DrugItem Drug{*this};
    using components::DatabaseComponent::connection;
};

} // namespace Selvak
