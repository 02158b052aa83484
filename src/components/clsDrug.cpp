/*
 * Reads and writes the stock side of the desk: number sequences for slips and memos, the current
 * item, and the lines of the stock card. A number is read with a Current method and used up by the
 * matching Update method, so the two calls belong together. SearchDrug fills the item's fields
 * from the master and, when a location is given, from that location's stock row. AppendStockCard
 * writes a card line and moves the stock on hand in one transaction, and the listing methods read
 * such lines back.
 */
#include "components/clsDrug.h"
#include "db/DateText.h"
#include "db/Connection.h"
#include "db/ServerFunctions.h"

namespace Selvak {
namespace {
// These names are stored as keys in tbInvDrugCounter. Changing one would start its sequence again
// at 1.
const QString kChargeSlip = QStringLiteral("ChargeSlip");
const QString kCreditMemo = QStringLiteral("CreditMemo");
const QString kAdjustmentSlip = QStringLiteral("AdjustmentSlip");

// The shared counter's key: an empty text, never null.
QVariant counterKey(const QString& idNum) { return idNum.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(idNum); }

// A text argument; null when omitted.
QVariant textOf(const Arg& a) { return a.omitted() || a.value().isNull() ? QVariant() : QVariant(a.text()); }
// An omitted argument is stored as NULL, not as 0, so the card can tell "not given" from a real
// zero. A text that is no number becomes 0.
QVariant numberOf(const Arg& a) { return a.omitted() || a.value().isNull() ? QVariant() : QVariant(a.value().toDouble()); }
QVariant integerOf(const Arg& a) { return a.omitted() || a.value().isNull() ? QVariant() : QVariant(a.value().toInt()); }

// A date handed over in any form the desk writes ("mm/dd/yyyy hh:mm:ss", the database's own):
// the card keeps the database's one form, with the time given.
QVariant storedDateOf(const Arg& a)
{
    // An omitted date and one that readDateText cannot read both end as NULL; neither stops the
    // posting.
    if (a.omitted() || a.value().isNull())
        return QVariant();
    const std::optional<db::DateText> d = db::readDateText(a.text());
    return d ? QVariant(db::toDbDateTime(d->value)) : QVariant();
}
}

// Counters ------------------------------------------------------------------------------

DrugCounters DrugCounters::on(db::Connection& c) const
{
    // Gives counters for the same owner that work on the given connection instead of the owner's.
    // Only its address is kept, so the connection must outlive the returned object.
    DrugCounters counters(m_owner);
    counters.m_conn = &c;
    return counters;
}

db::Connection& DrugCounters::connection() const { return m_conn ? *m_conn : m_owner.connection(); }

// Returns the number to use next without using it up: until advance is called, the same number
// comes back. A counter that has no row yet stands at 1.
qint64 DrugCounters::current(const QString& counter, const QString& idNum) const
{
    const QVariant v = connection().scalar(
        "SELECT NextNumber FROM tbInvDrugCounter WHERE CounterName = ? AND IdNum = ?", {counter, counterKey(idNum)});
    return v.isNull() ? 1 : v.toLongLong();
}

// A counter's first advance inserts 2, because current has already given out 1 for the missing
// row. After that each call adds one: 1 is read, 2 is stored, 2 is read, 3 is stored.
void DrugCounters::advance(const QString& counter, const QString& idNum)
{
    // One statement: the read-and-add cannot be split by another desk.
    connection().execute(
        "INSERT INTO tbInvDrugCounter (CounterName, IdNum, NextNumber) VALUES (?, ?, 2) "
        "ON CONFLICT (CounterName, IdNum) DO UPDATE SET NextNumber = tbInvDrugCounter.NextNumber + 1",
        {counter, counterKey(idNum)});
}

QString DrugCounters::CurrentDalvoChargeSlip(const QString& patient) const
{
    // An admission's own slips carry the admission number, so they never meet another
    // admission's or the shared numbers on the stock card.
    const QString id = patient.trimmed();
    // With 5 next for the admission "1234" the slip is "1234-5"; with no patient and 5 next in the
    // shared sequence it is "5".
    const QString n = QString::number(current(kChargeSlip, id));
    return id.isEmpty() ? n : id + "-" + n;
}

// The patient must be the one given to CurrentDalvoChargeSlip, since the trimmed number selects
// the counter row to advance.
void DrugCounters::UpdateDalvoChargeSlip(const QString& patient) { advance(kChargeSlip, patient.trimmed()); }
QString DrugCounters::CurrentCreditMemo() const { return QString::number(current(kCreditMemo, {})); }
void DrugCounters::UpdateCreditMemo() { advance(kCreditMemo, {}); }
// Adjustment slips share the memo column of the stock card with credit memos: "A" keeps
// the two sequences apart.
QString DrugCounters::CurrentAdjustmentSlip() const { return "A" + QString::number(current(kAdjustmentSlip, {})); }
// The "A" belongs to the shown number only; the counter itself holds the plain number.
void DrugCounters::UpdateAdjustmentSlip() { advance(kAdjustmentSlip, {}); }

// Current item ---------------------------------------------------------------------------

void DrugItem::clear()
{
    DrugCode.clear();
    DrugName.clear();
    Description.clear();
    GenericName.clear();
    Status = QVariant();
    // Starts as true because SearchDrug overwrites it only when the master has the column and a
    // value in it.
    Unrestricted = true;
    ListCost = 0;
    SeniorCitizenDiscounted = false;
    Supplier = {};
    Invent = {};
}

// Loads an item by its exact code and returns whether it was found. With a location, the item must
// also have a stock row there; without one, the master alone decides and Invent keeps its cleared
// values. The fields are cleared first, so a failed search never leaves the previous item behind.
bool DrugItem::SearchDrug(const QString& code, const Arg& location, const Arg&, const Arg&, const Arg&, const Arg&)
{
    clear();
    const bool atLocation = !location.omitted();
    // With no location the join compares LocationID with NULL, which matches no row, so the item
    // still comes back once with empty stock columns. InventItemID shows whether the join found a
    // stock row. The aliases keep stock columns apart from those of the same name in M.*.
    const db::Recordset rs = m_owner.connection().query(
        "SELECT M.*, S.SupplierName AS SupplierName, I.ItemID AS InventItemID, I.ItemStatus AS LocationStatus, "
        "I.OnHand, I.AverageCost AS InvAverageCost, I.SellingPriceIn, I.SellingPriceOut, I.MarkupIn, I.MarkupOut, "
        "I.RateA, I.OPRate, I.TibDiscPercent, I.TibDiscAmount, I.TibExpiry "
        "FROM tbInvMaster M "
        "LEFT JOIN tbInvent I ON I.ItemID = M.ItemID AND I.LocationID = ? "
        "LEFT JOIN tbInvSupplier S ON S.SupplierID = M.SupplierID "
        "WHERE M.ItemID = ?",
        {atLocation ? QVariant(location.text()) : QVariant(), code});
    if (rs.isEmpty() || (atLocation && rs.isNull("InventItemID")))
        return false;
    DrugCode = rs.text("ItemID");
    DrugName = rs.text("ItemName");
    Description = rs.text("ItemDesc");
    GenericName = rs.text("GenericName");
    // An item set inactive in the master is inactive everywhere; otherwise the location says.
    const QVariant master = rs.value("ItemStatus");
    // A master status of 1 stands whatever the location says; a master of 0 or NULL with a
    // location status of 1 gives 1. Without a location the master's value is taken as it is, NULL
    // included.
    Status = (!master.isNull() && db::toBool(master)) || !atLocation ? master : rs.value("LocationStatus");
    // Some item masters have no Unrestricted column: every item is then unrestricted.
    if (rs.hasField("Unrestricted") && !rs.isNull("Unrestricted"))
        Unrestricted = rs.boolean("Unrestricted");
    ListCost = rs.number("ListCost");
    SeniorCitizenDiscounted = rs.boolean("SeniorCitizenDiscounted");
    Supplier.SupplierName = rs.text("SupplierName");
    if (atLocation) {
        Invent.StockOnHand = rs.number("OnHand");
        Invent.AverageCost = rs.number("InvAverageCost");
        Invent.SellingPriceIn = rs.number("SellingPriceIn");
        Invent.SellingPriceOut = rs.number("SellingPriceOut");
        Invent.MarkupIn = rs.number("MarkupIn");
        Invent.MarkupOut = rs.number("MarkupOut");
        Invent.RateA = rs.number("RateA");
        Invent.OPRate = rs.number("OPRate");
        Invent.TibDiscPercent = rs.number("TibDiscPercent");
        Invent.TibDiscAmount = rs.number("TibDiscAmount");
        Invent.TibExpiry = rs.text("TibExpiry");
    }
    return true;
}

// Adds up the lines with SummaryCode 'CS' only, so returns carded as 'CC' are not taken off:
// issues of 5 and 2 with a return of 3 give 7. With no lines the result is 0.
double DrugItem::QuantityIssued(const QString& patient, const QString& item) const
{
    return m_owner.connection()
        .scalar("SELECT COALESCE(SUM(Quantity), 0) FROM tbInvStockCard WHERE IdNum = ? AND ItemID = ? AND SummaryCode = 'CS'",
                {patient, item})
        .toDouble();
}

db::Recordset DrugItem::ListPostedDalvo(const QString& patient, int kind) const
{
    Q_UNUSED(kind); // the desk lists the central supply room's lines only
    // The reference follows AppendStockCard, which keeps a memo number in CreditMemoNum for
    // returns and for entry types 2 and 3. Entry type 3 is tested before 'CC', so a line that is
    // both reads "Adjusted". The issuer's name falls back to the user id when there is no employee
    // row or when either name is NULL, as joining text with NULL gives NULL. StockCardID keeps
    // lines of the same moment in a fixed order.
    db::Recordset rs = m_owner.connection().query(
        "SELECT S.TransDate AS \"Trans. Date\", "
        "CASE WHEN S.SummaryCode = 'CC' OR S.EntryType IN (2, 3) THEN S.CreditMemoNum ELSE S.RefNum END AS \"Ref. #\", "
        "COALESCE(P.LastName || ', ' || P.FirstName, S.UserID) AS \"Issued by\", "
        "TRIM(COALESCE(M.ItemName, '') || ' ' || COALESCE(M.ItemDesc, '')) AS \"Drug Name\", "
        "S.ItemID AS \"Drug Code\", "
        "CASE WHEN S.EntryType = 3 THEN 'Adjusted' WHEN S.SummaryCode = 'CC' THEN 'Returned' ELSE 'Issued' END AS \"Transaction\", "
        "S.Quantity AS \"Quantity\", S.UserID AS \"Encoder\" "
        "FROM tbInvStockCard S "
        "LEFT JOIN tbInvMaster M ON M.ItemID = S.ItemID "
        "LEFT JOIN PASSWORD.tbpasswordmain P ON P.EmployeeId = S.UserID "
        "WHERE S.IdNum = ? ORDER BY S.TransDate, S.StockCardID",
        {patient});
    return db::withShownDates(rs, "Trans. Date");
}

// Stock card -----------------------------------------------------------------------------

db::Recordset DrugItem::ListPendingRequests(const QString& patient, const QString& station, const Arg&,
                                            const QString& department) const
{
    // A request counts as pending while its RecordStatus is NULL or empty. The oldest requests
    // come first, and RequestNum settles the order of those with the same date.
    return m_owner.connection().query(
        "SELECT ItemID AS \"Drug Code\", Dosage, Quantity, Remarks, RequestNum AS RequestNumber, UserID AS \"User\", "
        "RequestDate AS \"Request Date\", Amount FROM tbPharmaCommunication "
        "WHERE IDNum = ? AND StationID = ? AND RevenueID = ? AND (RecordStatus IS NULL OR RecordStatus = '') "
        "ORDER BY RequestDate, RequestNum",
        {patient.trimmed(), station.trimmed(), department.trimmed()});
}

void DrugItem::AppendStockCard(const Arg& a1, const Arg& a2, const Arg& a3, const Arg& a4, const Arg& a5, const Arg& a6,
                               const Arg& a7, const Arg& a8, const Arg& a9, const Arg& a10, const Arg& a11,
                               const Arg& a12, const Arg& a13, const Arg& a14, const Arg& a15, const Arg& a16,
                               const Arg& a17, const Arg& a18, const Arg& a19, const Arg& a20, const Arg& a21,
                               const Arg& a22, const Arg& a23, const Arg& a24, const Arg& a25, const Arg& a26,
                               const Arg& a27)
{
    // For callers without a host id: the empty text is stored as NULL in HostID.
    QString noHost;
    AppendStockCard(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22,
                    a23, a24, a25, a26, a27, noHost);
}

// Posts one stock card line and changes the item's stock at locationId to match. The arguments are
// positional and many are optional, so a shifted argument would land in another column without an
// error. HostID is only read here, although it is taken by reference.
void DrugItem::AppendStockCard(const Arg& hospNum, const Arg& idNum, const Arg& itemId, const Arg& transDate,
                               const Arg& refNum, const Arg& quantity, const Arg& issuedQuantity, const Arg& amount,
                               const Arg& userId, const Arg& dosage, const Arg& doctorId, const Arg& locationId,
                               const Arg& targetLocationId, const Arg& roomId, const Arg& shift, const Arg& summaryCode,
                               const Arg& transType, const Arg& creditAdvise, const Arg& debitCredit, const Arg& remarks,
                               const Arg& requestNum, const Arg& patientType, const Arg& fromRequest,
                               const Arg& entryType, const Arg& documentNum, const Arg& chargeFlag, const Arg& cashName,
                               QString& HostID, const Arg& serverDate, const Arg&, const Arg& employeeAccount)
{
    // A cash sale is carded under "CASH" with the buyer's id beside it.
    const bool cash = hospNum.text().trimmed().compare("CASH", Qt::CaseInsensitive) == 0;
    // A sale with hospNum "CASH" and idNum "778" is carded with IdNum "CASH" and CashIDnum "778".
    // When idNum is empty or is itself "CASH", CashIDnum stays NULL.
    const QString buyer = idNum.text().trimmed();
    const QVariant cardIdNum = cash ? QVariant(QStringLiteral("CASH")) : textOf(idNum);
    const QVariant cashIdNum =
        cash && !buyer.isEmpty() && buyer.compare("CASH", Qt::CaseInsensitive) != 0 ? QVariant(buyer) : QVariant();
    // Returns and corrections carry their memo or adjustment number in the 25th place; the
    // issues of requests carry the requested item's code there.
    const bool credit = summaryCode.text().trimmed().compare("CC", Qt::CaseInsensitive) == 0;
    // A null entry type counts as 0 here, an ordinary line, while the column itself is still
    // stored as NULL.
    const int kind = entryType.value().toInt();
    const bool memo = credit || kind == 2 || kind == 3;
    // Converted once, so that the card line and the stock change below use the same number. A null
    // quantity counts as 0.
    const double qty = quantity.value().toDouble();

    auto& c = m_owner.connection();
    // Covers both statements below, so that the card line and the new stock on hand are committed
    // together.
    db::Transaction t(c);
    // The line is stamped with the server's clock at this moment, whatever date the form
    // read earlier (a desk left open past midnight must not post under yesterday).
    const QString now = db::toDbDateTime(db::fromDbDateTime(c.scalar("SELECT GETDATE()")));
    // The values bind by position and must keep the order of the column list. The server's time
    // goes to TransDate, while the caller's transDate is kept as EntryDate. documentNum fills
    // exactly one of two columns: CreditMemoNum for a memo line, RequestedItemID for the others;
    // the other one is NULL.
    c.execute(
        "INSERT INTO tbInvStockCard (HospNum, IdNum, CashIDnum, ItemID, TransDate, EntryDate, RefNum, Quantity, IssuedQuantity, "
        "Amount, UserID, Dosage, DoctorID, LocationID, TargetLocationID, RoomID, Shift, SummaryCode, TransType, "
        "CreditAdvise, DebitCredit, Remarks, RequestNum, PatientType, FromRequest, EntryType, CreditMemoNum, "
        "RequestedItemID, ChargeFlag, CashName, HostID, ServerDate, EmployeeAccount) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {textOf(hospNum), cardIdNum, cashIdNum, textOf(itemId), now, storedDateOf(transDate), textOf(refNum), qty,
         numberOf(issuedQuantity), numberOf(amount), textOf(userId), textOf(dosage), textOf(doctorId),
         textOf(locationId), textOf(targetLocationId), textOf(roomId), integerOf(shift), textOf(summaryCode),
         textOf(transType), textOf(creditAdvise), textOf(debitCredit), textOf(remarks), textOf(requestNum),
         textOf(patientType), integerOf(fromRequest), integerOf(entryType), memo ? textOf(documentNum) : QVariant(),
         memo ? QVariant() : textOf(documentNum), integerOf(chargeFlag), textOf(cashName), HostID.isEmpty() ? QVariant() : QVariant(HostID),
         storedDateOf(serverDate), textOf(employeeAccount)});
    // Only 'CC' adds to the stock; every other line takes its quantity off, so a negative quantity
    // there raises it. From 10 on hand, an issue of 3 leaves 7 and a return of 3 gives 13. A NULL
    // OnHand counts as 0, as NULL plus a number would stay NULL.
    c.execute("UPDATE tbInvent SET OnHand = COALESCE(OnHand, 0) + ? WHERE ItemID = ? AND LocationID = ?",
              {credit ? qty : -qty, textOf(itemId), textOf(locationId)});
    t.commit();
}

} // namespace Selvak
