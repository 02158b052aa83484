#pragma once
// One item of the item master and its supplier, each loaded from the database on demand.
#include <QString>
#include <memory>

namespace db { class Connection; }

class clsInvSupplier {
public:
    QString SupplierID;
    QString SupplierName;
    void Init(db::Connection& conn, const QString& supplierId);
};

class clsInvMaster {
public:
    QString ItemID;
    QString ItemName;
    QString ItemDesc;
    bool IsPNF = false;

    // Loads the item (an item not in the master leaves the record empty).
    void Init(db::Connection& conn, const QString& itemId);
    // The item's supplier; read again only when the item has another supplier than the last.
    clsInvSupplier& Supplier();

private:
    db::Connection* m_conn = nullptr;
    QString m_supplierId;
    std::unique_ptr<clsInvSupplier> m_supplier;
};
