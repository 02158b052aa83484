#pragma once
// Single facts about one item, read from the inventory tables at the moment of use.
#include <QString>

namespace mdlMain {

// The item's fixed charge and fixed cash price at the dispensing location; 0 when none.
double GetFixedCharge(const QString& itemCode);
double GetFixedPrice(const QString& itemCode);
// The item's fixed employee price; 0 when none.
double GetFixedEmpPrice(const QString& itemCode);
// 1 for an MDRP item, else 0.
short isMDRP(const QString& itemCode);
double GetMDRPPrice(const QString& itemCode);
bool CheckVATExempt(const QString& itemCode);
QString GetBrandName(const QString& itemCode);
// The unit's name; "0" when the item has none, empty when there is no such item.
QString GetUOM(const QString& itemCode);
// The item code of a scanned barcode; a text that is no barcode comes back unchanged.
QString BarcodeToItemID(const QString& code);

} // namespace mdlMain
