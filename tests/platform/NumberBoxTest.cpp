// A box that takes numbers never lets a figure typed into part of its own run into the rest of
// it: a point that cannot go in, or a decimal that cannot for what is left after it, refuses the
// clerk's typing whole, in words, and the figure it replaced stands again, selected whole. A
// third decimal at the box's end is refused in silence as before, and a letter anywhere.
#include "platform/NumberBox.h"
#include "support/ScriptedPrompter.h"
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(NumberBoxTest, AFigureTypedIntoPartOfANumberNeverRunsIntoTheRest)
{
    const struct Case {
        const char* name;
        const char* held;
        int from, length; // the selection (length 0: the cursor at `from`)
        const char* keys;
        const char* shown;
        const char* selected;
        bool told;
    } cases[] = {
        {"over the digits before the point", "800.00", 0, 3, "750.", "800.00", "800.00", true},
        {"a point into the middle", "800.00", 1, 0, ".", "800.00", "800.00", true},
        {"a third decimal into the middle", "800.00", 4, 0, "5", "800.00", "800.00", true},
        {"over digits inside the figure", "1500.25", 1, 2, "9.", "1500.25", "1500.25", true},
        {"digits over digits before the point", "800.00", 0, 3, "75025", "75025.00", "", false},
        {"a decimal over a decimal", "800.00", 4, 1, "5", "800.50", "", false},
        {"a third decimal at the end", "1500.25", 7, 0, "9", "1500.25", "", false},
        {"a second point at the end", "12.5", 4, 0, ".", "12.5", "12.5", true},
        {"a second point typed after the first", "", 0, 0, "12.5.", "", "", true},
        {"a letter in the middle", "800.00", 1, 0, "a", "800.00", "", false},
        {"over the whole figure", "800.00", 0, 6, "750.25", "750.25", "", false},
    };
    QLineEdit box;
    platform::limitCharacters(&box, 12);
    platform::takeNumbers(
        &box, [](const QString& text, qsizetype from, qsizetype to, const QString& put) { return platform::numberPut(text, from, to, put, 2); },
        "amount");
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.setFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScriptedPrompter prompts;
        prompts.allowUnscriptedOk();
        box.setText(c.held);
        c.length ? box.setSelection(c.from, c.length) : box.setCursorPosition(c.from);
        QTest::keyClicks(&box, c.keys);
        EXPECT_EQ(box.text().toStdString(), c.shown);
        EXPECT_EQ(box.selectedText().toStdString(), c.selected);
        if (c.told) {
            ASSERT_EQ(prompts.shown.size(), 1);
            EXPECT_EQ(prompts.last().text.toStdString(),
                      "The amount typed cannot go into the figure the box holds, so it was not taken. "
                      "Double-click the figure and type the amount again.");
            // The figure typed again replaces the whole figure.
            QTest::keyClicks(&box, "750.25");
            EXPECT_EQ(box.text().toStdString(), "750.25");
        } else {
            EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.texts().join(" | ").toStdString();
        }
    }
}

} // namespace
