// The verification sheet as the clerk gets it: a number typed into the Verification window, OK,
// and the report window's pages. Charge slips, memos, adjustment slips, cash assessments and
// billing entries are numbered by counters of their own, so one number may name several
// documents: each stands under its own heading with its own total.
#include "platform/ModalDisplay.h"
#include "posting/Driving.h"
#include "printing/frmVerification.h"
#include "printing/frmView.h"
#include "reportengine/Report.h"
#include "support/DeskFixture.h"
#include "support/ItemBuilders.h"
#include "support/ProgramFolder.h"
#include "support/TableRows.h"
#include <QLineEdit>
#include <QPushButton>

namespace {

// One document as the sheet shows it: its heading's first words, whose it is, its date, and
// the figure its total line ends with.
struct Document {
    QString heading;
    QString whose;
    QString date;
    QString total;
    bool operator==(const Document&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Document& d)
{
    return os << "{" << d.heading.toStdString() << " | " << d.whose.toStdString() << " | " << d.date.toStdString()
              << " | " << d.total.toStdString() << "}";
}

const QStringList kKinds{"Charge Slip ", "Cash Sale ", "Credit Memo ", "Adjustment Slip ", "Cash Assessment ",
                         "Billing Ledger "};

class VerificationSheetTest : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        using testsupport::insertRow;
        testsupport::addItem(conn(), "100101", "GAUZE PAD", "21", 50, 5);
        testsupport::addItem(conn(), "100106", "DISPOSABLE SYRINGE", "21", 50, 9);
        insertRow(conn(), "PATIENT_DATA.tbMaster", {{"HospNum", "000460"}, {"LastName", "VILLANUEVA"}, {"FirstName", "JOSE"}});
        insertRow(conn(), "PATIENT_DATA.tbMaster", {{"HospNum", "000451"}, {"LastName", "DELA PAZ"}, {"FirstName", "ROBERTO"}});
        insertRow(conn(), "PATIENT_DATA.tbMaster", {{"HospNum", "000454"}, {"LastName", "NAVARRO"}, {"FirstName", "ELENA"}});
        insertRow(conn(), "PATIENT_DATA.tbPatient", {{"IDNum", "26001301"}, {"HospNum", "000460"}});
        insertRow(conn(), "PATIENT_DATA.tbPatient", {{"IDNum", "26001201"}, {"HospNum", "000451"}});
        insertRow(conn(), "PATIENT_DATA.tbOutPatient", {{"IDNum", "454B"}, {"HospNum", "000454"}});
        // Slip 1 and credit memo 1 meet by number only: the memo returns what slip 2 issued.
        card("26001301", "100101", "2026-12-13 08:00:00", "1", 4, 20, "CS");
        card("26001301", "100106", "2026-12-13 08:00:00", "1", 2, 18, "CS");
        card("26001201", "100106", "2026-12-13 09:00:00", "2", 5, 45, "CS");
        card("26001201", "100106", "2026-12-14 10:00:00", "2", 3, 27, "CC", "1", 2);
        // Adjustment slip 3 corrects slip 4.
        card("454B", "100101", "2026-12-13 11:00:00", "4", 1, 5, "CS");
        card("454B", "100101", "2026-12-13 11:30:00", "4", 2, 10, "CS", "3", 3);
        // Slip 5 of an employee, whose discount billing holds as a credit.
        card("454B", "100106", "2026-12-13 12:00:00", "5", 10, 90, "CS");
        insertRow(conn(), "BILLING.tbBillingLedger",
                  {{"PatientType", "O"}, {"IDNum", "454B"}, {"HospNum", "000454"}, {"RefNum", "5"}, {"RevenueID", "CS"},
                   {"ItemID", ""}, {"Quantity", 1}, {"Amount", 9}, {"DrCr", "C"}, {"TransDate", "2026-12-13 12:00:00"}});
        // A walk-in's sale under its receipt, and what came back of it under the same number.
        for (const auto& [summary, qty, amount, name] :
             {std::tuple{"CS", 3, 27, "REYES, ANA"}, std::tuple{"CC", 1, 9, "CASH"}})
            insertRow(conn(), "tbInvStockCard",
                      {{"IdNum", "CASH"}, {"CashName", name}, {"ItemID", "100106"}, {"TransDate", "2026-12-13 13:00:00"},
                       {"RefNum", "0007001"}, {"Quantity", qty}, {"Amount", amount}, {"SummaryCode", summary},
                       {"CreditMemoNum", summary == QString("CC") ? QVariant("0007001") : QVariant()},
                       {"EntryType", summary == QString("CC") ? QVariant(2) : QVariant()}, {"LocationID", "21"}});
        // A walk-in's assessment.
        for (const auto& [item, qty, amount] : {std::tuple{"100106", 10, 90}, std::tuple{"100101", 2, 10}})
            insertRow(conn(), "BILLING.tbCashAssessment",
                      {{"RefNum", "CS000099"}, {"Name", "O'NEIL, TERESA"}, {"ItemID", item}, {"RevenueID", "CS"},
                       {"Quantity", qty}, {"Amount", amount}, {"UserID", "1001"}, {"IdNum", "CASH"},
                       {"HospNum", "CASH"}, {"TransDate", "2026-12-13 08:45:00"}});
        platform::setModalHandler("frmView", [this](QDialog& d) {
            auto& view = static_cast<frmView&>(d);
            QStringList text;
            if (view.Form_Load() && view.shownReport())
                for (const auto& page : view.shownReport()->render().pages)
                    text << page.plainText();
            shown << text.join('\n');
            return 0;
        });
    }
    void card(const QString& idNum, const QString& item, const QString& at, const QString& ref, double qty,
              double amount, const QString& summary, const QVariant& memo = {}, const QVariant& entryType = {})
    {
        testsupport::insertRow(conn(), "tbInvStockCard",
                               {{"IdNum", idNum}, {"ItemID", item}, {"TransDate", at}, {"RefNum", ref}, {"Quantity", qty},
                                {"Amount", amount}, {"SummaryCode", summary}, {"CreditMemoNum", memo},
                                {"EntryType", entryType}, {"LocationID", "21"}, {"Shift", 1}});
    }
    // The documents of a rendered sheet, each from its heading to its total line.
    static QList<Document> documentsOf(const QString& text)
    {
        QList<Document> found;
        bool open = false;
        for (const QString& line : text.split('\n')) {
            const bool heading =
                std::any_of(kKinds.begin(), kKinds.end(), [&](const QString& k) { return line.startsWith(k); });
            if (heading) {
                EXPECT_FALSE(open) << "a heading inside another document:\n" << text.toStdString();
                const QStringList cells = line.split("  ");
                found << Document{cells.value(0), cells.value(1), cells.value(3), {}};
                open = true;
            } else if (line.startsWith("Total")) {
                EXPECT_TRUE(open) << "a total under no heading:\n" << text.toStdString();
                if (open)
                    found.last().total = line.section("  ", -1);
                open = false;
            }
        }
        EXPECT_FALSE(open) << "a document without its total:\n" << text.toStdString();
        return found;
    }

