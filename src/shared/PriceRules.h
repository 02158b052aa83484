#pragma once
// The price of one item line for one patient: base prices by room or out-patient, the HMO,
// VA and foundation (Korvata) prices, and the questions that decide whether they apply.
#include <QString>

namespace mdlMain {

// The item's base price at the location for a room number or "OP". Client KORB takes the
// in-patient price when sellingPriceFlag is set, else the company price; every other client
// takes the in-patient price when inPatientPriceFlag is set, else the out-patient price, and
// for DRASK an account of class "I" sets inPatientPriceFlag first (the caller sees the change).
double GetItemPrice(const QString& itemCode, const QString& locationCode, const QString& roomOrOP,
                    const QString& companyAccount, bool& sellingPriceFlag, bool& inPatientPriceFlag);
QString GetCompanyClass(const QString& accountNum);
// KORB only: the patient's company code is shorter than six characters.
bool IsCompanyCodeShort(const QString& patientId);
// "HMO" or an empty text.
QString GetHMOClass(const QString& patientId);
// Rounded to two decimals; a failure shows its description and gives 0.
double GetHMOPrice(const QString& patientId, const QString& itemCode, const QString& locationCode);
// A failure shows its description and gives False.
bool IsVAAccount(const QString& patientId);
// Rounded to two decimals; a failure shows its description and gives 0.
double GetVAPrice(const QString& patientId, const QString& itemCode, const QString& locationCode);
bool IsKorvataPatient(const QString& patientId);
// The foundation price rounded to two decimals; failures reach the caller as they are.
double GetKorvataPriceOld(const QString& itemCode, const QString& locationCode);
// The same price; failures are raised again with the statement number.
double GetKorvataPrice(const QString& itemCode, const QString& locationCode);

// A posting line's amount: quantity × unit price, "###0.00". Client VONT charges the wards 3D
// and 3E 35% above that, written as a plain number.
QString LineAmount(double quantity, double unitPrice, const QString& stationId);

} // namespace mdlMain
