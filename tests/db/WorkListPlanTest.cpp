// The lists the main window polls every few seconds, the date-range reports and the slip
// look-up of every save must read only the rows they need: their plans may not walk a whole
// history or patient table. The plans come from the engine's own explainer for the very
// statements the procedures run.
#include "db/CashListPages.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include "db/ServerFunctions.h"
#include "support/PlanScans.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using testsupport::openPriced;
using testsupport::pgWholeScans;
using testsupport::sqliteWholeScans;
using testsupport::Statement;

struct PolledList {
    const char* procedure;
    QVariantList args;
};

const PolledList kPolled[] = {
    {"PharmaDalvo_LoadCommunication", {"", "", 2, 1, "I", ""}},
    {"PharmaDalvo_LoadCommunication", {"2A", "", 1, 2, "I", ""}},
    {"PharmaDalvo_LoadCommunication", {"", "", 2, 2, "O", ""}},
    {"Dalvo_PatientListPending_ER", {"", "", 2, 1, "O"}},
    {"PharmaDalvo_LoadPaidAssessment", {1}},
    {"PharmaDalvo_LoadAssessment", {1}},
    {"PharmaDalvo_LoadAssessment", {3}},
    {"sp_Pharma_LoadPostReturns", {"CC", "_7.1.1"}},
    {"sp_Pharma_LoadPostReturns", {"CC", "_7.2.1"}},
    // A date-range report reads the stock card by date.
    {"sp_Dalvo_RptIncomeRange", {"12/01/2026", "12/13/2026", "", ""}},
    // Every save looks its slip number up on the stock card.
    {"sp_Pharma_Validate_Chargeslip", {"C1C"}},
};

TEST(WorkListPlans, PolledListsAndDateRangeReportsReadNoWholeTable)
{
    auto c = openPriced();
    for (const bool erApart : {false, true}) {
        c->execute("DELETE FROM tbHospitalInfo");
        c->execute("INSERT INTO tbHospitalInfo (IsSeparateER) VALUES (?)", {erApart ? 1 : 0});
        for (const PolledList& list : kPolled) {
            QList<Statement> statements;
            c->watchStatements([&](const QString& sql, const QVariantList& values) {
                if (sql.contains("tbPharmaCommunication") || sql.contains("tbCash") || sql.contains("tbInvStockCard"))
                    statements.append({sql, values});
            });
            db::openProcedure(*c, list.procedure, list.args);
            c->watchStatements({});
            ASSERT_FALSE(statements.isEmpty()) << list.procedure;
            for (const Statement& s : statements) {
                const QStringList scans = c->isServer() ? pgWholeScans(*c, s) : sqliteWholeScans(*c, s);
                EXPECT_TRUE(scans.isEmpty()) << list.procedure << " " << list.args.value(0).toString().toStdString() << " "
                                             << list.args.value(1).toString().toStdString() << ": "
                                             << scans.join("; ").toStdString() << "\n"
                                             << s.sql.toStdString();
            }
        }
    }
}

// The lists of everything before today are read a page at a time through the index of their
// order: the first page, a page after the last row given and the rows sharing that row's key,
// none of them read by another index and sorted.
TEST(WorkListPlans, PagesOfTheListsBeforeTodayReadNoWholeTable)
{
    auto c = openPriced();
    const QDateTime yesterday(db::serverNow().date().addDays(-1), QTime(9, 0));
    // More rows than a list reads at once for a page of one, so that every kind of statement runs.
    for (int n = 0; n < 12; ++n) {
        const QVariant when = db::toDbDateTime(yesterday.addSecs(n * 60));
        c->execute("INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, TransDate) VALUES (?, 'LIM', 'PARA500', ?)",
                   {QStringLiteral("CS%1").arg(n), when});
        c->execute("INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, TransDate) VALUES (?, 'LIM', 'AMOX', ?)",
                   {QStringLiteral("CU%1").arg(n), when});
        c->execute("INSERT INTO BILLING.tbCashCommunication (RefNum, AssessNum, TransDate) VALUES (?, ?, ?)",
                   {QStringLiteral("00%1").arg(n), QStringLiteral("CS%1").arg(n), when});
        c->execute("INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, TransDate, RecordStatus, DateRevoked) "
                   "VALUES (?, 'LIM', 'AMOX', ?, 'R', ?)",
                   {QStringLiteral("CR%1").arg(n), when, db::toDbDateTime(yesterday.addSecs(3600))});
    }
    for (const auto list : {db::CashListPager::List::PaidBefore, db::CashListPager::List::UnpaidBefore,
                            db::CashListPager::List::RevokedBefore})
        for (const std::optional<QString>& search : {std::optional<QString>(), std::optional<QString>("LIM")}) {
            QList<Statement> statements;
            c->watchStatements([&](const QString& sql, const QVariantList& values) {
                if (sql.contains("tbCash"))
                    statements.append({sql, values});
            });
            db::CashListPager pager(list, search, 1);
            while (!pager.atEnd())
                pager.next(*c);
            c->watchStatements({});
            ASSERT_GE(statements.size(), 3);
            for (const Statement& s : statements) {
                const QStringList scans = c->isServer() ? pgWholeScans(*c, s) : sqliteWholeScans(*c, s);
                EXPECT_TRUE(scans.isEmpty()) << scans.join("; ").toStdString() << "\n" << s.sql.toStdString();
                EXPECT_FALSE(testsupport::sortsBeforeItsLimit(*c, s)) << s.sql.toStdString();
            }
        }
}

} // namespace
