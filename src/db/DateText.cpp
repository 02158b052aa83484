/*
 * Turns date texts into bounds that compare with stored dates, and stored dates into list text.
 * readDateText() matches the date first, then what follows it as a time of day, and gives nothing
 * as soon as one part fails; rangeStart() and rangeEnd() build on it and pass that failure on as
 * an empty string.
 */
#include "db/DateText.h"
#include "db/ServerFunctions.h"
#include <QRegularExpression>

namespace db {

std::optional<DateText> readDateText(const QString& text)
{
    static const QRegularExpression mdy(R"(^(\d{1,2})[/.-](\d{1,2})[/.-](\d{2}|\d{4})(?:[ T]+(.*))?$)");
    static const QRegularExpression ymd(R"(^(\d{4})[/.-](\d{1,2})[/.-](\d{1,2})(?:[ T]+(.*))?$)");
    static const QRegularExpression time(
        R"(^(\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3}))?)?\s*([AaPp][Mm])?$)");
    const QString s = text.trimmed();
    int year = 0, month = 0, day = 0;
    QString rest;
    // The two patterns cannot both match: this one needs four digits before the first separator,
    // mdy takes at most two.
    if (const auto m = ymd.match(s); m.hasMatch()) {
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
        rest = m.captured(4).trimmed();
    } else if (const auto m2 = mdy.match(s); m2.hasMatch()) {
        month = m2.captured(1).toInt();
        day = m2.captured(2).toInt();
        year = m2.captured(3).toInt();
        // Two-digit years as the server takes them: 00-49 this century, 50-99 the last.
        if (m2.captured(3).size() == 2)
            year += year < 50 ? 2000 : 1900;
        rest = m2.captured(4).trimmed();
    } else {
        return std::nullopt;
    }
    // The patterns check digits only; QDate turns down days the calendar lacks, such as 02/30.
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    if (rest.isEmpty())
        return DateText{QDateTime(date, QTime(0, 0)), false};
    const auto t = time.match(rest);
    if (!t.hasMatch())
        return std::nullopt;
    int hour = t.captured(1).toInt();
    const QString half = t.captured(5).toUpper();
    // "2:05 PM" becomes 14:05 and "12:30 AM" 0:30, while "12:05 PM" and "14:05 PM" keep their
    // hour.
    if (half == "PM" && hour < 12)
        hour += 12;
    else if (half == "AM" && hour == 12)
        hour = 0;
    const QString fraction = t.captured(4);
    // Padding on the right makes ".5" 500 ms and ".99" 990 ms; read as plain numbers they would be
    // 5 and 99.
    const int ms = fraction.isEmpty() ? 0 : fraction.leftJustified(3, '0').toInt();
    const QTime at(hour, t.captured(2).toInt(), t.captured(3).toInt(), ms);
    if (!at.isValid())
        return std::nullopt;
    return DateText{QDateTime(date, at), true};
}

QString rangeStart(const QString& text)
{
    const auto d = readDateText(text);
    return d ? toDbDateTime(d->value) : QString();
}

QString rangeEnd(const QString& text)
{
    // hasTime decides here: "12/13/2026" ends at 23:59:59, "12/13/2026 00:00" at midnight.
    const auto d = readDateText(text);
    if (!d)
        return {};
    // Stored times carry whole seconds: a moment with a fraction still takes in its second.
    return toDbDateTime(d->hasTime ? d->value : QDateTime(d->value.date(), QTime(23, 59, 59)));
}

QString shownDateTime(const QVariant& stored)
{
    const DbDateTime at = readDbDateTime(stored);
    return at.isValid() ? at.date.toString(u"MM/dd/yyyy") + ' ' + at.time.toString(u"HH:mm") : QString();
}

} // namespace db
