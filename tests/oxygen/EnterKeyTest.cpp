#include "OxygenFixture.h"
#include "oxygen/frmListPostedOxygen.h"
#include "oxygen/frmOxygenEntry.h"
#include "support/EnterRows.h"
#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace {

using namespace oxygen;

class EnterInTheOxygenWindows : public OxygenFixture {};

// The in-patient charge of 26001202 as far as the clerk has taken it: the patient found, the
// code 900101 found, tank T-105 read (initial 1600) and its last reading 1350 computed.
std::function<std::shared_ptr<QWidget>()> entryAt(int step)
{
    return [step] {
        auto w = std::make_shared<frmOxygenEntry>(true);
        const auto next = [&](QLineEdit* box, const char* text, const std::function<void()>& enter) {
            QTest::keyClicks(box, text);
            enter();
        };
        if (step > 0)
            next(w->txtFind, "26001202", [&] { w->cmdFind_Click(); });
        if (step > 1)
            next(w->txtCode, "900101", [&] { w->cmdCode_Click(); });
        if (step > 2)
            next(w->txtOxygen[Tank], "T-105", [&] { w->txtOxygen_Enter(Tank); });
        if (step > 3)
            next(w->txtOxygen[Last], "1350", [&] { w->txtOxygen_Enter(Last); });
        return std::shared_ptr<QWidget>(w);
    };
}

TEST_F(EnterInTheOxygenWindows, EnterInABoxRunsItsActionOnceAndPressesNoButton)
{
    const auto focusOn = [](const char* control) {
        return [control](QWidget&) {
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), control);
        };
    };
    const auto charges = [this] { return conn().scalar("SELECT COUNT(*) FROM tbDalvoOxygen").toInt(); };
    const int before = charges();
    const auto entry = [](QWidget& w) -> frmOxygenEntry& { return static_cast<frmOxygenEntry&>(w); };
    testsupport::expectEnterDoesOneThing(
        {
            {"oxygen entry, a number of nobody", entryAt(0), "txtFind", "88888888", {"Patient number not found!"}},
            {"oxygen entry, the patient", entryAt(0), "txtFind", "26001202", {}, "", focusOn("txtCode")},
            {"oxygen entry, a code of nothing", entryAt(1), "txtCode", "999999", {"Oxygen Code not found!"}},
            {"oxygen entry, the code", entryAt(1), "txtCode", "900101", {}, "",
             [&](QWidget& w) { EXPECT_EQ(QApplication::focusWidget(), entry(w).txtOxygen[Tank]); }},
            {"oxygen entry, the tank", entryAt(2), "txtOxygen(5)", "T-105", {}, "",
             [&](QWidget& w) {
                 EXPECT_EQ(entry(w).txtOxygen[Initial]->text(), "1600");
                 EXPECT_EQ(QApplication::focusWidget(), entry(w).txtOxygen[Last]);
             }},
            {"oxygen entry, the last reading", entryAt(3), "txtOxygen(1)", "1350", {}, "",
             [&](QWidget& w) { EXPECT_EQ(entry(w).txtOxygen[Amount]->text(), "2000.00"); }},
            // From the amount the focus goes on to Save, which waits for the clerk.
            {"oxygen entry, the amount", entryAt(4), "txtOxygen(4)", "", {}, "",
             [&](QWidget& w) { EXPECT_EQ(QApplication::focusWidget(), entry(w).cmdSave); }},
            {"oxygen profile, a number of nobody", [] { return std::make_shared<frmListPostedOxygen>(true); }, "txtFind",
             "88888888", {"Patient number not found!"}},
        },
        *prompts);
    EXPECT_TRUE(reports.isEmpty()) << reports.join(", ").toStdString();
    EXPECT_EQ(charges(), before);
}

// Tank # typed with Save greyed (the amount emptied): its Alt-letter adds nothing to the box.
TEST_F(EnterInTheOxygenWindows, AGreyedSavesAltLetterTypesNothing)
{
    const std::shared_ptr<QWidget> shown = entryAt(2)();
    auto& w = static_cast<frmOxygenEntry&>(*shown);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.txtOxygen[Amount]->setFocus();
    w.txtOxygen[Amount]->selectAll();
    QTest::keyClick(w.txtOxygen[Amount], Qt::Key_Backspace);
    ASSERT_FALSE(w.cmdSave->isEnabled());
    w.txtOxygen[Tank]->setFocus();
    QTest::keyClicks(w.txtOxygen[Tank], "77");
    QTest::keyClick(w.txtOxygen[Tank], Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(w.txtOxygen[Tank]->text(), "77");
}

// Two in-patient charges typed one after the other, each saved with Alt+S: after the first the
// window is empty and ready at its admission box, so the second's keys make the second charge.
TEST_F(EnterInTheOxygenWindows, TwoChargesTypedOneAfterTheOtherAreBothSaved)
{
    const auto charges = [this] { return conn().scalar("SELECT COUNT(*) FROM tbDalvoOxygen").toInt(); };
    const int before = charges();
    frmOxygenEntry w(true);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const auto typeAndEnter = [](const QString& text) {
        QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    for (const char* last : {"1350", "1100"}) {
        SCOPED_TRACE(last);
        ASSERT_EQ(QApplication::focusWidget(), w.txtFind);
        EXPECT_EQ(w.txtFind->text(), "");
        typeAndEnter("26001202");
        typeAndEnter("900101");
        typeAndEnter("T-105");
        typeAndEnter(last);
        typeAndEnter(""); // the amount as computed: on to Save
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    }
    EXPECT_EQ(charges(), before + 2) << prompts->texts().join(" | ").toStdString();
    EXPECT_EQ(QApplication::focusWidget(), w.txtFind);
    EXPECT_TRUE(w.isVisible());
}

} // namespace
