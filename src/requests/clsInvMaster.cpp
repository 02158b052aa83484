/*
 * Reads an item and, when asked, its supplier from the inventory tables. Init has to run first: it
 * keeps the connection and the item's supplier code, and Supplier uses both to fetch a supplier
 * row only when it differs from the one held. An AppError leaves each routine with that routine's
 * name added.
 */
#include "requests/clsInvMaster.h"
#include "db/Connection.h"
#include "platform/AppError.h"

namespace {
// Rethrows an AppError under one common number with the routine added to its text. Supplier runs
// the supplier's Init inside its own guard, so an error there names both, the inner one first.
template <class F>
void reraising(const char* routine, F&& body)
{
    try {
        body();
    } catch (const platform::AppError& e) {
        throw platform::AppError(platform::kReraisedNumber, QStringLiteral("prjTarnwellRuzoderodu.") + routine,
                                 e.description() + "\nin prjTarnwellRuzoderodu." + routine + " at line 100");
    }
}
} // namespace

void clsInvSupplier::Init(db::Connection& conn, const QString& supplierId)
{
    reraising("clsInvSupplier.Init", [&] {
        SupplierID.clear();
        SupplierName.clear();
        const db::Recordset rs = conn.query("SELECT * FROM tbInvSupplier WHERE SupplierID = ?", {supplierId});
        if (rs.isEmpty())
            return;
        SupplierID = rs.text("SupplierID");
        SupplierName = rs.text("SupplierName");
    });
}

void clsInvMaster::Init(db::Connection& conn, const QString& itemId)
{
    reraising("clsInvMaster.Init", [&] {
        m_conn = &conn;
        ItemID.clear();
        ItemName.clear();
        ItemDesc.clear();
        m_supplierId.clear();
        IsPNF = false;
        const db::Recordset rs = conn.query("SELECT * FROM tbInvMaster WHERE ItemID = ?", {itemId});
        if (rs.isEmpty())
            return;
        ItemID = rs.text("ItemID");
        ItemName = rs.text("ItemName");
        ItemDesc = rs.text("ItemDesc");
        m_supplierId = rs.text("SupplierID");
        if (rs.hasField("PNF") && !rs.isNull("PNF"))
            IsPNF = rs.boolean("PNF");
    });
}

clsInvSupplier& clsInvMaster::Supplier()
{
    reraising("clsInvMaster.Supplier", [&] {
        if (!m_supplier)
            m_supplier = std::make_unique<clsInvSupplier>();
        // A supplier that was not found leaves SupplierID empty, so the next call queries again.
        if (m_supplier->SupplierID != m_supplierId && m_conn)
            m_supplier->Init(*m_conn, m_supplierId);
    });
    return *m_supplier;
}
