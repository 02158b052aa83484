/*
 * Runs the report engine end to end. The rendering tests fill tables, build a report from JSON,
 * render it and compare the pages' plain text with the expected wording and order. Rows reach the
 * engine through a connection resolver that the fixture installs before a test and removes after
 * it. The two suites at the end use no database and call the definition parser and the value
 * formatter directly. Where a refusal is expected, the line after the call records a failure, so a
 * call that returns normally is caught as surely as one that throws the wrong message.
 */
#include "db/Procedures.h"
#include "reportengine/EngineError.h"
#include "reportengine/Report.h"
#include "reportengine/ValueFormat.h"
#include "support/DeskFixture.h"
#include "ReportFixture.h"
#include <QFile>
#include <QRegularExpression>

using namespace reportengine;

namespace {
using namespace reporttest;

// Rows go in out of order on purpose. ER must come out before WARD although WARD was inserted
// first, and within WARD the descending sort on Item puts Gauze ahead of Cotton.
TEST_F(ReportEngineTest, RendersGroupsSummariesAndParametersInOrder)
{
    // The quantities all pass the report's query, because @MINQTY keeps its default of 0 here.
    move("WARD", "Gauze", 2, 10);
    move("ER", "Syringe", 5, 1250.5);
    move("WARD", "Cotton", 1, 3.25);
    auto r = movements();
    // The file spells this name HOSPITALNAME, so the lookup has to ignore both case and outer
    // blanks.
    r->setParameterValue(" HospitalName ", "St. Luke's");
    const Rendering& out = r->render();
    ASSERT_EQ(out.pageCount(), 1);
    // Objects on one printed line are joined by two spaces, and the ruled line in the page header
    // adds no text. The WARD subtotal is 10 + 3.25 = 13.25; the report footer counts 3 items and
    // adds 1,250.50 to reach 1,263.75.
    EXPECT_EQ(out.pages[0].plainText(), "St. Luke's  Rizal Ave.\n"
                                        "Item\n"
                                        "ER\n"
                                        "Syringe  5  1,250.50\n"
                                        "Subtotal  1,250.50\n"
                                        "WARD\n"
                                        "Gauze  2  10.00\n"
                                        "Cotton  1  3.25\n"
                                        "Subtotal  13.25\n"
                                        "3  1,263.75\n"
                                        "Page 1 of 1  nobody");
    // An ASSERT, because the next lines index the second node and must not run on a shorter list.
    ASSERT_EQ(out.groupTree.size(), 2);
    EXPECT_EQ(out.groupTree[1].text, "WARD");
    // Page indexes in the tree count from zero, while the printed footer counts from one.
    EXPECT_EQ(out.groupTree[1].page, 0);
}

// The group tree names each group as its header prints it: a day in the header's date format
// (also where the stored value holds a time), a name as it is.
TEST_F(ReportEngineTest, TheGroupTreeNamesEachGroupAsItsHeaderPrintsIt)
{
    exec("CREATE TABLE tbDayMove (Day TEXT COLLATE CI, Location TEXT COLLATE CI, Item TEXT COLLATE CI)");
    // The second day is stored with a time, which must not leak into the tree or the printed
    // header.
    exec("INSERT INTO tbDayMove VALUES ('2026-12-13', 'WARD', 'Gauze'), ('2026-12-14 04:28:57', 'ER', 'Syringe')");
    // Only the Day field carries a format. Neither header uses the special GroupName field, so the
    // tree has to take its wording from the ordinary field that prints the group.
    auto r = Report::fromJson(R"({
      "paper": {"width": 12240, "height": 5040, "margins": {"left": 720, "top": 360, "right": 720, "bottom": 360}},
      "tables": [{"name": "moves", "location": "INVENTORY.dbo.tbDayMove"}],
      "groups": [{"field": "Day"}, {"field": "Location"}],
      "sections": [
        {"kind": "groupHeader", "group": 0, "height": 240, "objects": [
          {"type": "field", "field": "Day", "format": "MM/dd/yyyy", "x": 0, "y": 0, "w": 3000, "h": 240}]},
        {"kind": "groupHeader", "group": 1, "height": 240, "objects": [
          {"type": "field", "field": "Location", "x": 0, "y": 0, "w": 3000, "h": 240}]},
        {"kind": "details", "height": 240, "objects": [
          {"type": "field", "field": "Item", "x": 200, "y": 0, "w": 3000, "h": 240}]}
      ]})", "Days.rpt");
    const Rendering& out = r->render();
    QStringList tree;
    // Locations hang below their day as child nodes. Joining both levels into one string checks
    // the nesting as well as the names.
    for (const GroupNode& day : out.groupTree)
        for (const GroupNode& place : day.children)
            tree << day.text + " > " + place.text;
    EXPECT_EQ(tree, (QStringList{"12/13/2026 > WARD", "12/14/2026 > ER"}));
    EXPECT_TRUE(out.pages[0].plainText().startsWith("12/13/2026\nWARD\nGauze\n12/14/2026")) << out.pages[0].plainText().toStdString();
}

