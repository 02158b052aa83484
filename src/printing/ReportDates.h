#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

namespace printing {

// The workstation's date separator, from its regional short-date format ("/" when it has none).
QString dateSeparator();
// A date as the report dialogs hand it over: two-digit month, two-digit day and four-digit
// year joined by the workstation's date separator. The desk's short date has the same form.
QString mdyText(const QDate& date);
// A date and time as text: the short date, followed by the time of day unless that is midnight.
QString dateTimeText(const QDateTime& moment);
// A text read as a date and written as mdyText; a text that is no date comes back unchanged.
QString formatMdy(const QString& text);

} // namespace printing
