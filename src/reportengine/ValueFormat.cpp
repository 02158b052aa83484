#include "reportengine/ValueFormat.h"
#include "db/DateText.h"
#include "db/ServerFunctions.h"
#include <QDateTime>
#include <QLocale>
#include <charconv>
#include <cmath>
#include <string>

namespace reportengine {
namespace {

bool isNumberMask(const QString& f)
{
    if (f.isEmpty())
        return false;
    for (QChar c : f)
        if (c != '#' && c != '0' && c != ',' && c != '.')
            return false;
    return true;
}

bool isNumeric(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Rounds on the decimal value the number prints as, so 2.675 keeps its 5 and goes up. Works on
// characters through the standard library's conversions: a long report formats every amount.
std::string fixed(double v, int decimals)
{
    char buf[400];
    char* const end = buf + sizeof buf;
    const double power = std::pow(10.0, decimals);
    double scaled = std::abs(v) * power;
    if (auto r = std::to_chars(buf, end, scaled, std::chars_format::general, 15); r.ec == std::errc())
        std::from_chars(buf, r.ptr, scaled);
    const double rounded = std::round(scaled) / power;
    char* at = buf;
    if (v < 0 && rounded != 0)
        *at++ = '-';
    const auto r = std::to_chars(at, end, rounded, std::chars_format::fixed, decimals);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : QString::number(v, 'f', decimals).toStdString();
}

// The most decimals a number mask shows.
int maskDecimals(const QString& mask)
{
    const qsizetype point = mask.indexOf('.');
    return point < 0 ? 0 : int(mask.size() - point - 1 - mask.mid(point + 1).count(','));
}

QString applyMask(double v, const QString& mask)
{
    const qsizetype point = mask.indexOf('.');
    int minInt = 0, minDec = 0, maxDec = 0;
    bool group = false;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (point < 0 || i < point) {
            minInt += c == '0';
            group = group || c == ',';
        } else if (i > point) {
            minDec += c == '0';
            maxDec += c == '0' || c == '#';
        }
    }

    std::string s = fixed(v, maxDec);
    const bool negative = !s.empty() && s[0] == '-';
    if (negative)
        s.erase(0, 1);
    const size_t dot = s.find('.');
    std::string whole = s.substr(0, dot);
    std::string dec = dot == std::string::npos ? std::string() : s.substr(dot + 1);
    while (int(dec.size()) > minDec && dec.back() == '0')
        dec.pop_back();
    if (whole == "0" && minInt == 0 && !dec.empty())
        whole.clear();
    if (int(whole.size()) < minInt)
        whole.insert(0, size_t(minInt) - whole.size(), '0');
    if (group)
        for (int i = int(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(size_t(i), 1, ',');
    std::string out = whole;
    if (!dec.empty())
        out += '.' + dec;
    if (out.empty())
        out = "0";
    if (negative)
        out.insert(0, 1, '-');
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

// A number written as text, thousands separators allowed. A plain decimal (amounts arrive from
// the database as text) is read straight from its characters; Qt's reading, which gives the
// same double, costs more than the rest of formatting it. Anything else is read by Qt.
double textNumber(const QVariant& v, bool* ok)
{
    const QString t = v.toString().trimmed().remove(',');
    const qsizetype n = t.size();
    if (n > 0 && n <= 64) {
        char buf[64];
        qsizetype i = 0, digits = 0, point = -1;
        for (; i < n; ++i) {
            const char16_t c = t[i].unicode();
            if (c >= '0' && c <= '9')
                ++digits;
            else if (c == '-' && i == 0)
                ;
            else if (c == '.' && point < 0 && digits > 0)
                point = i;
            else
                break;
            buf[i] = char(c);
        }
        if (i == n && digits > 0 && point != n - 1) {
            double d = 0;
            if (const auto r = std::from_chars(buf, buf + n, d); r.ec == std::errc() && r.ptr == buf + n) {
                *ok = true;
                return d;
            }
        }
    }
    return t.toDouble(ok);
}

// A date for formatting only: read as UTC, so that no reading of the local zone is paid per value
// (the formats print no zone).
QDateTime toDateTime(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    // The one form the databases store ("yyyy-MM-dd HH:mm:ss"), read first and by its characters.
    if (const db::DbDateTime stored = db::readDbDateTime(v); stored.isValid())
        return QDateTime(stored.date, stored.time, Qt::UTC);
    const QString t = v.toString().trimmed();
    for (const char* f : {"MM/dd/yyyy", "MM/dd/yyyy HH:mm:ss", "M/d/yyyy"}) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(f));
        if (dt.isValid())
            return dt;
    }
    // Any other date the server reads, such as a period's end "12/14/2026 23:59:59.99".
    if (const auto read = db::readDateText(t))
        return read->value;
    return {};
}

} // namespace

double toNumber(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return 0;
    if (isNumeric(value) || value.typeId() == QMetaType::Bool)
        return value.toDouble();
    bool ok = false;
    const double d = textNumber(value, &ok);
    return ok ? d : 0;
}

double shownNumber(double value, const QString& format)
{
    if (!std::isfinite(value))
        return value;
    char buf[400];
    std::string text;
    if (isNumberMask(format)) {
        text = fixed(value, maskDecimals(format));
    } else if (const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15); r.ec == std::errc()) {
        text.assign(buf, r.ptr);
    } else {
        return value;
    }
    double shown = value;
    std::from_chars(text.data(), text.data() + text.size(), shown);
    return shown;
}

QString formatValue(const QVariant& value, const QString& format)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (isNumberMask(format)) {
        if (!isNumeric(value)) {
            bool ok = false;
            const double d = textNumber(value, &ok);
            return ok ? applyMask(d, format) : value.toString();
        }
        return applyMask(value.toDouble(), format);
    }
    if (!format.isEmpty()) {
        QDateTime dt = toDateTime(value);
        if (dt.isValid() && dt.timeSpec() == Qt::UTC && format.contains('t'))
            dt = QDateTime(dt.date(), dt.time()); // a format that prints the zone prints the local one
        if (dt.isValid())
            return QLocale::c().toString(dt, format);
        return value.toString();
    }
    if (isNumeric(value)) {
        const double d = value.toDouble();
        return d == std::trunc(d) && std::abs(d) < 1e15 ? QString::number(qint64(d)) : applyMask(d, "0.##########");
    }
    return value.toString();
}

} // namespace reportengine