// The page is 5040 high. Less 720 of margins, 600 of page header and 240 of page footer, 3480
// remain, which is room for 14 bands of 240.
TEST_F(ReportEngineTest, BreaksPagesRepeatingHeadersAndCountingPages)
{
    // Two groups of 20 rows give 40 detail bands, 2 group headers, 2 group footers and 1 report
    // footer. Those 45 bands at 14 a page need four pages. The two-digit padding makes text order
    // equal number order.
    for (int i = 0; i < 40; ++i)
        move(i < 20 ? "ER" : "WARD", QString("Item %1").arg(i, 2, 10, QChar('0')), 1, 1);
    auto r = movements();
    const Rendering& out = r->render();
    ASSERT_GT(out.pageCount(), 3);
    for (int p = 0; p < out.pageCount(); ++p) {
        const QString text = out.pages[p].plainText();
        // No hospital name is set, so the address is the first text on the page.
        EXPECT_TRUE(text.startsWith("Rizal Ave.\nItem\n")) << text.toStdString();
        // The total has to be right on the first page too, so it can only be filled in once the
        // whole report is laid out.
        EXPECT_TRUE(text.endsWith(QString("Page %1 of %2  nobody").arg(p + 1).arg(out.pageCount()))) << text.toStdString();
    }
    EXPECT_TRUE(out.pages.last().plainText().contains("40  40.00"));
    // The second group starts where its first line stands.
    const int wardPage = out.groupTree[1].page;
    // Items sort downwards, so the group holding 20 to 39 opens with 39.
    EXPECT_TRUE(out.pages[wardPage].plainText().contains("WARD\nItem 39"));
    // A previous page exists because the ER group alone takes 22 bands, more than the 14 that fit
    // on page one.
    EXPECT_FALSE(out.pages[wardPage - 1].plainText().contains("WARD"));
}

TEST_F(ReportEngineTest, ParameterFieldsKeepFileOrderAndFillByName)
{
    auto r = movements();
    // A reference to the report's own list, so values set later through the report show up in it.
    auto& fields = r->parameterFields();
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].name(), "HOSPITALNAME");
    // This field has no default in the file, which leaves it without a value rather than with an
    // empty one.
    EXPECT_FALSE(fields[0].hasCurrentValue());
    EXPECT_EQ(fields[1].type(), "number");
    // The moves query reads this field as :MINQTY.
    EXPECT_TRUE(fields[1].feedsDataSource());
    EXPECT_EQ(fields[2].currentValue().toString(), "nobody");

    EXPECT_TRUE(r->setParameterValue("prepared by", "ANA"));
    EXPECT_FALSE(r->setParameterValue("DISCOUNT", 5)); // not in the file: ignored
    EXPECT_EQ(fields[2].currentValue().toString(), "ANA");
    // Clearing leaves no value at all; the file's default of "nobody" does not come back.
    fields[2].clearCurrentValueAndRange();
    EXPECT_FALSE(fields[2].hasCurrentValue());
}

TEST_F(ReportEngineTest, DataSourceParametersAreBoundAndSavedDataKeptUntilDiscarded)
{
    move("ER", "Big", 10, 1);
    move("ER", "Small", 1, 1);
    auto r = movements();
    // Big has a quantity of 10 and passes the limit of 5; Small has 1 and is filtered out by the
    // query.
    r->setParameterValue("@MINQTY", 5);
    EXPECT_FALSE(r->render().pages[0].plainText().contains("Small"));
    EXPECT_TRUE(r->hasSavedData());

    // This row would pass the limit, so only the kept data can explain its absence from the next
    // rendering.
    move("ER", "Later", 20, 1);
    EXPECT_FALSE(r->render().pages[0].plainText().contains("Later")); // pages and rows kept
    r->discardSavedData();
    EXPECT_TRUE(r->render().pages[0].plainText().contains("Later"));

    // Spliced into the query as text, this would make the condition true for every row and bring
    // Small back.
    r->setParameterValue("@MINQTY", "x' OR 1=1 --"); // a value never becomes SQL
    EXPECT_FALSE(r->render().pages[0].plainText().contains("Small"));
}

