/*
 * Pins down how text becomes numbers and numbers become text, then how the grid helpers use them.
 * There are readers of different strictness: numberAtStart takes what it can from the front, ValD
 * wants the whole text readable, and readTyped names a fault for anything a field does not allow.
 * The format tests fix the rounding and the refusal of values that cannot be shown or converted.
 * The grid tests build small grids from a list of texts and check sums, whole numbers, duplicates
 * and highlighting.
 */
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "shared/Numbers.h"
#include "shared/mdlMain.h"
#include "support/ScriptedPrompter.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using numbers::numberAtStart;

// Reading stops at the first character that cannot continue the number, so "1,5" gives 1 and
// "3.1.4" gives 3.1. Blanks are skipped even between digits, D works as an exponent letter like E,
// and &H and &O introduce hexadecimal and octal: &O17 is 8 + 7 = 15.
TEST(NumberReaders, NumberAtStart)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"", 0},       {"abc", 0},         {"12abc", 12},  {"1.5kg", 1.5},   {"1,5", 1},
        {" 1 2 ", 12}, {"-2.5", -2.5},     {"1e3", 1000},  {"2D2", 200},     {"&HFF", 255},
        {"&O17", 15},  {"1,234.50", 1},    {".5", 0.5},    {"3.1.4", 3.1},   {"+7x", 7},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(numberAtStart(c.text), c.value) << c.text;
}

// Unlike numberAtStart, trailing text spoils the whole reading: "12abc" gives 0 here and 12 there.
// Group commas and the currency sign are accepted.
TEST(NumberReaders, ValDReadsByRegionalSettingsOrGivesZero)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"abc", 0}, {"", 0}, {" 12 ", 12}, {"1,234.50", 1234.5}, {"12abc", 0}, {"-3.25", -3.25}, {"$5.00", 5}, {"1e2", 100},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(mdlMain::ValD(c.text), c.value) << c.text;
}

// Judges the number at the start of the text: "1.5kg" has a fraction, while "1,5" is read as 1 and
// has none.
TEST(NumberReaders, HasFraction)
{
    const struct {
        const char* text;
        bool fraction;
    } cases[] = {{"", false}, {"abc", false}, {"12abc", false}, {"1.5kg", true}, {"1,5", false},
                 {"-2.5", true}, {"3", false}, {"3 boxes", false}};
    for (const auto& c : cases)
        EXPECT_EQ(mdlMain::HasFraction(c.text), c.fraction) << c.text;
}

TEST(NumberReaders, HasFractionOfAnUnreadableNumberShowsTheErrorAndIsFalse)
{
    testsupport::ScriptedPrompter prompts;
    prompts.answer(platform::BoxAnswer::Ok);
    // 1e999 is beyond the range of a double. The error is shown in a box and not thrown to the
    // caller, so the answer must be queued first.
    EXPECT_FALSE(mdlMain::HasFraction("1e999"));
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.last().text, "Overflow");
    EXPECT_EQ(prompts.last().title, "Dalvo Vuzerevoze");
}

