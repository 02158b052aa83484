#pragma once
// Erasing and filling the print tables that the slip and memo reports read.
#include <QString>

namespace mdlMain {

void ClearChargePrint(const QString& userID, const QString& idNum, const QString& refNum);
void AppendCharge(const QString& userID, const QString& refNum, const QString& description, const QString& quantity,
                  double amount, const QString& idNum, const QString& itemID, double unitPrice, double discount,
                  const QString& discountType, const QString& dosage, const QString& nurse, const QString& scNumber,
                  double discountPercentage, bool isVATExempt, short isMDRP, const QString& SCPWDID, const QString& S2ID,
                  double taxableAmount, double vatAmount, double origUnitPrice, double netAmount);
// Both memo routines let a failure reach the caller unchanged.
void ClearCMPrint(const QString& userID, const QString& idNum, const QString& refNum);
void AppendCM(const QString& userID, const QString& refNum, const QString& description, double quantity,
              double amount, const QString& chargeSlip, short qtyIssued, const QString& idNum);

} // namespace mdlMain