TEST_F(ReportEngineTest, StoredProcedureTablesReceiveTheAtFields)
{
    QVariantMap seen;
    // The handler stands in for a stored procedure and records the arguments the engine passes, so
    // they can be checked after rendering.
    db::ProcedureRegistry::instance().add("Test_Lines", {{"@IDNUM", QMetaType::QString, 10}, {"@REFNUMBER", QMetaType::QString, 10}},
                                          [&seen](db::ProcCall& c) {
                                              seen["id"] = c.arg("@IDNUM");
                                              seen["ref"] = c.arg("@REFNUMBER");
                                              return c.conn.query("SELECT 'Gauze' AS Item");
                                          });
    // The location carries a database, an owner and a ";1" suffix, yet must find the procedure
    // registered as plain Test_Lines. " @RefNumber " must reach @REFNUMBER despite its blanks and
    // case, and NAME, which has no at sign, is not among the procedure's arguments.
    auto r = Report::fromJson(R"({"parameters": [{"name": "@IDNUM"}, {"name": " @RefNumber "}, {"name": "NAME"}],
        "tables": [{"name": "lines", "location": "INVENTORY.dbo.Test_Lines;1", "kind": "procedure"}],
        "sections": [{"kind": "details", "height": 240, "objects": [{"type": "field", "field": "Item", "x": 0, "y": 0, "w": 2000, "h": 240}]}]})",
                              "Lines.rpt");
    r->setParameterValue("@IDNUM", "1001");
    r->setParameterValue("@REFNUMBER", "C0042C");
    EXPECT_EQ(r->render().pages[0].plainText(), "Gauze");
    EXPECT_EQ(seen["id"].toString(), "1001");
    EXPECT_EQ(seen["ref"].toString(), "C0042C");
}

// Table 1 is hosp, whose address opens the page header. Its text therefore shows which database
// was read.
TEST_F(ReportEngineTest, TablesFollowTheirLocationAndNeedALogOn)
{
    exec("CREATE TABLE BILLING.tbHosp (Address TEXT COLLATE CI)");
    exec("INSERT INTO BILLING.tbHosp VALUES ('Billing St.')");
    move("ER", "Gauze", 1, 1);
    auto r = movements();
    r->tables()[1].setLocation("BILLING.dbo.tbHosp");
    EXPECT_TRUE(r->render().pages[0].plainText().startsWith("Billing St."));

    // The first location begins as a valid name and goes on with a second statement; the second
    // names an unknown database. Both must be refused with the same message.
    const std::vector<std::pair<QString, QString>> refused{
        {"BILLING.dbo.tbHosp; DROP TABLE tbMove", "not a table or procedure"},
        {"ELSEWHERE.dbo.tbHosp", "not a table or procedure"}};
    for (const auto& [location, message] : refused) {
        // The first rendering succeeded and kept its pages, so the error expected here also shows
        // that changing a location stops them from being reused.
        r->tables()[1].setLocation(location);
        try {
            r->render();
            ADD_FAILURE() << location.toStdString();
        } catch (const platform::AppError& e) {
            EXPECT_TRUE(e.description().contains(message)) << e.description().toStdString();
        }
    }

    // A null connection means the log-on failed. The fixture's teardown removes this resolver
    // again.
    setConnectionResolver([](const LogOnInfo&) -> db::Connection* { return nullptr; });
    // The location is made valid again so that the missing connection is the only cause of
    // failure. The message names moves because it is the first table in the file.
    r->tables()[1].setLocation("INVENTORY.dbo.tbHosp");
    try {
        r->render();
        ADD_FAILURE();
    } catch (const platform::AppError& e) {
        EXPECT_EQ(e.source(), kEngineSource);
        EXPECT_TRUE(e.description().startsWith("Logon failed for table moves"));
    }
}

