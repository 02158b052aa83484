// A cash sale's money is what the buyer paid, wherever the desk counts it: the cash income
// reports, the list of assessments by status, the verification of an assessment, the
// paid-assessments window, its stock-card lines and its OR slip; and a receipt
// whose every unit came back nets to nothing on the card and in the reports that read it.
#include "PaidReceiptFixture.h"
#include "printing/frmView.h"
#include "reportengine/Rendering.h"
#include "shared/clsCashInfo.h"
#include <algorithm>

namespace returns_test {
namespace {

// What each receipt of kReceipts collects and each of its lines was paid with VAT exemption
// (inventory switch 106) off, when the cash window stores each line's net as its Amount: no
// line is VAT-exempt and no VAT is taken out, so the senior's and the five-decimal client's
// lines are their price less the discount.
struct Figures {
    std::vector<double> paid;
    double collected;
};
const Figures kWithoutVATExemption[] = {
    {{283.50, 445.50}, 729.00},
    {{305.00, 495.00}, 800.00},
    {{81.60, 396.00}, 477.60},
    {{12.15, 445.50}, 457.65},
};

struct Setting {
    const char* name;
    bool vatExemption;
};
void PrintTo(const Setting& s, std::ostream* os) { *os << s.name; }

class PaidReceiptMoney : public PaidReceipts, public ::testing::WithParamInterface<Setting> {
public:
    void SetUp() override
    {
        PaidReceipts::SetUp();
        exec("UPDATE tbInvSwitch SET KeyValue = ? WHERE IDKey = '106'", {GetParam().vatExemption ? 1 : 0});
        // The advise cards the units it brings back, as the cash invoice return does.
        exec("INSERT INTO tbPharmaSwitch (IDKey, KeyValue) VALUES ('23', 1)");
        // The day's receipts are this test's own.
        exec("DELETE FROM BILLING.tbCashCommunication");
        CashInfo().setHospitalName("Riverside General Hospital");
    }

    static QString receiptOf(int i) { return QString("00483%1").arg(i, 2, 10, QChar('0')); }
    Figures figures(int i) const
    {
        if (!GetParam().vatExemption)
            return kWithoutVATExemption[i];
        Figures f{{}, kReceipts[i].collected};
        for (const Sold& s : kReceipts[i].sold)
            f.paid.push_back(s.paid);
        return f;
    }

    // The catalogue's report over today (of a reference number) as the report window renders
    // it: its text.
    static QString rendered(short number, const QString& reference = QString())
    {
        frmView& view = frmView::defaultInstance();
        view.WhatReport = number;
        view.ReportDate = view.StartDate = view.EndDate = "12/13/2026";
        view.Shift = 2; // the shift the assessments were made in
        view.vlRefnum = reference;
        EXPECT_TRUE(view.Form_Load());
        QStringList text;
        if (view.shownReport())
            for (const reportengine::Page& page : view.shownReport()->render().pages)
                text << page.plainText();
        view.Form_Unload();
        return text.join('\n');
    }
    // The figure that ends the first line beginning so.
    static double endingFigure(const QString& text, const QString& start)
    {
        for (const QString& line : text.split('\n'))
            if (line.startsWith(start))
                return line.section("  ", -1).remove(',').toDouble();
        ADD_FAILURE() << "no line " << start.toStdString() << " in\n" << text.toStdString();
        return -1;
    }
    // The lines of a report's group: from the line that begins with its header to its total.
    static QStringList group(const QString& text, const QString& header, const QString& total)
    {
        const QStringList lines = text.split('\n');
        const auto from = std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(header); });
        const auto to = std::find_if(from, lines.end(), [&](const QString& l) { return l.startsWith(total); });
        if (to == lines.end()) {
            ADD_FAILURE() << "no group " << header.toStdString() << " in\n" << text.toStdString();
            return {};
        }
        return QStringList(from, to + 1);
    }
    // The figures that end a group's lines holding `number` (an assessment's), in money order.
    static std::vector<double> figuresOf(const QStringList& lines, const QString& number)
    {
        std::vector<double> figures;
        for (const QString& line : lines)
            if (line.contains(number + "  "))
                figures.push_back(line.section("  ", -1).remove(',').toDouble());
        std::sort(figures.begin(), figures.end());
        return figures;
    }
    std::vector<double> paidInMoneyOrder(int i) const
    {
        std::vector<double> paid = figures(i).paid;
        std::sort(paid.begin(), paid.end());
        return paid;
    }
    // The list of assessments by status: the receipts' assessments stand in the group `status`,
    // whose header names its figures what was paid, each line at what was paid for it; the
    // unpaid ones stand as `unpaid` shows them, at their assessed amounts.
    void listedByStatus(const std::vector<QString>& assessments, const QString& status, double collected,
                        const QStringList& unpaid)
    {
        const QString listed = rendered(23);
        EXPECT_EQ(group(listed, "Unpaid", "Total").join('\n').toStdString(), unpaid.join('\n').toStdString());
        const QStringList lines = group(listed, status + "  ", "Total");
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.first().endsWith("  Amount Paid")) << lines.first().toStdString();
        for (int i = 0; i < int(assessments.size()); ++i) {
            SCOPED_TRACE(kReceipts[i].name);
            EXPECT_EQ(figuresOf(lines, assessments[i]), paidInMoneyOrder(i)) << lines.join('\n').toStdString();
        }
        EXPECT_DOUBLE_EQ(endingFigure(lines.join('\n'), "Total"), collected);
    }

    // The money the stock card holds for a receipt: its issues less its returns.
    double cardMoney(const QString& receipt)
    {
        return numbers::roundDecimal(
            conn().scalar("SELECT COALESCE(SUM(CASE WHEN SummaryCode = 'CC' THEN -Amount ELSE Amount END), 0) "
                          "FROM tbInvStockCard WHERE RefNum = ? AND SummaryCode IN ('CS', 'CC')",
                          {receipt}).toDouble(),
            2);
    }
    // The income a report of the card reads for a receipt.
    double incomeFromCard(const QString& receipt)
    {
        const db::Recordset rs = db::openProcedure(conn(), "sp_Dalvo_RptIncomeRange", {"12/13/2026", "12/13/2026", "", ""});
        double sum = 0;
        for (int i = 0; i < rs.recordCount(); ++i)
            if (rs.at(i, "RefNum").toString() == receipt)
                sum += rs.at(i, "Amount").toDouble();
        return numbers::roundDecimal(sum, 2);
    }
};

