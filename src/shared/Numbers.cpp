/*
 * Turns text into numbers and numbers into text, with a reader for each degree of strictness.
 * numberAtStart takes what it can from the front, isRegionalNumber wants a whole number in the
 * desk's regional form, and readTyped accepts plain digits only and says why it refused.
 * roundDecimal and roundHalfEven both go through a 15-digit decimal text first, so binary residue
 * does not decide a half. format builds on roundDecimal, and money and moneyText build on format.
 * A value that cannot be represented raises the shared overflow error.
 */
#include "shared/Numbers.h"
#include "platform/AppError.h"
#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <optional>

namespace numbers {
namespace {
// Empty until setRegional is called; until then the system's locale applies.
std::optional<QLocale> g_locale;
[[noreturn]] void overflow() { throw platform::AppError(6, platform::kProjectName, "Overflow"); }
} // namespace

QLocale regional() { return g_locale ? *g_locale : QLocale::system(); }
void setRegional(const QLocale& locale) { g_locale = locale; }

// Blanks are dropped wherever they stand, and reading stops at the first character that does not
// fit: "1 200" gives 1200, "12abc" gives 12, "1,234" gives 1 and "abc" gives 0.
double numberAtStart(const QString& text)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            s.append(c);
    // "&HFF" reads as 255 and "&O17" as 15. Digits end at the first one outside the base; more
    // than 64 bits overflow.
    if (s.startsWith("&H", Qt::CaseInsensitive) || s.startsWith("&O", Qt::CaseInsensitive)) {
        const int base = s[1].toUpper() == 'H' ? 16 : 8;
        int i = 2;
        QString digits;
        while (i < s.size()) {
            bool ok = false;
            QString(s[i]).toInt(&ok, base);
            if (!ok)
                break;
            digits.append(s[i++]);
        }
        if (digits.isEmpty())
            return 0;
        bool ok = false;
        const qulonglong v = digits.toULongLong(&ok, base);
        if (!ok)
            overflow();
        return double(v);
    }
    int i = 0;
    QString num;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        num.append(s[i++]);
    bool digits = false, point = false;
    while (i < s.size()) {
        if (s[i].isDigit() && s[i].unicode() < 128) {
            num.append(s[i++]);
            digits = true;
        } else if (s[i] == '.' && !point) {
            num.append(s[i++]);
            point = true;
        } else
            break;
    }
    if (!digits)
        return 0;
    if (i < s.size() && (s[i].toUpper() == 'E' || s[i].toUpper() == 'D')) {
        int j = i + 1;
        QString exp = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            exp.append(s[j++]);
        bool expDigits = false;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128) {
            exp.append(s[j++]);
            expDigits = true;
        }
        // The exponent counts only when digits follow it: "2D3" gives 2000, while "5E" gives 5.
        if (expDigits)
            num.append(exp);
    }
    bool ok = false;
    const double v = num.toDouble(&ok);
    if (!ok || std::isinf(v))
        overflow();
    return v;
}

