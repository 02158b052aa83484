/*
 * Checks how an error thrown deep in nested routines grows into the message shown to the user, and
 * how a grid counts its heading row. Each level records its current line in a Line variable. On
 * the way out sharedRoutine adds its level and line to the description; handlerGuard adds its own,
 * shows a box and ends the program. Tests that reach handlerGuard must queue the box's answer and
 * replace the end handler first.
 */
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/ProgramEnd.h"
#include "support/ScriptedPrompter.h"
#include <gtest/gtest.h>
#include <stdexcept>

using namespace platform;

namespace {
// A shared routine two levels below a window's handler, failing at its second statement.
int innerRoutine()
{
    return sharedRoutine("clsShift", "ShiftInfo", [](Line& line) -> int {
        line = 100;
        line = 102;
        throw AppError(-2147217900, "Provider", "Invalid object name 'tbCSShiftDesc'.");
    });
}
int outerRoutine()
{
    return sharedRoutine("mdlMain", "GetShift", [](Line& line) {
        line = 100;
        line = 104;
        return innerRoutine();
    });
}
}

TEST(ErrorReport, SharedRoutinesComposeOneLinePerLevelInnermostFirst)
{
    try {
        outerRoutine();
        FAIL() << "no error raised";
    } catch (const AppError& e) {
        // Number and source are rewritten on the way up: -2147217900 comes out as -2147221404 and
        // the source names the outermost routine, while the first message stays at the head of the
        // description.
        EXPECT_EQ(e.number(), -2147221404L);
        EXPECT_EQ(e.source(), "prjDalvoRuzoderodu.mdlMain.GetShift");
        EXPECT_EQ(e.description(), "Invalid object name 'tbCSShiftDesc'.\n"
                                   "in prjDalvoRuzoderodu.clsShift.ShiftInfo at line 102\n"
                                   "in prjDalvoRuzoderodu.mdlMain.GetShift at line 104");
    }
}

TEST(ErrorReport, PlainReraiseKeepsNumberAndDescription)
{
    try {
        plainReraise("clsAssessInfo", "Search", [](Line& line) {
            line = 100;
            throw AppError(13, "x", "Type mismatch");
        });
        FAIL();
    } catch (const AppError& e) {
        // Unlike sharedRoutine, this road adds no "in ... at line" entry; just the source "x"
        // gives way to the class and method.
        EXPECT_EQ(e.number(), 13);
        EXPECT_EQ(e.source(), "clsAssessInfo.Search");
        EXPECT_EQ(e.description(), "Type mismatch");
    }
}

TEST(ErrorReport, HandlerGuardShowsApplicationErrorAndEndsTheProgram)
{
    testsupport::ScriptedPrompter prompts;
    prompts.answer(BoxAnswer::Ok);
    int ends = 0;
    setProgramEndHandler([&](int) { ++ends; });
    const bool ok = handlerGuard("frmEntryOP", "cmdAcctNum_GotFocus", [](Line& line) {
        line = 100;
        line = 104;
        outerRoutine();
    });
    // Cleared before the checks, since the handler holds a reference to the local counter.
    setProgramEndHandler({});
    EXPECT_FALSE(ok);
    EXPECT_EQ(ends, 1);
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.last().title, "Application Error");
    EXPECT_EQ(prompts.last().icon, BoxIcon::Exclamation);
    EXPECT_TRUE(prompts.last().text.endsWith("in prjDalvoRuzoderodu.mdlMain.GetShift at line 104\n"
                                             "in prjDalvoRuzoderodu.frmEntryOP.cmdAcctNum_GotFocus at line 104"));
    EXPECT_TRUE(prompts.last().text.startsWith("Invalid object name 'tbCSShiftDesc'.\n"));
}

TEST(ErrorReport, StandardExceptionsBecomeAppErrors)
{
    testsupport::ScriptedPrompter prompts;
    prompts.answer(BoxAnswer::Ok);
    setProgramEndHandler([](int) {});
    FlexGrid grid;
    handlerGuard("frmX", "Form_Load", [&](Line& line) {
        line = 102;
        // The grid was given no size, so row 50 cannot exist; the report carries 102, the line set
        // just before.
        grid.TextMatrix(50, 0);
    });
    setProgramEndHandler({});
    EXPECT_EQ(prompts.last().text, "Subscript out of range\nin prjDalvoRuzoderodu.frmX.Form_Load at line 102");
}

TEST(FlexGrid, HeaderRowIsInsideTheGrid)
{
    FlexGrid g;
    g.setCols(3);
    g.setRows(1);
    g.setTextMatrix(0, 0, "Code");
    g.AddItem({"A1", "Gauze", "2"});
    // Two values for three columns leave cell (2, 2) empty. The heading is row 0, so this item is
    // row 2 and the count 3.
    g.AddItem({"B2", "Syringe"});
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.TextMatrix(0, 0), "Code");
    EXPECT_EQ(g.TextMatrix(2, 1), "Syringe");
    EXPECT_EQ(g.TextMatrix(2, 2), "");
    g.setColWidth(1, 1500);
    EXPECT_NEAR(g.ColWidth(1), 1500, 15);
    g.setColWidth(2, 0);
    EXPECT_TRUE(g.isColumnHidden(2));
    g.clearData();
    EXPECT_EQ(g.Rows(), 1);
}
