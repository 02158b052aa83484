#pragma once
#include "db/Connection.h"
#include <QString>
#include <QVariant>

namespace testsupport {

// The scrambler settings the password rows below are written with.
inline const QString kTestPasswordKey = QStringLiteral("KQZMWRTLPVXNB");
constexpr int kTestStartingValue = 0x5A;
// Puts the test key and starting value into this workstation's settings.
void setTestScrambler();

// An employee of the password table. The password is stored scrambled under the test key;
// a null password stays null.
struct PasswordRow {
    QString id;
    QVariant password;
    QString department = "15";
    QString right1 = "A";
    QString right2 = "S";
    QString lastName = "REYES";
    QString firstName = "ANA";
    QString position = "SUPERVISOR";
};
void addPasswordRow(db::Connection& c, const PasswordRow& row);

} // namespace testsupport
