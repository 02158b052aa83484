#pragma once
#include <QLocale>
#include <QString>

// Number readers, rounding and display formats shared by every window.
namespace numbers {

// The number at the start of a text: blanks ignored anywhere, "." as decimal point, an
// exponent with E or D, &H/&O whole numbers; 0 when there is none. Throws an AppError
// ("Overflow") for a number too large to hold.
double numberAtStart(const QString& text);

// A text read as a number by the regional settings: the whole text (blanks around it
// allowed) with sign, thousands separators, decimal separator, currency sign or exponent.
bool isRegionalNumber(const QString& text, double* value = nullptr);
// The same without exponent or currency sign: digits with sign, thousands separators and
// decimal separator only, as a price or an amount is typed.
bool isPlainDecimal(const QString& text, double* value = nullptr);

// The range of the money columns (SQL Server money).
constexpr double kMoneyMin = -922337203685477.5808;
constexpr double kMoneyMax = 922337203685477.5807;
bool inMoneyRange(double value);

// The regional settings used by the readers and formats (the workstation's by default).
QLocale regional();
void setRegional(const QLocale& locale);

// Rounds on the decimal value (2.675 is 2.675, not 2.67499...), halves away from zero.
double roundDecimal(double value, int places);
// Whole-number conversion with halves to the even neighbour (2.5 -> 2, 3.5 -> 4). Throws an
// AppError ("Overflow") for a value beyond the whole numbers it can give, before converting.
long long roundHalfEven(double value);

// Formats a number by a mask such as "#,##0.00", "0.00", "#,##0", "0.00000": the decimals
// are the zeros after the point (rounded on the decimal value, halves away from zero), a
// comma anywhere before the point groups thousands with ",", "." is the decimal point.
// Throws an AppError ("Overflow") for an infinite value or one that is not a number.
QString format(double value, const QString& mask);

// A number as plain text, the way a number turns into text without a format: up to 15
// significant digits, no trailing zeros (2.5, -0.4, 27, 150). Throws as format does.
QString plain(double value);

} // namespace numbers