// The hostile texts every typed number box is tried with, and what the strict reader makes of them.
TEST(NumberReaders, TypedNumbersAreReadStrictlyBeforeAnyConversion)
{
    using numbers::TypedFault;
    // The embedded null would end a C string after the "1"; the reader must look at the full
    // length and refuse it.
    const QString nul = QString("1") + QChar(0) + "2";
    // Unicode counts these as digits, but only ASCII digits are allowed in a typed number.
    const QString fullWidth = QString::fromUtf8("\xEF\xBC\x91\xEF\xBC\x92"); // "１２"
    // Builds a field whose range is symmetric when negatives are allowed and otherwise starts at
    // 0.
    const auto field = [](int decimals, bool negatives, double max) { return numbers::TypedField{decimals, negatives, negatives ? -max : 0, max}; };
    const numbers::TypedField whole = numbers::quantityField(), twoPlaces = numbers::quantityField(2),
                              signedMoney = field(2, true, 1e6);
    // Form is judged apart from size: "1e308" is not a number because exponents are not allowed,
    // while a 1 with 400 zeros is well formed and merely out of range. Decimals are counted by
    // value, so "5.0" and "0." followed by 10000 zeros pass in a whole-number field, but "1.5"
    // does not. A fault comes with the value 0.
    const struct {
        QString text;
        numbers::TypedField field;
        TypedFault fault;
        double value;
    } cases[] = {
        {"12", whole, TypedFault::None, 12},
        {" 007 ", whole, TypedFault::None, 7},
        {"5.0", whole, TypedFault::None, 5},
        {"5.", whole, TypedFault::None, 5},
        {"32767", whole, TypedFault::None, 32767},
        {"32768", whole, TypedFault::OutOfRange, 0},
        {"1.5", whole, TypedFault::Decimals, 0},
        {"1.5", twoPlaces, TypedFault::None, 1.5},
        {".25", twoPlaces, TypedFault::None, 0.25},
        {"1.255", twoPlaces, TypedFault::Decimals, 0},
        {"", whole, TypedFault::Empty, 0},
        {"   ", whole, TypedFault::Empty, 0},
        {"1e308", whole, TypedFault::NotANumber, 0},
        {"9e99", twoPlaces, TypedFault::NotANumber, 0},
        {"-3", whole, TypedFault::NotANumber, 0},
        {"-0", whole, TypedFault::NotANumber, 0},
        {"-3", signedMoney, TypedFault::None, -3},
        {"-0", signedMoney, TypedFault::None, 0},
        {"+3", whole, TypedFault::NotANumber, 0},
        {"1" + QString(400, '0'), whole, TypedFault::OutOfRange, 0},
        {QString(10000, '9'), signedMoney, TypedFault::OutOfRange, 0},
        {"0." + QString(10000, '0'), whole, TypedFault::None, 0},
        {"3,000", whole, TypedFault::NotANumber, 0},
        {"0x10", whole, TypedFault::NotANumber, 0},
        {"&H10", whole, TypedFault::NotANumber, 0},
        {"NaN", twoPlaces, TypedFault::NotANumber, 0},
        {"inf", twoPlaces, TypedFault::NotANumber, 0},
        {".", whole, TypedFault::NotANumber, 0},
        {"1.2.3", twoPlaces, TypedFault::NotANumber, 0},
        {fullWidth, whole, TypedFault::NotANumber, 0},
        {nul, whole, TypedFault::NotANumber, 0},
        {"2'; DROP TABLE x", whole, TypedFault::NotANumber, 0},
        {"1600a", whole, TypedFault::NotANumber, 0},
        {"100", numbers::percentField(), TypedFault::None, 100},
        {"100.01", numbers::percentField(), TypedFault::OutOfRange, 0},
        {"922337203685477", numbers::moneyField(), TypedFault::None, 922337203685477.0},
        {"999999999999999", numbers::moneyField(), TypedFault::OutOfRange, 0},
    };
    for (const auto& c : cases) {
        const numbers::TypedNumber n = numbers::readTyped(c.text, c.field);
        // The faults are compared as ints so that a failure prints readable numbers, and the text
        // is cut to 20 characters because some cases are 10000 long.
        EXPECT_EQ(int(n.fault), int(c.fault)) << c.text.left(20).toStdString();
        EXPECT_EQ(n.value, c.value) << c.text.left(20).toStdString();
        // Negative zero compares equal to 0, so the check above cannot see it; the sign bit can.
        EXPECT_FALSE(n.value == 0 && std::signbit(n.value)) << c.text.left(20).toStdString(); // never "-0"
    }
}

TEST(NumberFormats, RoundingAndMasks)
{
    // As a double 2.675 lies slightly below the tie, and plain binary rounding would give 2.67.
    // Rounding goes by the decimal digits instead, with halves away from zero.
    EXPECT_DOUBLE_EQ(numbers::roundDecimal(2.675, 2), 2.68);
    EXPECT_DOUBLE_EQ(numbers::roundDecimal(1.005, 2), 1.01);
    EXPECT_DOUBLE_EQ(numbers::roundDecimal(-2.675, 2), -2.68);
    EXPECT_EQ(numbers::roundHalfEven(2.5), 2);
    EXPECT_EQ(numbers::roundHalfEven(3.5), 4);
    EXPECT_EQ(numbers::roundHalfEven(-2.5), -2);
    EXPECT_EQ(numbers::format(1234567.005, "#,##0.00"), "1,234,567.01");
    EXPECT_EQ(numbers::format(0.5, "#,##0.00"), "0.50");
    // A mask rounds halves away from zero: -1234.5 becomes -1,235, where roundHalfEven would give
    // -1234.
    EXPECT_EQ(numbers::format(-1234.5, "#,##0"), "-1,235");
    EXPECT_EQ(numbers::format(12.3456789, "0.00000"), "12.34568");
    // A negative value that rounds to zero loses its sign.
    EXPECT_EQ(numbers::format(-0.001, "0.00"), "0.00");
    // Each 0 in the mask forces a digit and # does not, so 5 is padded to "05.00", while 0.5 under
    // the last mask has no digit before the point.
    EXPECT_EQ(numbers::format(5, "######00.00"), "05.00");
    EXPECT_EQ(numbers::format(123.4, "######00.00"), "123.40");
    EXPECT_EQ(numbers::format(0.5, "#######.00"), ".50");
}

namespace {
const double inf = std::numeric_limits<double>::infinity();
const double notANumber = std::numeric_limits<double>::quiet_NaN();
}

TEST(NumberFormats, NeverShowInfinityOrNaN)
{
    for (double v : {inf, -inf, notANumber}) {
        SCOPED_TRACE(v);
        EXPECT_THROW(numbers::format(v, "###0.00"), platform::AppError);
        EXPECT_THROW(numbers::plain(v), platform::AppError);
    }
}

