/*
 * Reads one stored setting in two ways: GetChargeSlipCopies turns unusable text into 1, while
 * storedSlipCopies throws on text that is no number and rounds fractions.
 */
#include "printing/SlipCopies.h"
#include "platform/AppError.h"
#include "platform/RegistryStore.h"
#include "shared/Numbers.h"
#include <QRegularExpression>

namespace mdlMain {

short slipCopiesFromText(const QString& stored)
{
    static const QRegularExpression whole("^\\s*[0-9]{1,2}\\s*$");
    if (!whole.match(stored).hasMatch())
        return 1;
    // "07" gives 7; "100" has already failed the pattern on its third digit, and "0" passes it but
    // the range test turns it into 1.
    const int n = stored.trimmed().toInt();
    return short(n >= 1 && n <= 99 ? n : 1);
}

short GetChargeSlipCopies(bool /*flag*/)
{
    return platform::sharedRoutine("mdlMain", "GetChargeSlipCopies", [&](platform::Line& line) {
        line = 100;
        const QString stored = platform::GetSetting("Dalvo Module", "Settings", "ChargeSlipCopies", "1");
        line = 102;
        return slipCopiesFromText(stored);
    });
}

short storedSlipCopies()
{
    const QString stored = platform::GetSetting("Dalvo Module", "Settings", "ChargeSlipCopies", "1");
    double value = 0;
    if (!numbers::isRegionalNumber(stored, &value))
        throw platform::AppError(13, platform::kProjectName, "Type mismatch");
    // Rounding precedes the range test: 2.5 becomes 2, 3.5 becomes 4, and 32767.4 still fits as
    // 32767.
    const long long n = numbers::roundHalfEven(value);
    if (n < -32768 || n > 32767)
        throw platform::AppError(6, platform::kProjectName, "Overflow");
    return short(n);
}

} // namespace mdlMain
