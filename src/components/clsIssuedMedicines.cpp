/*
 * Lets a clerk pick an item issued to a patient and totals that item's stock-card rows. ShowList
 * runs the pick list, settles which slip applies and hands over to LoadIssued, which fills the
 * component's public totals. The list and the totals select issued rows by the same condition, so
 * both count the same lines as issued.
 */
#include "components/clsIssuedMedicines.h"
#include "db/Connection.h"
#include "db/LikePattern.h"
#include <QHBoxLayout>
#include <QLabel>

namespace Pellory {
namespace {
// What a slip issued is its 'CS' rows, a correction (entry type 3) among them: it is posted
// under the slip it corrects, takes stock off and is charged like an issue, so what it adds
// may come back too. Returns are the 'CC' rows under the slip they reverse.
const char* const kIssued = "SummaryCode = 'CS'";
const char* const kTakenBack = "SummaryCode = 'CC'";
} // namespace

QString clsIssuedMedicines::ShowList(const QString& patientId, const QString& chargeSlip, const QString& patientName)
{
    // Cleared before the list opens, so that closing it does not leave the previous pick's figures
    // behind.
    IssuedQuantity = Amount = ReturnedQuantity = 0;
    ChargeSlip.clear();
    frmIssuedMedicines list(connection(), patientId.trimmed(), chargeSlip.trimmed(), patientName.trimmed());
    const QString code = components::pick(list, QString()).trimmed();
    if (code.isEmpty())
        return code;
    // With no slip given, the newest slip that issued the item is the one returned against.
    QString slip = chargeSlip.trimmed();
    // StockCardID settles rows with the same TransDate: the higher number wins.
    if (slip.isEmpty())
        slip = connection()
                   .scalar(QString("SELECT RefNum FROM tbInvStockCard WHERE IdNum = ? AND ItemID = ? AND %1 "
                                   "ORDER BY TransDate DESC, StockCardID DESC LIMIT 1")
                               .arg(kIssued),
                       { patientId.trimmed(), code })
                   .toString();
    LoadIssued(patientId, slip, code);
    return code;
}

bool clsIssuedMedicines::LoadIssued(const QString& patientId, const QString& chargeSlip, const QString& itemId)
{
    // Both queries bind this one key, so their placeholders must keep the order patient, slip,
    // item.
    const db::Params key { patientId.trimmed(), chargeSlip.trimmed(), itemId.trimmed() };
    // An aggregate without GROUP BY gives one row even when nothing matches, hence the COALESCE to
    // 0 and the row count that decides the result. An issue of 10 and a correction of 2 on the
    // slip load as 12; returns are summed separately and not taken off.
    const db::Recordset issued = connection().query(
        QString("SELECT COUNT(*) AS n, COALESCE(SUM(Quantity), 0) AS Quantity, COALESCE(SUM(Amount), 0) AS Amount "
                "FROM tbInvStockCard WHERE IdNum = ? AND RefNum = ? AND ItemID = ? AND %1")
            .arg(kIssued),
        key);
    IssuedQuantity = issued.number("Quantity");
    Amount = issued.number("Amount");
    ReturnedQuantity = connection()
                           .scalar(QString("SELECT COALESCE(SUM(Quantity), 0) FROM tbInvStockCard "
                                           "WHERE IdNum = ? AND RefNum = ? AND ItemID = ? AND %1")
                                       .arg(kTakenBack),
                               key)
                           .toDouble();
    ChargeSlip = chargeSlip.trimmed();
    return issued.number("n") > 0;
}

frmIssuedMedicines::frmIssuedMedicines(db::Connection& conn, const QString& patientId, const QString& chargeSlip,
    const QString& patientName, QWidget* parent)
    : components::PickList(
        "List of Issued Items", "Item code or the beginning of the item's name",
        [&conn, patientId, chargeSlip](const QString& text) {
            // An empty slip makes the first half of the slip test true, so every slip is listed,
            // one row per item and slip. The left join keeps an issued item that tbInvMaster
            // lacks; it shows a blank description and is found by code only. The connection is
            // captured by reference and must outlive the list.
            return conn.query(
                QString(
                    "SELECT S.ItemID AS \"Code\", TRIM(COALESCE(M.ItemName, '') || ' ' || COALESCE(M.ItemDesc, '')) "
                    "AS \"Product Description\", S.RefNum AS \"Charge Slip\", SUM(S.Quantity) AS \"Qty. Issued\", "
                    "SUM(S.Amount) AS \"Amount\" "
                    "FROM tbInvStockCard S LEFT JOIN tbInvMaster M ON M.ItemID = S.ItemID "
                    "WHERE S.IdNum = ? AND (? = '' OR S.RefNum = ?) AND %1 "
                    "AND (UPPER(S.ItemID) LIKE ? ESCAPE '\\' OR UPPER(M.ItemName) LIKE ? ESCAPE '\\') "
                    "GROUP BY S.ItemID, M.ItemName, M.ItemDesc, S.RefNum ORDER BY M.ItemName, S.RefNum")
                    .arg(kIssued),
                { patientId, chargeSlip, chargeSlip, db::beginsWith(text), db::beginsWith(text) });
        },
        parent)
{
    setObjectName("frmIssuedMedicines");
    setFigureColumns({"Qty. Issued"});
    setMoneyColumns({"Amount"});
    topLine()->addWidget(new QLabel(patientName, this));
}

} // namespace Pellory
