// A box that takes numbers takes a typing whole or refuses it whole, in words: a character it
// cannot take (a letter, a comma, a point or a decimal the figure cannot hold) or one past its
// limit brings back exactly what the box held before the typing, however the typing was mended
// on the way, and selects it so that the figure typed next replaces it. A typing ends where the
// box is left or the program sets its text, to another text or to the one it shows: what was
// typed before that stands. A figure the program set longer than the box's limit comes back whole.
#include "platform/NumberBox.h"
#include "support/ScriptedPrompter.h"
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

const QString kAgain = QStringLiteral(" The figure before it stands again, selected: type the amount again.");

QString told(const char* why) { return QStringLiteral("The amount typed ") + why + ", so it was not taken." + kAgain; }

TEST(NumberBoxTest, ATypingIsTakenWholeOrRefusedWholeInWords)
{
    const QString intoFigure = told("cannot go into the figure the box holds");
    const QString notDigits = told("holds a character the box does not take (only digits and one point go in)");
    const QString decimals = told("has more decimals than the box takes (2)");
    const QString tooLong = told("is longer than the box holds (8 characters)");
    // Each typing ends at its refused key (the keys after it go to the box that tells). Keys: '<' is Backspace, '|' leaves the box and clicks back at its end, '=' is the program
    // setting 300.00 (the cursor at its end), '~' the program setting the text the box shows, '{'
    // puts the cursor after the first character, '^' pastes the clipboard's "1,500".
    const struct Case {
        const char* name;
        const char* held;
        int from, length; // the selection (length 0: the cursor at `from`)
        const char* keys;
        const char* shown;
        QString message; // empty: none
    } cases[] = {
        {"over the digits before the point, a point", "800.00", 0, 3, "750.", "800.00", intoFigure},
        {"a point into the middle", "800.00", 1, 0, ".", "800.00", intoFigure},
        {"a third decimal into the middle", "800.00", 4, 0, "5", "800.00", decimals},
        {"a third decimal at the end, after a typing", "800.00", 0, 6, "1500.259", "800.00", decimals},
        {"a second point at the end", "12.5", 4, 0, ".", "12.5", intoFigure},
        {"a second point typed after the first", "", 0, 0, "12.5.", "", told("cannot go into the figure the box holds").replace(kAgain, " Type the amount again.")},
        {"a letter in the middle", "800.00", 1, 0, "a", "800.00", notDigits},
        {"a comma among the digits typed", "100", 1, 2, "1,", "100", notDigits},
        {"a comma in a paste", "100", 1, 2, "^", "100", notDigits},
        {"past the box's limit", "15", 1, 0, "1234567", "15", tooLong},
        {"mended with Backspace, then refused", "800.00", 0, 3, "75<50.", "800.00", intoFigure},
        {"mended after a click inside it, then refused", "800.00", 0, 6, "750.25{.", "800.00", intoFigure},
        {"refused after the box was left", "800.00", 0, 6, "750.25|.", "750.25", intoFigure},
        {"refused after the program set the text", "800.00", 0, 6, "75=.", "300.00", intoFigure},
        {"refused after the program set the text it shows", "800.00", 0, 6, "75~a", "75", notDigits},
        {"mended with Backspace after the program set the text it shows", "800.00", 0, 6, "75~<a", "75", notDigits},
        {"typed after the program set the text it shows, then refused", "800.00", 0, 6, "75~1,", "75", notDigits},
        {"over a longer figure the program set, refused", "123456789.00", 0, 12, "5a", "123456789.00", notDigits},
        {"into a longer figure the program set, mended, refused", "123456789.00", 12, 0, "<<<a", "123456789.00",
         notDigits},
        {"digits over digits before the point", "800.00", 0, 3, "75025", "75025.00", {}},
        {"a decimal over a decimal", "800.00", 4, 1, "5", "800.50", {}},
        {"over the whole figure, mended", "800.00", 0, 6, "750.29<5", "750.25", {}},
    };
    QWidget window;
    auto* box = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(box);
    layout->addWidget(other);
    platform::limitCharacters(box, 8);
    platform::takeNumbers(box, 2, "amount");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScriptedPrompter prompts;
        prompts.allowUnscriptedOk();
        QApplication::clipboard()->setText("1,500");
        other->setFocus();
        box->setText(c.held);
        box->setFocus();
        c.length ? box->setSelection(c.from, c.length) : box->setCursorPosition(c.from);
        for (const char* k = c.keys; *k; ++k) {
            if (*k == '<') {
                QTest::keyClick(box, Qt::Key_Backspace);
            } else if (*k == '|') {
                other->setFocus();
                box->setFocus();
                box->end(false);
            } else if (*k == '{') {
                box->setCursorPosition(1);
            } else if (*k == '=') {
                box->setText("300.00");
            } else if (*k == '~') {
                box->setText(box->text());
            } else if (*k == '^') {
                QTest::keySequence(box, QKeySequence::Paste);
            } else {
                QTest::keyClicks(box, QString(QChar(*k)));
            }
        }
        EXPECT_EQ(box->text().toStdString(), c.shown);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.texts().join(" | ").toStdString();
            continue;
        }
        ASSERT_EQ(prompts.shown.size(), 1);
        EXPECT_EQ(prompts.last().text.toStdString(), c.message.toStdString());
        EXPECT_EQ(box->selectedText(), box->text());
        // The advice followed: the figure typed again replaces what stands.
        QTest::keyClicks(box, "750.25");
        EXPECT_EQ(box->text().toStdString(), "750.25");
    }
}

// A whole number's box words what it takes as digits alone.
TEST(NumberBoxTest, AWholeNumbersBoxTellsThatOnlyDigitsGoIn)
{
    QLineEdit box;
    platform::limitCharacters(&box, 3);
    platform::takeNumbers(&box, 0, "discount");
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.setFocus();
    box.setText("20");
    box.selectAll();
    testsupport::ScriptedPrompter prompts;
    prompts.allowUnscriptedOk();
    QTest::keyClicks(&box, "1.");
    EXPECT_EQ(box.text(), "20");
    EXPECT_EQ(prompts.texts(), QStringList{"The discount typed holds a character the box does not take (only digits go in), so "
                                           "it was not taken. The figure before it stands again, selected: type the discount again."});
}

} // namespace
