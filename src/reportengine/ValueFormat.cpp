#include "reportengine/ValueFormat.h"
#include <QDateTime>
#include <QLocale>
#include <charconv>
#include <cmath>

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

// Rounds on the decimal value the number prints as, so 2.675 keeps its 5 and goes up.
// (Through the standard library's conversions: a long report formats every amount it shows.)
QString fixed(double v, int decimals)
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
    return r.ec == std::errc() ? QString::fromLatin1(buf, r.ptr - buf) : QString::number(v, 'f', decimals);
}

QString applyMask(double v, const QString& mask)
{
    const int point = mask.indexOf('.');
    const QString intPart = point < 0 ? mask : mask.left(point);
    const QString decPart = point < 0 ? QString() : mask.mid(point + 1);
    const int minDec = int(decPart.count('0'));
    const int maxDec = int(decPart.count('0') + decPart.count('#'));
    const int minInt = int(intPart.count('0'));
    const bool group = intPart.contains(',');

    QString s = fixed(v, maxDec);
    const bool negative = s.startsWith('-');
    if (negative)
        s.remove(0, 1);
    QString whole = s.section('.', 0, 0);
    QString dec = s.section('.', 1);
    while (dec.size() > minDec && dec.endsWith('0'))
        dec.chop(1);
    if (whole == "0" && minInt == 0 && !dec.isEmpty())
        whole.clear();
    while (whole.size() < minInt)
        whole.prepend('0');
    if (group)
        for (int i = int(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(i, ',');
    QString out = whole;
    if (!dec.isEmpty())
        out += '.' + dec;
    if (out.isEmpty())
        out = "0";
    return negative ? '-' + out : out;
}

QDateTime toDateTime(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    const QString t = v.toString().trimmed();
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd", "MM/dd/yyyy",
                          "MM/dd/yyyy HH:mm:ss", "M/d/yyyy", "yyyy-MM-ddTHH:mm:ss"}) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(f));
        if (dt.isValid())
            return dt;
    }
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
    const double d = value.toString().trimmed().remove(',').toDouble(&ok);
    return ok ? d : 0;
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
            const double d = value.toString().trimmed().remove(',').toDouble(&ok);
            return ok ? applyMask(d, format) : value.toString();
        }
        return applyMask(value.toDouble(), format);
    }
    if (!format.isEmpty()) {
        const QDateTime dt = toDateTime(value);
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
