// The data of the catalogue's cash reports over the demo hospital's assessments and receipts.
#include "CashFixture.h"
#include "db/Procedures.h"
#include "printing/frmView.h"
#include "shared/Numbers.h"
#include "reportengine/Report.h"
#include "support/ProgramFolder.h"
#include <QRegularExpression>

namespace {
using cash_test::CashAssessment;

QStringList columnOf(db::Recordset rs, const QString& field)
{
    QStringList values;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        values << rs.text(field);
    return values;
}

TEST_F(CashAssessment, CashReportsReadTheAssessmentsAndTheirReceipts)
{
    const QString from = clock.date().addDays(-10).toString("MM/dd/yyyy");
    const QString today = clock.date().toString("MM/dd/yyyy");
    const auto run = [&](const char* proc, const QVariantList& args) { return db::openProcedure(conn(), proc, args); };

    // Income: the paid lines of the receipts paid in the range, revoked lines left out.
    const db::Recordset income = run("sp_Dalvo_RptCashIncome", {from, today});
    EXPECT_EQ(columnOf(income, "ORNumber"), (QStringList{"0048207", "0048213", "0048213"}));
    EXPECT_EQ(columnOf(income, "Amount"), (QStringList{"76", "115", "180"}));
    const db::Recordset perReceipt = run("sp_Dalvo_RptCashIncomeSummary", {from, today});
    EXPECT_EQ(columnOf(perReceipt, "Amount"), (QStringList{"76", "295"}));
    EXPECT_EQ(columnOf(perReceipt, "Items"), (QStringList{"1", "2"}));
    EXPECT_EQ(columnOf(run("sp_Dalvo_RptCashIncomeRange", {today, today}), "ORNumber"), QStringList{"0048213"});
    // By shift: 0 takes every shift; the demo's lines carry none.
    EXPECT_EQ(run("sp_Dalvo_RptCashIncomeShift", {today, 0}).recordCount(), 2);
    EXPECT_EQ(run("sp_Dalvo_RptCashIncomeShift", {today, 1}).recordCount(), 0);

    // Each assessment with its state; the revoked ones with their reason.
    const db::Recordset byStatus = run("sp_Dalvo_RptAssessmentsByStatus", {from, today, "CS"});
    QStringList states;
    for (db::Recordset rs = byStatus; !rs.eof(); rs.moveNext())
        states << rs.text("RefNum") + " " + rs.text("Status");
    states.removeDuplicates();
    EXPECT_EQ(states, (QStringList{"CS000098 Paid", "CS000097 Released", "CS000100 Revoked", "CS000099 Unpaid",
                                   "CS000101 Unpaid"}));
    const db::Recordset revoked = run("sp_Dalvo_RptRevokedAssessments", {"CS", from, today});
    EXPECT_EQ(columnOf(revoked, "RefNum"), QStringList{"CS000100"});
    EXPECT_EQ(columnOf(revoked, "Remarks"), QStringList{"Buyer bought elsewhere"});
}

// The List of Released Assessments totals each state on its own, under its name: no total adds
// revoked amounts, or what was assessed and is still owed, to what was collected.
TEST_F(CashAssessment, TheReleasedAssessmentsTotalEachStateUnderItsName)
{
    const QString from = clock.date().addDays(-10).toString("MM/dd/yyyy");
    const QString today = clock.date().toString("MM/dd/yyyy");
    QMap<QString, double> expected; // per state, from the report's own lines
    for (db::Recordset rs = db::openProcedure(conn(), "sp_Dalvo_RptAssessmentsByStatus", {from, today, "CS"}); !rs.eof();
         rs.moveNext())
        expected[rs.text("Status")] += rs.value("Amount").toDouble();
    ASSERT_EQ(expected.keys(), (QStringList{"Paid", "Released", "Revoked", "Unpaid"}));

    testsupport::ProgramFolder folder(true);
    frmView& view = frmView::defaultInstance();
    view.WhatReport = 23;
    view.ReportDate = from;
    view.EndDate = today;
    ASSERT_TRUE(view.Form_Load());
    QStringList lines;
    for (const auto& page : view.shownReport()->render().pages)
        lines << page.plainText().split('\n');
    view.Form_Unload();

    static const QRegularExpression total(R"(^Total  (\w+)  ([\d,]+\.\d\d)$)");
    QMap<QString, QString> totals;
    for (const QString& line : lines) {
        EXPECT_FALSE(line.contains("GRAND TOTAL")) << line.toStdString();
        if (const auto m = total.match(line.trimmed()); m.hasMatch())
            totals[m.captured(1)] = m.captured(2);
    }
    ASSERT_EQ(totals.keys(), expected.keys()) << lines.join("\n").toStdString();
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(totals[it.key()], numbers::format(it.value(), "#,##0.00")) << it.key().toStdString();
    EXPECT_EQ(programEnds, 0);
}

} // namespace