// A section can stand only where a field's total over its records is zero, or only where it is
// not: a slip's discount lines, a group's. A null counts as zero.
TEST_F(ReportEngineTest, ASectionCanHangOnWhetherAFieldsTotalIsZero)
{
    exec("CREATE TABLE tbSlipLine (Slip TEXT COLLATE CI, Item TEXT COLLATE CI, Amount NUMERIC, Disc NUMERIC)");
    // The same condition sits at three levels. In the report header and footers it looks at the
    // total over all records, in the group footer at that group's records only. The header prints
    // before any detail, so its total must be known before layout starts.
    const QByteArray json = R"({
      "paper": {"width": 12240, "height": 15840, "margins": {"left": 720, "top": 360, "right": 720, "bottom": 360}},
      "tables": [{"name": "lines", "location": "INVENTORY.dbo.tbSlipLine"}],
      "groups": [{"field": "Slip"}],
      "sections": [
        {"kind": "reportHeader", "height": 240, "suppressIfZero": "Disc", "objects": [
          {"type": "text", "text": "Discounted", "x": 0, "y": 0, "w": 3000, "h": 240}]},
        {"kind": "details", "height": 240, "objects": [
          {"type": "field", "field": "Item", "x": 0, "y": 0, "w": 3000, "h": 240}]},
        {"kind": "groupFooter", "group": 0, "height": 240, "suppressIfZero": "Disc", "objects": [
          {"type": "text", "text": "less", "x": 0, "y": 0, "w": 1000, "h": 240},
          {"type": "summary", "function": "sum", "field": "Disc", "format": "#,##0.00", "x": 5000, "y": 0, "w": 1500, "h": 240}]},
        {"kind": "reportFooter", "height": 240, "suppressIfNonZero": "Disc", "objects": [
          {"type": "text", "text": "TOTAL", "x": 0, "y": 0, "w": 1000, "h": 240},
          {"type": "summary", "function": "sum", "field": "Amount", "format": "#,##0.00", "x": 5000, "y": 0, "w": 1500, "h": 240}]},
        {"kind": "reportFooter", "height": 240, "suppressIfZero": "Disc", "objects": [
          {"type": "text", "text": "Gross", "x": 0, "y": 0, "w": 1000, "h": 240},
          {"type": "summary", "function": "sum", "field": "Amount", "format": "#,##0.00", "x": 5000, "y": 0, "w": 1500, "h": 240}]},
        {"kind": "reportFooter", "height": 240, "objects": [
          {"type": "text", "text": "End", "x": 0, "y": 0, "w": 1000, "h": 240}]}
      ]})";
    // Amounts always add up to 50.00 where there are rows. With discounts of 0 for S1 and 0.25 for
    // S2, only S2 prints its "less" line, while the report as a whole counts as discounted.
    // Without rows there is no group to print, and the empty total counts as zero, so TOTAL shows
    // 0.00.
    const struct {
        const char* what;
        QList<QVariantList> rows;
        QString shown;
    } cases[] = {
        {"no discount", {{"S1", "Gauze", 45, 0}, {"S1", "Tape", 5, QVariant()}}, "Gauze\nTape\nTOTAL  50.00\nEnd"},
        {"a discount on one line", {{"S1", "Gauze", 45, 4.5}, {"S1", "Tape", 5, 0}},
         "Discounted\nGauze\nTape\nless  4.50\nGross  50.00\nEnd"},
        {"a discount in one group", {{"S1", "Gauze", 45, 0}, {"S2", "Tape", 5, 0.25}},
         "Discounted\nGauze\nTape\nless  0.25\nGross  50.00\nEnd"},
        {"no lines", {}, "TOTAL  0.00\nEnd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM tbSlipLine");
        for (const QVariantList& row : c.rows)
            exec("INSERT INTO tbSlipLine VALUES (?, ?, ?, ?)", row);
        // A new report is built for each case, so no saved rows carry over from the one before.
        EXPECT_EQ(Report::fromJson(json, "Slip.rpt")->render().pages[0].plainText(), c.shown);
    }
}

TEST_F(ReportEngineTest, OpenRefusesMissingAndBrokenFiles)
{
    QTemporaryDir dir;
    // The array and object are never closed, which makes the file readable but not valid JSON.
    const QString broken = dir.filePath("Broken.rpt");
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"sections\": [");
    // Closing writes out the buffered bytes before the engine opens the same path.
    f.close();
    for (const QString& path : {dir.filePath("Missing.rpt"), broken}) {
        try {
            Report::open(path);
            ADD_FAILURE() << path.toStdString();
        } catch (const platform::AppError& e) {
            // A missing file and an unreadable definition share one error number, and the path in
            // the description tells the user which file it was.
            EXPECT_EQ(e.number(), kFileError);
            EXPECT_TRUE(e.description().contains(path));
        }
    }
}

