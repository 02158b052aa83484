#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace db {

// A date handed over as text, read as the server reads it: month, day and year in that order
// ("12/13/2026", "12-13-26", "2026-12-13" also), optionally followed by a time of day
// ("23:59:59.99", "2:05 PM"). Nothing when the text is no date.
struct DateText {
    QDateTime value;
    bool hasTime = false; // the text gave a time of day
};
std::optional<DateText> readDateText(const QString& text);

// The first and the last moment a date text stands for, as stored dates compare: a plain date
// covers its whole day, a date with a time only that moment. Empty when the text is no date.
QString rangeStart(const QString& text);
QString rangeEnd(const QString& text);

// A stored date and time as the desk's lists show it, "MM/dd/yyyy HH:mm"; empty when the value
// holds no date.
QString shownDateTime(const QVariant& stored);

} // namespace db
