// A double-click on a figure in a box takes the whole figure, where Qt's box takes the digits
// before the point alone; a figure typed next replaces it and never runs into the decimals left.
// Words, codes and dates keep the box's own word.
#include "platform/WholeFigure.h"
#include "support/OnCharacter.h"
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

using testsupport::onCharacter;

TEST(WholeFigureTest, ADoubleClickOnAFigureSelectsItWhole)
{
    const struct Case {
        const char* text;
        int clicked;          // the character double-clicked
        const char* selected; // what is then selected
    } cases[] = {
        {"800.00", 1, "800.00"},
        {"800.00", 4, "800.00"},
        {"1,500.25", 2, "1,500.25"},
        {"-250.00", 2, "-250.00"},
        {".50", 2, ".50"},
        {"Paid 800.00 cash.", 6, "800.00"},
        {"Paid 800.00.", 10, "800.00"},
        // A code, a date and a word keep the box's own word.
        {"P1234.5", 2, "P1234"},
        {"12.17.2026", 0, "12"},
        {"12/17/2026", 3, "17"},
        {"O'NEIL 800", 8, "800"},
    };
    // A plain box and an editable list's box (the Percent box) alike.
    const std::function<QLineEdit*(QWidget&)> boxes[] = {
        [](QWidget& window) { return new QLineEdit(&window); },
        [](QWidget& window) {
            auto* list = new QComboBox(&window);
            list->setEditable(true);
            list->setInsertPolicy(QComboBox::NoInsert);
            return list->lineEdit();
        },
    };
    for (const auto& make : boxes) {
        QWidget window;
        QLineEdit* box = make(window);
        box->parentWidget()->setGeometry(10, 10, 300, 30);
        window.resize(320, 50);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.clicked));
            box->setText(c.text);
            QTest::mouseDClick(box, Qt::LeftButton, {}, onCharacter(*box, c.clicked));
            EXPECT_EQ(box->selectedText().toStdString(), c.selected);
        }
        // What is typed next replaces the figure.
        for (const auto& [held, typed] : {std::pair{"800.00", "750.25"}, {"100.00", "95.5"}, {"2000.00", "1500.25"}}) {
            box->setText(held);
            box->setFocus();
            QTest::mouseDClick(box, Qt::LeftButton, {}, onCharacter(*box, 1));
            QTest::keyClicks(box, typed);
            EXPECT_EQ(box->text().toStdString(), typed);
        }
    }
}

} // namespace
