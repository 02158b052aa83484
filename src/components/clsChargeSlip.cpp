/*
 * Lets the clerk pick one of a patient's charge slips, which are found by grouping the patient's
 * stock card lines by RefNum.
 */
#include "components/clsChargeSlip.h"
#include "db/Connection.h"
#include "db/LikePattern.h"
#include <QHBoxLayout>
#include <QLabel>

namespace Ganwick {

QString clsChargeSlip::ShowList(const QString& patientId, const QString& patientName)
{
    frmChargeSlipList list(connection(), patientId.trimmed(), patientName.trimmed());
    return components::pick(list, QString());
}

frmChargeSlipList::frmChargeSlipList(
    db::Connection& conn, const QString& patientId, const QString& patientName, QWidget* parent)
    : components::PickList(
        "List of Charge Slips", "Charge slip number or its beginning",
        [&conn, patientId](const QString& text) {
            // A slip is dated by its earliest line, and the latest slips come first. A NULL
            // EntryType is let in by its own test, since NOT NULL = 3 is not true in SQL and would
            // drop the line. The query holds conn by reference, so the connection must outlive the
            // list.
            return conn.query("SELECT RefNum AS \"Charge Slip\", MIN(TransDate) AS \"Date\", "
                              "COUNT(*) AS \"Lines\", SUM(Amount) AS \"Amount\" "
                              "FROM tbInvStockCard WHERE IdNum = ? AND SummaryCode = 'CS' "
                              "AND (EntryType IS NULL OR NOT EntryType = 3) AND UPPER(RefNum) LIKE ? ESCAPE '\\' "
                              "GROUP BY RefNum ORDER BY MIN(TransDate) DESC, RefNum",
                { patientId, db::beginsWith(text) });
        },
        parent)
{
    setObjectName("frmChargeSlipList");
    setMoneyColumns({"Amount"});
    setDateColumns({"Date"});
    topLine()->addWidget(new QLabel(patientName, this));
}

} // namespace Ganwick
