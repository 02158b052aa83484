// An Alt-letter never types: it presses its enabled button or does nothing, in a box or a
// combo box's text; an open menu still takes its items' letters, and AltGr still writes its characters.
#include "posting/Driving.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
using drive::showActive;

TEST(AltLetter, PressesItsEnabledButtonOrDoesNothing)
{
    QWidget w;
    auto* box = new QLineEdit(&w);
    auto* combo = new QComboBox(&w);
    combo->setEditable(true);
    auto* save = new QPushButton("&Save", &w);
    auto* print = new QPushButton("&Print", &w);
    print->setEnabled(false);
    auto* layout = new QVBoxLayout(&w);
    for (QWidget* c : {static_cast<QWidget*>(box), static_cast<QWidget*>(combo), static_cast<QWidget*>(save), static_cast<QWidget*>(print)})
        layout->addWidget(c);
    int saves = 0, prints = 0;
    QObject::connect(save, &QPushButton::clicked, [&] { ++saves; });
    QObject::connect(print, &QPushButton::clicked, [&] { ++prints; });
    ASSERT_TRUE(showActive(w));
    const auto shown = [&] { return box->text() + "|" + combo->currentText(); };

    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int saves;
        QString typed; // what the focused control then shows
    } cases[] = {
        {"a greyed button's letter", Qt::Key_P, Qt::AltModifier, 0, ""},
        {"a letter of no button", Qt::Key_Z, Qt::AltModifier, 0, ""},
        {"a figure of no button", Qt::Key_7, Qt::AltModifier, 0, ""},
        {"with Shift too", Qt::Key_Z, Qt::AltModifier | Qt::ShiftModifier, 0, ""},
        {"an enabled button's letter", Qt::Key_S, Qt::AltModifier, 1, ""},
        {"the letter alone", Qt::Key_P, Qt::NoModifier, 0, "p"},
    };
    for (QWidget* target : {static_cast<QWidget*>(box), static_cast<QWidget*>(combo)})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(target->metaObject()->className()) + ", " + c.name);
            box->clear();
            combo->setEditText(QString());
            target->setFocus();
            saves = 0;
            QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
            QTest::qWait(150);
            EXPECT_EQ(saves, c.saves);
            EXPECT_EQ(prints, 0);
            EXPECT_EQ(shown(), target == box ? c.typed + "|" : "|" + c.typed);
        }
}

TEST(AltLetter, AnOpenMenuAndAltGrKeepTheirKeys)
{
    QWidget w;
    auto* box = new QLineEdit(&w);
    (new QVBoxLayout(&w))->addWidget(box);
    ASSERT_TRUE(showActive(w));
    box->setFocus();
    // Keyboards whose AltGr comes as Ctrl+Alt write its character.
    QTest::keyClick(box, '@', Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(box, Qt::Key_Q, Qt::GroupSwitchModifier);
    EXPECT_EQ(box->text(), "@q");

    QMenu menu;
    int opened = 0;
    QObject::connect(menu.addAction("&Open"), &QAction::triggered, [&] { ++opened; });
    menu.popup(w.mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QTest::keyClick(&menu, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(opened, 1);
}

} // namespace
