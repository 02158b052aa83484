#pragma once
#include "platform/AppError.h"

namespace reportengine {

// Errors of the report engine carry its own source and numbers, so a caller's error box
// tells them apart from database errors.
inline const QString kEngineSource = QStringLiteral("Report Engine");
constexpr long kFileError = -2147206461L;   // a report file that cannot be opened or read
constexpr long kEngineErrorNumber = -2147206400L; // anything else the engine refuses

inline platform::AppError engineError(const QString& description, long number = kEngineErrorNumber)
{
    return platform::AppError(number, kEngineSource, description);
}

} // namespace reportengine
