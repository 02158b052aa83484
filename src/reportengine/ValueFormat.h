#pragma once
#include <QString>
#include <QVariant>

namespace reportengine {

// A value as a report shows it. A format of "#", "0", "," and "." is a number mask
// ("#,##0.00": thousands grouped, two decimals; "#,##0.##": up to two); any other format is a
// date-time pattern ("MM/dd/yyyy hh:mm AP") applied to dates and to texts that hold one.
QString formatValue(const QVariant& value, const QString& format);

// A number as its format shows it, kept a number: to the decimals a number mask shows ("#,##0.00":
// 812.1999999999999 is 812.2), else to 15 significant digits, dropping the binary rest of a sum.
double shownNumber(double value, const QString& format);

// A value read as a number: numbers as they are, texts by their digits, anything else 0.
double toNumber(const QVariant& value);

} // namespace reportengine