// Reads the whole text by the regional settings.
bool isRegionalNumber(const QString& text, double* value)
{
    const QLocale loc = regional();
    QString s = text.trimmed();
    if (s.isEmpty())
        return false;
    bool negative = false;
    // Brackets mean a negative amount: "(5)" is -5. A minus inside them turns it back, so "(-5)"
    // is 5.
    if (s.startsWith('(') && s.endsWith(')')) {
        negative = true;
        s = s.mid(1, s.size() - 2).trimmed();
    }
    QString sign;
    if (s.startsWith('-') || s.startsWith('+')) {
        sign = s.left(1);
        s = s.mid(1).trimmed();
    }
    const QString cur = loc.currencySymbol();
    if (!cur.isEmpty() && s.startsWith(cur))
        s = s.mid(cur.size()).trimmed();
    else if (!cur.isEmpty() && s.endsWith(cur))
        s.chop(cur.size());
    s = s.trimmed();
    // A sign may stand before the currency symbol, after it or at the very end, but only one is
    // taken; a second stays in the text and fails the patterns below.
    if (sign.isEmpty() && (s.startsWith('-') || s.startsWith('+'))) {
        sign = s.left(1);
        s = s.mid(1);
    }
    if (sign.isEmpty() && (s.endsWith('-') || s.endsWith('+'))) {
        sign = s.right(1);
        s.chop(1);
    }
    const QString group = loc.groupSeparator();
    const QString dec = loc.decimalPoint();
    const int decPos = s.indexOf(dec);
    QString intPart = decPos >= 0 ? s.left(decPos) : s;
    QString rest = decPos >= 0 ? s.mid(decPos + dec.size()) : QString();
    // Group separators are removed wherever they stand in the whole part, so with a comma "1,2,3"
    // reads as 123. They are not removed from the decimals, where they make the text fail.
    if (!group.isEmpty() && group != dec)
        intPart.remove(group);
    static const QRegularExpression intRe("^[0-9]*$");
    static const QRegularExpression restRe("^[0-9]*([eEdD][+-]?[0-9]+)?$");
    static const QRegularExpression intExpRe("^[0-9]+([eEdD][+-]?[0-9]+)?$");
    if (decPos >= 0) {
        if (!intRe.match(intPart).hasMatch() || !restRe.match(rest).hasMatch())
            return false;
        // With no whole digits there must be a decimal digit: ".5" passes, a lone point does not.
        if (intPart.isEmpty() && (rest.isEmpty() || !rest[0].isDigit()))
            return false;
    } else if (!intExpRe.match(intPart).hasMatch())
        return false;
    QString plain = intPart + (decPos >= 0 ? "." + rest : QString());
    plain.replace('d', 'e').replace('D', 'e');
    bool ok = false;
    double v = plain.toDouble(&ok);
    if (!ok)
        return false;
    if (sign == "-")
        v = -v;
    if (negative)
        v = -v;
    // Callers that only want the yes or no may pass a null pointer.
    if (value)
        *value = v;
    return true;
}

TypedNumber readTyped(const QString& text, const TypedField& field)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return {0, TypedFault::Empty};
    int i = 0;
    bool negative = false;
    if (s[0] == '-') {
        if (!field.negatives)
            return {0, TypedFault::NotANumber};
        negative = true;
        ++i;
    }
    // Whole digits without leading zeros, and the decimals without trailing zeros.
    QByteArray whole, fraction;
    bool point = false, digits = false;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            // Zeros at the front are not kept, so "000123" counts as three digits in the length
            // test below.
            if (point)
                fraction.append(char(c));
            else if (!whole.isEmpty() || c != '0')
                whole.append(char(c));
        } else {
            return {0, TypedFault::NotANumber};
        }
    }
    if (!digits)
        return {0, TypedFault::NotANumber};
    // Only decimals that matter are counted: "1.50" fits a field with one decimal, "1.55" does
    // not.
    while (fraction.endsWith('0'))
        fraction.chop(1);
    if (fraction.size() > field.decimals)
        return {0, TypedFault::Decimals};
    // Fifteen whole digits hold every range a field has; more are out of range before reading.
    if (whole.size() > 15)
        return {0, TypedFault::OutOfRange};
    // The added zeros keep a digit on both sides of the point: ".25" becomes "0.250" and "5"
    // becomes "5.0".
    const QByteArray plainText = (whole.isEmpty() ? QByteArray("0") : whole) + "." + fraction + "0";
    double value = plainText.toDouble();
    // Zero is left alone, so "-0" does not come back as negative zero.
    if (negative && value != 0)
        value = -value;
    if (value < field.min || value > field.max)
        return {0, TypedFault::OutOfRange};
    return {value, TypedFault::None};
}

// A value that is not a number fails both comparisons and so is out of range.
bool inMoneyRange(double value) { return value >= kMoneyMin && value <= kMoneyMax; }

double roundDecimal(double value, int places)
{
    if (!std::isfinite(value))
        return value;
    // Work on the value's 15-digit decimal form, so 2.675 rounds as 2.675 does on paper.
    char buf[64];
    // 1.005 times 100 is slightly below 100.5 in binary; fifteen digits make it 100.5 again, which
    // rounds to 101 and gives 1.01. Halves go away from zero, so -1.005 gives -1.01.
    std::snprintf(buf, sizeof buf, "%.15g", value * std::pow(10.0, places));
    const double scaled = std::strtod(buf, nullptr);
    const double r = scaled < 0 ? -std::floor(-scaled + 0.5) : std::floor(scaled + 0.5);
    return r / std::pow(10.0, places);
}

