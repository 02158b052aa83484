#include "db/Recordset.h"
#include <QByteArray>
#include <QDateTime>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Values of every kind a reader or a procedure puts in a record set, among texts repeated from
// the row above and from a few rows back.
const QList<QVariant> kValues{
    QVariant(),
    QVariant(QMetaType::fromType<QString>()),
    QVariant(QMetaType::fromType<int>()),
    QVariant(7),
    QVariant(std::numeric_limits<int>::min()),
    QVariant(qlonglong(5)),
    QVariant(qlonglong(1) << 40),
    QVariant(qlonglong(std::numeric_limits<qint64>::min())),
    QVariant(1.25),
    QVariant(3.0),
    QVariant(-0.0),
    QVariant(1e300),
    QVariant(2147483648.0),
    QVariant(0.1 + 0.2),
    QVariant(QStringLiteral("Peña ü")),
    QVariant(QStringLiteral("Peña ü")),
    QVariant(QStringLiteral("PAID")),
    QVariant(QStringLiteral("Peña ü")),
    QVariant(QString("")),
    QVariant(QString()),
    QVariant(QString(5000, QChar(u'x'))),
    QVariant(QByteArray("a\0b", 3)),
    QVariant(QDate(2026, 12, 14)),
    QVariant(QDateTime(QDate(2026, 12, 14), QTime(23, 59, 1))),
    QVariant(true),
};

void expectSame(const QVariant& got, const QVariant& want)
{
    EXPECT_EQ(got.typeId(), want.typeId());
    EXPECT_EQ(got.isNull(), want.isNull());
    EXPECT_EQ(got, want);
    if (want.typeId() == QMetaType::Double)
        EXPECT_EQ(std::signbit(got.toDouble()), std::signbit(want.toDouble()));
    if (want.typeId() == QMetaType::QString)
        EXPECT_EQ(got.toString().isNull(), want.toString().isNull());
}

} // namespace

// Whatever kind a value is, it comes back in that kind and as it went in, in a column that holds
// only its kind and in one that mixes every kind; a value changed in place, to its own kind or
// another, reads as changed, the rows around it as they were.
TEST(Recordset, EveryValueComesBackInItsKindReadOrChanged)
{
    db::Recordset rs({"Alone", "Mixed", "Text"});
    for (const QVariant& v : kValues)
        rs.addRow({v, v, QStringLiteral("row %1").arg(rs.recordCount() % 3)});
    for (int r = 0; r < kValues.size(); ++r) {
        SCOPED_TRACE(r);
        expectSame(rs.at(r, 1), kValues[r]);
        expectSame(rs.at(r, 0), kValues[r]);
        expectSame(rs.at(r, 2), QString("row %1").arg(r % 3));
    }
    // Every value changed to the one after it, then back.
    for (int r = 0; r < kValues.size(); ++r)
        rs.set(r, 1, kValues[(r + 1) % kValues.size()]);
    for (int r = 0; r < kValues.size(); ++r)
        expectSame(rs.at(r, 1), kValues[(r + 1) % kValues.size()]);
    for (int r = 0; r < kValues.size(); ++r)
        rs.set(r, 1, kValues[r]);
    for (int r = 0; r < kValues.size(); ++r) {
        SCOPED_TRACE(r);
        expectSame(rs.at(r, 1), kValues[r]);
        expectSame(rs.at(r, 2), QString("row %1").arg(r % 3));
    }
    EXPECT_EQ(rs.row(3), (QVector<QVariant>{7, 7, QStringLiteral("row 0")}));
}

// A copy shares the values until one of the two changes: the other stays as it was.
TEST(Recordset, ACopyStaysAsItWasWhenTheOtherChanges)
{
    db::Recordset rs({"Code", "Amount"}, {{QStringLiteral("B"), 2.5}, {QStringLiteral("A"), 1.5}, {QStringLiteral("C"), 3.5}});
    const db::Recordset copy = rs;
    rs.set(0, 1, 9.75);
    rs.moveFirst();
    rs.setValue("Code", QStringLiteral("Z"));
    rs.addField("AmountIs");
    rs.addRow({QStringLiteral("D"), 4.5, QStringLiteral("Amount Paid")});
    rs.removeRow(1);
    EXPECT_EQ(copy.rows(), (QVector<QVector<QVariant>>{{"B", 2.5}, {"A", 1.5}, {"C", 3.5}}));
    EXPECT_EQ(copy.fieldCount(), 2);
    EXPECT_EQ(rs.rows(), (QVector<QVector<QVariant>>{{"Z", 9.75, QVariant()}, {"C", 3.5, QVariant()}, {"D", 4.5, "Amount Paid"}}));

    db::Recordset sorted = copy;
    sorted.sortBy("Code");
    EXPECT_EQ(sorted.rows(), (QVector<QVector<QVariant>>{{"A", 1.5}, {"B", 2.5}, {"C", 3.5}}));
    sorted.sortBy("Amount", false);
    EXPECT_EQ(sorted.rows(), (QVector<QVector<QVariant>>{{"C", 3.5}, {"B", 2.5}, {"A", 1.5}}));
    EXPECT_EQ(copy.at(0, "Code"), QVariant("B"));
}