TEST_P(PaidReceiptMoney, EveryPlaceCountsWhatTheBuyerPaid)
{
    const int receipts = int(std::size(kReceipts));
    // What the card's reports read before any of these receipts was issued.
    const double incomeBefore = endingFigure(rendered(28), "GRAND TOTAL");
    const double issuedBefore = endingFigure(rendered(33), "GRAND TOTAL");
    // The demo's assessments that no receipt paid, as the list of assessments by status shows them.
    const QStringList unpaid = group(rendered(23), "Unpaid", "Total");
    ASSERT_EQ(unpaid.value(0), "Unpaid");

    double collected = 0;
    std::vector<QString> assessments;
    for (int i = 0; i < receipts; ++i) {
        SCOPED_TRACE(kReceipts[i].name);
        assessments.push_back(pay(kReceipts[i], receiptOf(i), figures(i).collected));
        collected = numbers::roundDecimal(collected + figures(i).collected, 2);
    }
    ASSERT_FALSE(HasFailure());

    // Each cash income report totals what the cashier collected.
    for (const short report : {10, 11, 12, 13, 14}) {
        SCOPED_TRACE(report);
        EXPECT_DOUBLE_EQ(endingFigure(rendered(report), "GRAND TOTAL"), collected);
    }
    // The list of assessments by status shows the paid ones at what was paid; the verification
    // of each shows its lines so.
    listedByStatus(assessments, "Paid", collected, unpaid);
    for (int i = 0; i < receipts; ++i) {
        SCOPED_TRACE(kReceipts[i].name);
        const QStringList lines = group(rendered(21, assessments[i]), "Cash Assessment", "Total");
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.first().endsWith("  Amount Paid")) << lines.first().toStdString();
        // The lines below the heading, which names the assessment.
        EXPECT_EQ(figuresOf(lines.mid(1), assessments[i]), paidInMoneyOrder(i)) << lines.join('\n').toStdString();
        EXPECT_EQ(size_t(lines.filter("  Paid  ").size()), kReceipts[i].sold.size()) << lines.join('\n').toStdString();
        EXPECT_DOUBLE_EQ(endingFigure(lines.join('\n'), "Total"), figures(i).collected);
    }
    // Receipt by receipt and line by line, to the centavo.
    const db::Recordset perReceipt = db::openProcedure(conn(), "sp_Dalvo_RptCashIncomeSummary", {"12/13/2026", "12/13/2026"});
    ASSERT_EQ(perReceipt.recordCount(), receipts);
    const db::Recordset lines = db::openProcedure(conn(), "sp_Dalvo_RptCashIncomeShift", {"12/13/2026", 2});
    for (int i = 0; i < receipts; ++i) {
        SCOPED_TRACE(kReceipts[i].name);
        EXPECT_EQ(perReceipt.at(i, "ORNumber").toString(), receiptOf(i));
        EXPECT_DOUBLE_EQ(perReceipt.at(i, "Amount").toDouble(), figures(i).collected);
        std::vector<double> reported;
        for (int l = 0; l < lines.recordCount(); ++l)
            if (lines.at(l, "ORNumber").toString() == receiptOf(i))
                reported.push_back(lines.at(l, "Amount").toDouble());
        EXPECT_EQ(reported, figures(i).paid);
    }

    // The paid-assessments window shows, cards and prints what was paid for each line.
    for (int i = 0; i < receipts; ++i) {
        SCOPED_TRACE(kReceipts[i].name);
        const Receipt& r = kReceipts[i];
        const QString receipt = receiptOf(i);
        mdlMain::ClientName = r.client;
        platform::FlexGrid grid;
        cash::PaidAssessment issue(grid);
        open(issue, receipt, assessments[i]);
        EXPECT_EQ(issue.total.toStdString(), numbers::format(figures(i).collected, "##,###,##0.00").toStdString());
        // Both money columns show the line's paid amount.
        for (int line = 0; line < int(r.sold.size()); ++line) {
            const QString paid = numbers::format(figures(i).paid[line], "0.00");
            EXPECT_EQ(grid.TextMatrix(line + 1, cash::kPaidCode).toStdString(), r.sold[line].code);
            EXPECT_EQ(grid.TextMatrix(line + 1, cash::kPaidUnitPrice).toStdString(), paid.toStdString());
            EXPECT_EQ(grid.TextMatrix(line + 1, cash::kPaidAmount).toStdString(), paid.toStdString());
        }
        reportengine::clearPrintJobs();
        ASSERT_EQ(issue.SavePrintOR(true), cash::PaidAssessment::Saved::Posted) << said();
        mdlMain::ClientName = "DEMO";

        const db::Recordset card = conn().query("SELECT ItemID, Amount FROM tbInvStockCard WHERE RefNum = ? AND "
                                                "SummaryCode = 'CS' ORDER BY StockCardID",
                                                {receipt});
        std::vector<double> carded;
        for (int l = 0; l < card.recordCount(); ++l)
            carded.push_back(card.at(l, "Amount").toDouble());
        EXPECT_EQ(carded, figures(i).paid);
        EXPECT_DOUBLE_EQ(cardMoney(receipt), figures(i).collected);

        ASSERT_EQ(reportengine::printJobs().size(), 1);
        EXPECT_EQ(reportengine::printJobs()[0].reportFile, "ORPrintCSCash.rpt");
        const QString slip = reportengine::printJobs()[0].text;
        std::vector<double> printed;
        for (const QString& row : slip.split('\n'))
            if (row.startsWith(receipt + "  "))
                printed.push_back(row.section("  ", -1).remove(',').toDouble());
        EXPECT_EQ(printed, figures(i).paid) << slip.toStdString();
        EXPECT_DOUBLE_EQ(endingFigure(slip, "TOTAL"), figures(i).collected);
    }
    // Issued, they are listed as released, still at what was paid.
    listedByStatus(assessments, "Released", collected, unpaid);
    // The card's reports count each issue at what was paid.
    EXPECT_DOUBLE_EQ(endingFigure(rendered(28), "GRAND TOTAL"), numbers::roundDecimal(incomeBefore + collected, 2));
    EXPECT_DOUBLE_EQ(endingFigure(rendered(33), "GRAND TOTAL"), numbers::roundDecimal(issuedBefore + collected, 2));

    // Every unit comes back, one of each item on an advise and the rest on a cash-invoice
    // return: the receipt nets to nothing on the card and in what is read from it.
    for (int i = 0; i < receipts; ++i) {
        SCOPED_TRACE(kReceipts[i].name);
        const QString receipt = receiptOf(i);
        double credited = 0;
        for (const Sold& s : kReceipts[i].sold)
            for (const auto& [road, quantity] : {std::pair{Road::Advise, 1}, {Road::CashInvoice, s.quantity - 1}})
                credited += back(road, receipt, s.code, quantity).second;
        EXPECT_DOUBLE_EQ(numbers::roundDecimal(credited, 2), figures(i).collected);
        EXPECT_DOUBLE_EQ(cardMoney(receipt), 0.0);
        EXPECT_DOUBLE_EQ(incomeFromCard(receipt), 0.0);
    }
    EXPECT_DOUBLE_EQ(endingFigure(rendered(28), "GRAND TOTAL"), incomeBefore);
    EXPECT_DOUBLE_EQ(endingFigure(rendered(33), "GRAND TOTAL"), issuedBefore);
    // What was collected stays what the cash income reports count.
    for (const short report : {10, 11, 12, 13, 14}) {
        SCOPED_TRACE(report);
        EXPECT_DOUBLE_EQ(endingFigure(rendered(report), "GRAND TOTAL"), collected);
    }
}

INSTANTIATE_TEST_SUITE_P(VATExemption, PaidReceiptMoney,
                         ::testing::Values(Setting{"On", true}, Setting{"Off", false}),
                         [](const ::testing::TestParamInfo<Setting>& info) { return std::string(info.param.name); });

} // namespace
} // namespace returns_test
