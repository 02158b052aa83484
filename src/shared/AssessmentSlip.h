#pragma once
#include <QList>
#include <QPair>
#include <QString>

namespace assessmentslip {

// The assessment slip's header fields and the columns of BILLING.tbCashAssessment that keep
// them with the lines, so that a reprint shows the header the buyer was given.
inline const QList<QPair<QString, QString>> kHeaderColumns{
    {"HOSPNUM", "SlipMark"},   {"ROOM", "SlipRoom"},         {"ENCODER", "SlipEncoder"},
    {"DOCTOR", "SlipDoctor"}, {"DISCOUNTNAME", "SlipDiscount"}, {"POSITION", "SlipPosition"}};

inline QString column(const QString& field)
{
    for (const auto& [f, c] : kHeaderColumns)
        if (f == field)
            return c;
    return {};
}

} // namespace assessmentslip