TEST(NumberFormats, WholeNumbersOutOfRangeAreRefusedBeforeConverting)
{
    // 9223372036854775808.0 is 2 to the 63rd, one more than a signed 64-bit integer holds, and
    // converting such a value is undefined in C++. NaN compares false with any bound, so a plain
    // "greater than the maximum" test would let it through.
    for (double v : {inf, -inf, notANumber, 9e99, -9e99, 9223372036854775808.0, -1e19}) {
        SCOPED_TRACE(v);
        try {
            numbers::roundHalfEven(v);
            // Reached only when no error was thrown.
            ADD_FAILURE() << "converted";
        } catch (const platform::AppError& e) {
            EXPECT_EQ(e.description(), "Overflow");
        }
    }
    EXPECT_EQ(numbers::roundHalfEven(-32768.5), -32768);
    // A double still holds the half exactly at this size, so this is a true tie and goes to the
    // even neighbour.
    EXPECT_EQ(numbers::roundHalfEven(1e15 + 0.5), 1000000000000000);
}

TEST(NumberFormats, PlainText)
{
    // The stray seventeenth digit of 27.000000000000004 is dropped, and a very large value is
    // written with an exponent.
    const std::pair<double, const char*> cases[] = {
        {0, "0"}, {27.000000000000004, "27"}, {-0.4, "-0.4"}, {2.5, "2.5"}, {150, "150"}, {1e20, "1E+20"}};
    for (auto [value, text] : cases)
        EXPECT_EQ(numbers::plain(value), text);
}

namespace {
// Row 0 is left as the header, so the first text lands in row 1. The caller owns the grid.
platform::FlexGrid* gridOf(const QStringList& column)
{
    auto* g = new platform::FlexGrid;
    g->setCols(2);
    g->setRows(1);
    for (const QString& s : column)
        g->AddItem({s, ""});
    return g;
}
}

TEST(GridHelpers, WholeColumnSumAndDuplicates)
{
    std::unique_ptr<platform::FlexGrid> whole(gridOf({"1", "2.0", "3"}));
    // "2.0" counts as whole because its value has no fraction.
    EXPECT_TRUE(mdlMain::IsGridColumnWhole(*whole, 0));
    std::unique_ptr<platform::FlexGrid> frac(gridOf({"1", "40000.5", "3"}));
    EXPECT_FALSE(mdlMain::IsGridColumnWhole(*frac, 0));
    std::unique_ptr<platform::FlexGrid> headerOnly(gridOf({}));
    EXPECT_TRUE(mdlMain::IsGridColumnWhole(*headerOnly, 0));
    EXPECT_DOUBLE_EQ(mdlMain::SumGridColumn(*headerOnly, 0, 1), 0);

    std::unique_ptr<platform::FlexGrid> sums(gridOf({"10.50", "", "abc", "2", "1,000"}));
    // The last argument is the first row to add. Blank and unreadable cells add nothing.
    EXPECT_DOUBLE_EQ(mdlMain::SumGridColumn(*sums, 0, 1), 10.5 + 2 + 1); // "1,000" adds the number at its start
    // From row 4 only "2" and "1,000" remain, giving 2 + 1 = 3.
    EXPECT_DOUBLE_EQ(mdlMain::SumGridColumn(*sums, 0, 4), 2 + 1);

    std::unique_ptr<platform::FlexGrid> dup(gridOf({"abc", " X1 ", "", "abc"}));
    // The current row is left out of the comparison, so a cell being edited is not a duplicate of
    // itself. The current cell therefore has to be set before each check.
    dup->setCurrentCell(1, 0);
    EXPECT_TRUE(mdlMain::IsDuplicateInGridColumn(*dup, 0, "abc", 1)); // row 4 holds it too
    dup->setCurrentCell(2, 0);
    EXPECT_FALSE(mdlMain::IsDuplicateInGridColumn(*dup, 0, "X1", 1)); // only the current row holds it
    EXPECT_FALSE(mdlMain::IsDuplicateInGridColumn(*dup, 0, "ABC", 1)); // case counts
    EXPECT_TRUE(mdlMain::IsDuplicateInGridColumn(*dup, 0, "", 1));     // blank matches row 3
    dup->setCurrentCell(3, 0);
    // The text is trimmed to a blank, and the only blank cell is in the current row 3.
    EXPECT_FALSE(mdlMain::IsDuplicateInGridColumn(*dup, 0, "  ", 1));
}

TEST(GridHelpers, HighlightColoursTheCurrentCell)
{
    std::unique_ptr<platform::FlexGrid> g(gridOf({"a"}));
    g->setCurrentCell(1, 0);
    mdlMain::HighlightGridRow(*g, true);
    EXPECT_EQ(g->CellBackColor(), QColor(0xFF, 0x80, 0x80));
    mdlMain::HighlightGridRow(*g, false);
    EXPECT_NE(g->CellBackColor(), QColor(0xFF, 0x80, 0x80));
    platform::FlexGrid empty;
    empty.setRows(0);
    mdlMain::HighlightGridRow(empty, true); // no rows: nothing happens
}