TEST(ReportDefinitionLimits, SizesTheLayoutCannotHoldAreRefusedNamingTheFile)
{
    // A small valid file; each case replaces one of its parts.
    const auto file = [](const QString& paper, const QString& footers, const QString& object = "{\"type\": \"text\"}") {
        // The footers follow the details object directly, so each starts with its own comma and an
        // empty string adds none. Passing all three parts in one arg call keeps a percent sign
        // inside one part from being taken as a placeholder.
        return QString(R"({"paper": %1, "sections": [{"kind": "details", "height": 240, "objects": [%3]}%2]})")
            .arg(paper, footers, object)
            .toUtf8();
    };
    const QString letter = R"({"size": "Letter", "margins": {"left": 720, "top": 720, "right": 720, "bottom": 720}})";
    const QString footer = R"(, {"kind": "pageFooter", "height": %1})";
    // The unaltered template must parse; otherwise the refusals below could come from the template
    // and not from the part replaced.
    EXPECT_NO_THROW(ReportDefinition::parse(file(letter, footer.arg(240)), "Extreme.rpt"));
    // The sums matter as much as the single values. Two footers of 2,000,000,000 exceed the 32-bit
    // limit of 2,147,483,647 together, though neither does alone. Letter is 12240 by 15840, so
    // side margins of 6000 and 6240 leave a width of zero, and two footers of 7200 use up the
    // whole 14400 between the margins.
    const struct {
        const char* what;
        QByteArray json;
    } cases[] = {
        {"huge paper with huge footers",
         file(R"({"width": 12240, "height": 2147483647, "margins": {"top": 0, "bottom": 0}})",
              footer.arg(2000000000) + footer.arg(2000000000))},
        {"top margin at the integer limit", file(R"({"size": "Letter", "margins": {"top": 2147483647}})", "")},
        {"left margin beyond the integer range", file(R"({"size": "Letter", "margins": {"left": 1e12}})", "")},
        {"negative margin", file(R"({"size": "Letter", "margins": {"bottom": -2147483000}})", "")},
        {"margins that leave no room", file(R"({"size": "Letter", "margins": {"left": 6000, "right": 6240}})", "")},
        {"footers taller than the body", file(letter, footer.arg(7200) + footer.arg(7200))},
        {"footer height not a number", file(letter, footer.arg("\"9e99\""))},
        {"object at the integer limit", file(letter, "", R"({"type": "text", "x": 2147483647, "w": 1440})")},
        {"object beyond the integer range", file(letter, "", R"({"type": "line", "w": 9e99})")},
        {"font size beyond any printer", file(letter, "", R"({"type": "text", "font": {"size": 1e300}})")},
        {"a page footer hanging on a total", file(letter, R"(, {"kind": "pageFooter", "height": 240, "suppressIfZero": "Qty"})")},
        {"both conditions on a section",
         file(letter, R"(, {"kind": "reportFooter", "height": 240, "suppressIfZero": "Qty", "suppressIfNonZero": "Qty"})")},
    };
    for (const auto& c : cases) {
        try {
            ReportDefinition::parse(c.json, "Extreme.rpt");
            ADD_FAILURE() << c.what;
        } catch (const platform::AppError& e) {
            EXPECT_EQ(e.number(), kFileError) << c.what;
            // The parser is given only bytes, so the file name in the message has to come from its
            // second argument.
            EXPECT_TRUE(e.description().startsWith("The report file Extreme.rpt is not a valid report: "))
                << c.what << ": " << e.description().toStdString();
        }
    }
}

TEST(ValueFormat, NumbersAndDates)
{
    // Rounding works on the decimal digits and away from zero: 2.675 gives 2.68 although its
    // binary value lies slightly below, and -1234567.125 ends in .13. A result that rounds to zero
    // loses its minus sign, and 999.995 carries into a new group as 1,000.00. Text that reads as a
    // number or date is formatted like one, other text passes unchanged, and a null gives an empty
    // string.
    const std::vector<std::tuple<QVariant, QString, QString>> cases{
        {1234.5, "#,##0.00", "1,234.50"},
        {2.675, "0.00", "2.68"},
        {-1234567.125, "#,##0.00", "-1,234,567.13"},
        {2.5, "#,##0.##", "2.5"},
        {3.0, "#,##0.##", "3"},
        {-0.001, "#,##0.00", "0.00"},
        {0.5, "#.##", ".5"},
        {7, "000", "007"},
        {1e15, "#,##0", "1,000,000,000,000,000"},
        {999.995, "#,##0.00", "1,000.00"},
        {"12.5", "#,##0.00", "12.50"},
        {" -1,234.675 ", "#,##0.00", "-1,234.68"},
        {"1e3", "#,##0", "1,000"},
        {"-.5", "0.00", "-0.50"},
        {"12.", "0.0", "12.0"},
        {"abc", "#,##0.00", "abc"},
        {QVariant(), "#,##0.00", ""},
        {7, "", "7"},
        {0.125, "", "0.125"},
        {"2026-12-13 09:30:00", "MM/dd/yyyy hh:mm AP", "12/13/2026 09:30 AM"},
        {"not a date", "MM/dd/yyyy", "not a date"},
    };
    for (const auto& [value, format, expected] : cases)
        EXPECT_EQ(formatValue(value, format), expected) << value.toString().toStdString() << " " << format.toStdString();
}

} // namespace