long long roundHalfEven(double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    const double v = std::strtod(buf, nullptr);
    // Beyond 2^63, or not a number, the conversions below would be undefined.
    constexpr double limit = 9223372036854775808.0;
    // Written as a negated test so that a value that is not a number, which fails every
    // comparison, overflows too.
    if (!(v >= -limit && v < limit))
        overflow();
    const double fl = std::floor(v);
    const double diff = v - fl;
    if (diff > 0.5)
        return (long long)fl + 1;
    if (diff < 0.5)
        return (long long)fl;
    // An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5, whose floor is
    // -3, gives -2.
    return ((long long)fl % 2 == 0) ? (long long)fl : (long long)fl + 1;
}

QString format(double value, const QString& mask)
{
    if (!std::isfinite(value))
        overflow();
    const int point = mask.indexOf('.');
    int decimals = 0;
    // Counting stops at the first character that is no placeholder, so text behind the decimals
    // adds none.
    if (point >= 0)
        for (int i = point + 1; i < mask.size() && (mask[i] == '0' || mask[i] == '#'); ++i)
            ++decimals;
    const bool group = mask.left(point >= 0 ? point : mask.size()).contains(',');
    const double r = roundDecimal(value, decimals);
    // The digits are built without a sign, which keeps it out of the padding and grouping. With
    // "#,##0.00", 1234.5 becomes "1234.50", then "1,234.50".
    QString digits = QString::number(std::fabs(r), 'f', decimals);
    QString intPart = point >= 0 && decimals > 0 ? digits.left(digits.indexOf('.')) : digits;
    const QString frac = decimals > 0 ? digits.mid(digits.indexOf('.') + 1) : QString();
    // A mask whose whole part is only "#" shows no leading zero.
    const QString wholeMask = mask.left(point >= 0 ? point : mask.size());
    if (intPart == "0" && !wholeMask.contains('0'))
        intPart.clear();
    // Each "0" of the whole part is a digit always shown ("00.00" shows 5 as 05.00).
    const int minDigits = int(wholeMask.count('0'));
    if (intPart.size() < minDigits)
        intPart = QString(minDigits - intPart.size(), '0') + intPart;
    if (group) {
        QString g;
        int n = 0;
        for (int i = intPart.size() - 1; i >= 0; --i) {
            g.prepend(intPart[i]);
            // The i > 0 test avoids a comma in front of a whole part of exactly three or six
            // digits.
            if (++n % 3 == 0 && i > 0)
                g.prepend(',');
        }
        intPart = g;
    }
    QString out = intPart + (decimals > 0 ? "." + frac : QString());
    // The sign depends on the rounded value, so -0.001 with two decimals shows as 0.00 without a
    // minus.
    if (r < 0 && out.contains(QRegularExpression("[1-9]")))
        out.prepend('-');
    return out;
}

QString money(double value) { return format(value, "###0.00"); }

QString moneyText(const QString& text)
{
    static const QRegularExpression plainNumber(QStringLiteral("^\\s*-?([0-9]+\\.?[0-9]*|\\.[0-9]+)\\s*$"));
    // Text in any other form comes back unchanged; "1,234" would otherwise be read as 1 and shown
    // as 1.00.
    return plainNumber.match(text).hasMatch() ? money(numberAtStart(text)) : text;
}

QString plain(double value)
{
    if (!std::isfinite(value))
        overflow();
    // Covers negative zero as well, which would otherwise print as "-0".
    if (value == 0)
        return QStringLiteral("0");
    // Fifteen digits hide binary residue: 0.1 + 0.2 shows as 0.3. Very large or small values take
    // an exponent, as in 1E+20.
    QString s = QString::number(value, 'g', 15);
    s.replace("e+", "E+").replace("e-", "E-");
    return s;
}

} // namespace numbers
