#pragma once
// The texts every number box a clerk types into is tried with: none of them is a number the box
// may take, except "1.5" where the box keeps decimals.
#include <QList>
#include <QString>

namespace testsupport {

struct HostileNumber {
    QString name; // for the failure report
    QString text;
    bool decimal = false; // a number with one decimal place (taken where the box keeps decimals)
};

inline QList<HostileNumber> hostileNumbers()
{
    return {
        {"1e308", "1e308"},
        {"9e99", "9e99"},
        {"-3", "-3"},
        {"-0", "-0"},
        {"1 and 400 zeros", "1" + QString(400, '0')},
        {"10,000 nines", QString(10000, '9')},
        {"3,000", "3,000"},
        {"0x10", "0x10"},
        {"NaN", "NaN"},
        {"inf", "inf"},
        {"1.5", "1.5", true},
        {"full-width 12", QString::fromUtf8("\xEF\xBC\x91\xEF\xBC\x92")},
        {"1 NUL 2", QString("1") + QChar(0) + "2"},
    };
}

} // namespace testsupport
