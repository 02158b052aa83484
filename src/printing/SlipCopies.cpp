#include "printing/SlipCopies.h"
#include "platform/AppError.h"
#include "platform/RegistryStore.h"
#include <QRegularExpression>

namespace mdlMain {

short slipCopiesFromText(const QString& stored)
{
    static const QRegularExpression whole("^\\s*[0-9]{1,2}\\s*$");
    if (!whole.match(stored).hasMatch())
        return 1;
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

} // namespace mdlMain
