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

// The range of the money columns (SQL Server money).
constexpr double kMoneyMin = -922337203685477.5808;
constexpr double kMoneyMax = 922337203685477.5807;
bool inMoneyRange(double value);

// A number as the clerk types it into one field: plain decimal digits with at most one point,
// blanks around it allowed, a leading "-" only where the field takes negatives, no more
// decimals than the field keeps (trailing zeros aside) and within the field's range. Nothing
// else is read: no exponent, grouping, hex, other scripts' digits, or a number at the front of
// a longer text. The form and size are checked before any conversion.
struct TypedField {
    int decimals = 0;
    bool negatives = false;
    double min = 0;
    double max = 0;
};
enum class TypedFault { None, Empty, NotANumber, Decimals, OutOfRange };
struct TypedNumber {
    double value = 0;
    TypedFault fault = TypedFault::Empty;
    bool ok() const { return fault == TypedFault::None; }
};
TypedNumber readTyped(const QString& text, const TypedField& field);

// The fields the windows share. A line quantity stays within what the grid's spinner and the
// price dialog hold; a percent is 0 to 100 with two decimals; a price or an amount is within the
// money type and keeps its two decimals.
constexpr int kQuantityMax = 32767;
inline TypedField quantityField(int decimals = 0) { return {decimals, false, 0, kQuantityMax}; }
inline TypedField percentField() { return {2, false, 0, 100}; }
inline TypedField moneyField() { return {2, false, 0, 922337203685477.0}; }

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

// A money figure as the windows show it wherever no format of its own is given: two decimals,
// no grouping (165.00, 4.50, -0.40).
QString money(double value);
// A cell's text as a money column shows it: a plain number with its two decimals, any other
// text (empty, a mark) as it is.
QString moneyText(const QString& text);

// A number as plain text, the way a number turns into text without a format: up to 15
// significant digits, no trailing zeros (2.5, -0.4, 27, 150). Throws as format does.
QString plain(double value);

} // namespace numbers
