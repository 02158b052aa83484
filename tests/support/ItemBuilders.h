#pragma once
#include "components/clsDrug.h"
#include "db/Connection.h"
#include <memory>

namespace testsupport {

// An item in the master with its stock and prices at one location.
void addItem(db::Connection& c, const QString& itemId, const QString& name, const QString& location, double onHand,
             double priceIn, double priceOut = 0);

// A drug component connected to the session's databases.
std::shared_ptr<Selvak::clsDrug> connectedDrug();

// Posts one issue line of a manual posting (the in-patient form's 28 arguments).
void postIssue(Selvak::clsDrug& drug, const QString& idNum, const QString& itemId, const QString& refNum, double quantity,
               double amount, const QString& location = "21");

} // namespace testsupport