    QStringList shown;
};

TEST_F(VerificationSheetTest, EachDocumentTheNumberNamesStandsAloneWithItsTotal)
{
    testsupport::ProgramFolder folder(true);
    const struct {
        QString number;
        QList<Document> documents;
        QStringList lines; // lines the sheet shows, beginning so
    } cases[] = {
        {"1",
         {{"Charge Slip 1", "VILLANUEVA, JOSE", "12/13/2026", "38.00"},
          {"Credit Memo 1", "DELA PAZ, ROBERTO", "12/14/2026", "-27.00"}},
         {"12/13/2026 08:00  1  GAUZE PAD  Issue  4  20.00", "12/14/2026 10:00  2  DISPOSABLE SYRINGE  Return  -3  -27.00"}},
        // The memo against slip 2 is a document of its own.
        {"2",
         {{"Charge Slip 2", "DELA PAZ, ROBERTO", "12/13/2026", "45.00"},
          {"Credit Memo 1", "DELA PAZ, ROBERTO", "12/14/2026", "-27.00"}},
         {}},
        {"3", {{"Adjustment Slip 3", "NAVARRO, ELENA", "12/13/2026", "10.00"}}, {"12/13/2026 11:30  4  GAUZE PAD  Issue  2  10.00"}},
        {"4",
         {{"Charge Slip 4", "NAVARRO, ELENA", "12/13/2026", "5.00"},
          {"Adjustment Slip 3", "NAVARRO, ELENA", "12/13/2026", "10.00"}},
         {}},
        {"5",
         {{"Charge Slip 5", "NAVARRO, ELENA", "12/13/2026", "90.00"},
          {"Billing Ledger 5", "NAVARRO, ELENA", "12/13/2026", "9.00"}},
         {}},
        {"0007001",
         {{"Cash Sale 0007001", "REYES, ANA", "12/13/2026", "27.00"}, {"Credit Memo 0007001", "CASH", "12/13/2026", "-9.00"}},
         {}},
        {"CS000099", {{"Cash Assessment CS000099", "O'NEIL, TERESA", "12/13/2026", "100.00"}}, {}},
    };

    frmVerification& d = frmVerification::defaultInstance();
    d.ReportType = 21;
    ASSERT_TRUE(drive::showActive(d));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        d.txtRefNum->setFocus();
        d.txtRefNum->selectAll();
        drive::type(c.number);
        drive::key(Qt::Key_Return); // the number checked as the focus moves on to OK
        ASSERT_EQ(drive::focus(), d.cmdOK) << prompts->texts().join(" | ").toStdString();
        shown.clear();
        d.cmdOK->click();
        ASSERT_EQ(shown.size(), 1);
        const QString& sheet = shown.first();
        EXPECT_EQ(documentsOf(sheet), c.documents) << sheet.toStdString();
        // No figure adds documents up.
        EXPECT_FALSE(sheet.contains("GRAND TOTAL")) << sheet.toStdString();
        for (const QString& line : c.lines)
            EXPECT_TRUE(sheet.split('\n').contains(line)) << line.toStdString() << "\n" << sheet.toStdString();
    }
    EXPECT_TRUE(d.isVisible()); // open for the next number
    d.hide();
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->texts().join(" | ").toStdString();
    EXPECT_EQ(programEnds, 0);
}

} // namespace
