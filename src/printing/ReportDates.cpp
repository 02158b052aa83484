/*
 * Turns dates and date texts into month-day-year text with the workstation's own separator,
 * mdyText doing the joining for the other two text functions.
 */
#include "printing/ReportDates.h"
#include "db/DateText.h"
#include "shared/Numbers.h"

namespace printing {

QString dateSeparator()
{
    // Letters and blanks are passed over, so dd.MM.yyyy yields "." and the first separator found
    // serves both gaps.
    for (const QChar c : numbers::regional().dateFormat(QLocale::ShortFormat))
        if (!c.isLetter() && !c.isSpace())
            return QString(c);
    return QStringLiteral("/");
}

QString mdyText(const QDate& date)
{
    const QString sep = dateSeparator();
    return date.toString("MM") + sep + date.toString("dd") + sep + date.toString("yyyy");
}

QString dateTimeText(const QDateTime& moment)
{
    if (moment.time() == QTime(0, 0))
        return mdyText(moment.date());
    return mdyText(moment.date()) + ' ' + moment.time().toString("HH:mm:ss");
}

QString formatMdy(const QString& text)
{
    const auto d = db::readDateText(text);
    return d ? mdyText(d->value.date()) : text;
}

} // namespace printing
