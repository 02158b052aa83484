/*
 * Writes employees whose passwords are scrambled with the same key and starting value that
 * setTestScrambler puts into the settings, so a test that reads passwords through the settings
 * calls both.
 */
#include "support/PasswordRows.h"
#include "components/modEncryption.h"

namespace testsupport {

void setTestScrambler() { modEncryption::setPasswordSettings(kTestPasswordKey, kTestStartingValue); }

void addPasswordRow(db::Connection& c, const PasswordRow& row)
{
    // Null is tested, not empty: an empty text that is not null is scrambled like any other
    // password.
    const QVariant stored = row.password.isNull()
                                ? QVariant()
                                : QVariant(modEncryption::ScrambleText("E", kTestPasswordKey, row.password.toString(),
                                                                       kTestStartingValue));
    c.execute("INSERT INTO PASSWORD.tbpasswordmain (EmployeeId, Password, departmentid, Right_Code1, Right_Code2, "
              "LastName, FirstName, Position) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
              {row.id, stored, row.department, row.right1, row.right2, row.lastName, row.firstName, row.position});
}

} // namespace testsupport
