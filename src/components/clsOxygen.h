#pragma once
#include "components/Component.h"
#include "db/Recordset.h"
#include <QVariant>

namespace Haskerel {

// One oxygen record, the values of AddOxygenRecord in their order (the order is the contract).
struct OxygenRecord {
    QString IdNum;          // admission or visit number
    QString RefNum;         // charge-slip number
    QString ItemID;         // oxygen item code
    QString InitialReading; // the readings and the consumption as the boxes show them
    QString LastReading;
    QString Consumed;
    double Quantity = 0;    // negative in a cancel's reversing record
    double Amount = 0;
    QString TankNum;
    QString Spare;
    QVariant UserID;        // the session's employee code, stored as it comes
    short Shift = 0;
    QString Room;
    QString ChargeCode;
};

// The oxygen record component: oxygen items with their rate, the records and a patient's list.
class clsOxygen : public components::DatabaseComponent {
public:
    // Makes the oxygen item with that code the current one; false when there is none.
    virtual bool Search(const QString& code);
    QString Code;
    QString Description;
    double RateA = 0;

    // Writes one charge, stamped with the server's time and "Posted". False, and nothing
    // written, for a negative quantity: a charge is reversed only by its cancel.
    virtual bool AddOxygenRecord(const OxygenRecord& r);
    // Cancels the "Posted" charge of the record's patient and slip: that charge becomes
    // "Cancelled" and the reversing record (the charge's values negated) is written "Adjusted",
    // in one transaction. False, and nothing written, when no such charge is still "Posted"
    // (already cancelled, or cancelled meanwhile by another desk).
    virtual bool CancelOxygenRecord(const OxygenRecord& reversal);

    // The patient's records, oldest first: "Trans. Date", "Ref. #", "Posted by", "Description",
    // "Code", "Status", "Quantity" and "Amount" (texts with thousands separators), "Room",
    // "Initial", "Last", "Consumed", "Tank #".
    virtual db::Recordset ListPosted(const QString& idNum);
};

} // namespace Haskerel
