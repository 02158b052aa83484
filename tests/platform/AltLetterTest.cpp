// An Alt-letter never types: it presses its enabled button or does nothing, in a box or a
// combo box's text; an open menu still takes its items' letters, and AltGr still writes its characters.
// A letter two captions share presses the command button among them; in a menu it takes the first
// item that has it.
#include "posting/Driving.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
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

// A window laid out as the employee's and cash windows are: a frame whose title shares Print's
// letter, a caption before a box sharing Save's, a check box sharing it too, and a frame's own
// Apply sharing Print's. Each Alt-letter presses its command button once and moves nothing else.
TEST(AltLetter, ALetterCaptionsShareNamesTheCommandButton)
{
    QWidget w;
    w.resize(400, 300);
    auto* info = new QGroupBox("&Patient Information", &w);
    info->setGeometry(0, 0, 400, 100);
    auto* patient = new QLineEdit(info);
    patient->setGeometry(10, 20, 100, 24);
    auto* discount = new QLineEdit(info);
    discount->setGeometry(200, 20, 100, 24);
    (new QLabel("Di&scount", info))->setBuddy(discount);
    auto* senior = new QCheckBox("&Senior Citizen", info);
    senior->setGeometry(10, 60, 150, 24);
    auto* discounts = new QGroupBox("Discounts", &w);
    discounts->setGeometry(0, 110, 400, 60);
    auto* apply = new QPushButton("A&pply", discounts);
    apply->setGeometry(10, 20, 80, 30);
    auto* print = new QPushButton("Save/&Print", &w);
    print->setGeometry(100, 250, 80, 30);
    auto* save = new QPushButton("&Save", &w);
    save->setGeometry(200, 250, 80, 30);
    int saves = 0, prints = 0, applies = 0;
    QObject::connect(save, &QPushButton::clicked, [&] { ++saves; });
    QObject::connect(print, &QPushButton::clicked, [&] { ++prints; });
    QObject::connect(apply, &QPushButton::clicked, [&] { ++applies; });
    ASSERT_TRUE(showActive(w));

    const struct {
        const char* what;
        Qt::Key letter;
        bool printShown;
        int saves, prints, applies;
    } cases[] = {
        {"Save's letter, shared by a caption and a check box", Qt::Key_S, true, 1, 0, 0},
        {"Print's letter, shared by a frame and a frame's button", Qt::Key_P, true, 0, 1, 0},
        {"the frame's button, once Print is gone", Qt::Key_P, false, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        print->setVisible(c.printShown);
        saves = prints = applies = 0;
        patient->setFocus();
        QTest::keyClick(patient, c.letter, Qt::AltModifier);
        QTest::qWait(300);
        EXPECT_EQ(saves, c.saves);
        EXPECT_EQ(prints, c.prints);
        EXPECT_EQ(applies, c.applies);
        EXPECT_FALSE(senior->isChecked());
        EXPECT_NE(QApplication::focusWidget(), discount);
        EXPECT_EQ(patient->text(), "");
    }
}

// The returned supplies' menu: its letter I is both In-Patient's and Cash Invoice's. Opened from
// the keyboard (its first item lit), I then Enter takes In-Patient; I again goes on to Cash
// Invoice; a reopened menu starts from the first again.
TEST(AltLetter, AMenusSharedLetterTakesItsFirstItem)
{
    QWidget w;
    ASSERT_TRUE(showActive(w));
    QMenu menu;
    QString taken;
    for (const char* caption : {"&In-Patient", "&Out-Patient", "&Cash", "Cash &Invoice"})
        QObject::connect(menu.addAction(caption), &QAction::triggered, [&taken, caption] { taken = caption; });
    const auto open = [&] {
        menu.popup(w.mapToGlobal(QPoint(0, 0)));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&menu));
        menu.setActiveAction(menu.actions().first());
    };
    open();
    QTest::keyClick(&menu, Qt::Key_I);
    EXPECT_EQ(menu.activeAction()->text().toStdString(), "&In-Patient");
    QTest::keyClick(&menu, Qt::Key_I);
    EXPECT_EQ(menu.activeAction()->text().toStdString(), "Cash &Invoice");
    menu.hide();
    open();
    QTest::keyClick(&menu, Qt::Key_I, Qt::AltModifier);
    QTest::keyClick(&menu, Qt::Key_Return);
    EXPECT_EQ(taken.toStdString(), "&In-Patient");
}

} // namespace
