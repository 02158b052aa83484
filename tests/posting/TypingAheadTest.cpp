// Keys typed ahead, as a quick clerk or a barcode reader types them, on an X screen of the test's
// own: the X server holds every key before the desk reads the first, and each must reach the box
// the keys before it led to, through the item search's opening and closing and the move to the
// next cell.
#include "Driving.h"
#include "OutPatientFixture.h"
#include "posting/frmEntry.h"
#include "posting/frmEntryOP.h"
#include "support/XServer.h"
#include "components/PickList.h"
#include "platform/Prompter.h"
#include "posting/frmOverStock.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QGuiApplication>
#include <QLineEdit>
#include <memory>

namespace {
using posting_test::OutPatientPosting;

constexpr int kCode = 1, kQuantity = 4;

class TypingAhead : public OutPatientPosting {
protected:
    void SetUp() override
    {
        OutPatientPosting::SetUp();
        mdlMain::PatientComponent = testsupport::connected<Tobrin::Patient>();
        mdlMain::AdmissionListComponent = testsupport::connected<Ostley::patientlist>();
    }
};

// The posting windows, each with the keys that find its patient and lead to the empty Code cell's
// editor.
const struct {
    const char* window;
    std::function<std::unique_ptr<ManualPostingWindow>()> open;
    const char* patientBox;
    QStringList toTheCode;
} windows[] = {
    {"out-patient", [] { return std::make_unique<frmEntryOP>(); }, "txtHospNum", {"454B\n", "\n"}},
    {"in-patient", [] { return std::make_unique<frmEntry>(); }, "txtFind", {"26001201\n"}},
};

TEST_F(TypingAhead, OnAnXScreen)
{
    testsupport::expectPassOnAnXScreen({"TypingAhead.TheQuantityTypedAheadLandsOnTheLineOfItsItem",
                                        "TypingAhead.KeysTypedAtAQuickClerksPaceAfterTheItemSearchIsUpLand",
                                        "TypingAhead.KeysTypedRightAfterSaveReachTheEntrySaveLeft",
                                        "TypingAhead.ABoxAnsweredOnceSeenLetsTheLineTypedOnLand"});
}

// Out-patient and in-patient posting, a fresh window each time: the patient found, then the item
// search opened by Enter on the empty Code cell, the code searched and taken, or the code typed
// straight into the cell, and the quantity, every key typed at once.
TEST_F(TypingAhead, TheQuantityTypedAheadLandsOnTheLineOfItsItem)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "runs on an X screen (OnAnXScreen)";
    const struct {
        const char* road;
        QStringList keys;
    } roads[] = {
        {"the item search", {"\n", "100101\n", "\n", "3\n"}},
        {"the code typed into the cell", {"100101\n", "3\n"}},
    };
    for (const auto& win : windows)
        for (const auto& road : roads)
            for (int attempt = 1; attempt <= 3; ++attempt) {
                SCOPED_TRACE(std::string(win.window) + ", " + road.road + ", try " + std::to_string(attempt));
                prompts->shown.clear();
                const std::unique_ptr<ManualPostingWindow> w = win.open();
                ASSERT_TRUE(drive::showActive(*w));
                w->findChild<QLineEdit*>(win.patientBox)->setFocus();
                testsupport::typeStepsOnThisScreen(win.toTheCode + road.keys);
                const auto* flex = w->grid->flexMSEntry;
                EXPECT_EQ(flex->TextMatrix(1, kCode).toStdString(), "100101") << prompts->texts().join(" | ").toStdString();
                EXPECT_EQ(flex->TextMatrix(1, kQuantity).toStdString(), "3");
                EXPECT_EQ(flex->TextMatrix(2, kCode).toStdString(), "");
                EXPECT_EQ(flex->Row(), 2) << "the next line's code is next";
                EXPECT_EQ(flex->Col(), kCode);
            }
    EXPECT_EQ(programEnds, 0);
}

// Out-patient and in-patient posting: Enter on the empty Code cell opens the item search, and
// once it is on the screen the code, Enter, the quantity and Enter are typed as a quick clerk or a
// barcode reader types them, 25 ms a key, or at once. A code typed whole is taken at its Enter.
TEST_F(TypingAhead, KeysTypedAtAQuickClerksPaceAfterTheItemSearchIsUpLand)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "runs on an X screen (OnAnXScreen)";
    const auto searchUp = [] { return qobject_cast<components::PickList*>(QApplication::activeModalWidget()) != nullptr; };
    for (const auto& win : windows)
        for (const int pause : {25, 0})
            for (int attempt = 1; attempt <= 2; ++attempt) {
                SCOPED_TRACE(std::string(win.window) + ", " + std::to_string(pause) + " ms a key, try "
                             + std::to_string(attempt));
                prompts->shown.clear();
                const std::unique_ptr<ManualPostingWindow> w = win.open();
                ASSERT_TRUE(drive::showActive(*w));
                w->findChild<QLineEdit*>(win.patientBox)->setFocus();
                testsupport::typeStepsOnThisScreen(win.toTheCode);
                testsupport::typeOnceUpOnThisScreen("\n", searchUp, "100101\n3\n", pause);
                const auto* flex = w->grid->flexMSEntry;
                EXPECT_EQ(flex->TextMatrix(1, kCode).toStdString(), "100101") << prompts->texts().join(" | ").toStdString();
                EXPECT_EQ(flex->TextMatrix(1, kQuantity).toStdString(), "3");
                EXPECT_EQ(flex->TextMatrix(2, kCode).toStdString(), "");
                EXPECT_EQ(flex->Row(), 2);
                EXPECT_EQ(flex->Col(), kCode);
            }
    EXPECT_EQ(programEnds, 0);
}

// Two admissions posted in one burst of keys, each saved by Save's Alt-letter: the keys after
// Alt+S find the window as the save left it, ready for the next admission.
TEST_F(TypingAhead, KeysTypedRightAfterSaveReachTheEntrySaveLeft)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "runs on an X screen (OnAnXScreen)";
    const QString save = QString(testsupport::alt('s'));
    const QVariant since = conn().scalar("SELECT COALESCE(MAX(StockCardID), 0) FROM tbInvStockCard");
    frmEntry w;
    ASSERT_TRUE(drive::showActive(w));
    w.findChild<QLineEdit*>("txtFind")->setFocus();
    testsupport::typeStepsOnThisScreen({"26001201\n100101\n3\n" + save + "26001202\n100102\n2\n" + save});
    QStringList posted;
    const db::Recordset rows = conn().query(
        "SELECT IdNum, ItemID, Quantity FROM tbInvStockCard WHERE StockCardID > ? ORDER BY StockCardID", {since});
    for (int r = 0; r < rows.recordCount(); ++r)
        posted << rows.at(r, "IdNum").toString() + ":" + rows.at(r, "ItemID").toString() + "x" + QString::number(rows.at(r, "Quantity").toDouble());
    EXPECT_EQ(posted.join(", ").toStdString(), "26001201:100101x3, 26001202:100102x2") << prompts->texts().join(" | ").toStdString();
    EXPECT_EQ(programEnds, 0);
}

// In-patient posting, 9 of 100110 with 8 in stock: the over-stock dialog comes. Read, and answered a
// second later by Enter (Proceed) with the next line typed on at 100 ms a key, the answer and the
// line are both taken. Typed in one run from paper, the dialog stands and nothing of the run is
// taken; nor is a scan a second after "Item code not found.".
TEST_F(TypingAhead, ABoxAnsweredOnceSeenLetsTheLineTypedOnLand)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "runs on an X screen (OnAnXScreen)";
    using testsupport::Typist;
    const std::function<bool()> overStockUp = [] {
        return qobject_cast<frmOverStock*>(QApplication::activeModalWidget()) != nullptr;
    };
    const std::function<bool()> refusalUp = [] {
        return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
    };
    // Holds once `up` has held for a second: the clerk has read the box.
    const auto readASecond = [](const std::function<bool()>& up) {
        auto seen = std::make_shared<QElapsedTimer>();
        return std::function<bool()>([up, seen] {
            if (!up())
                return false;
            if (!seen->isValid())
                seen->start();
            return seen->elapsed() >= 1000;
        });
    };
    // The typing, and the desk given the time to read it all.
    const auto typed = [](Typist& typist) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return typist.done() && !QApplication::activeModalWidget(); }, 30000))
            << "left up";
        QTest::qWait(1500);
    };
    const auto posted = [this](const QVariant& since) {
        QStringList lines;
        const db::Recordset rows = conn().query("SELECT ItemID, Quantity FROM tbInvStockCard WHERE StockCardID > ? "
                                                "AND IdNum = '26001201' ORDER BY StockCardID",
                                                {since});
        for (int r = 0; r < rows.recordCount(); ++r)
            lines << rows.at(r, "ItemID").toString() + "x" + QString::number(rows.at(r, "Quantity").toDouble());
        return lines.join(", ").toStdString();
    };
    const auto opened = [](frmEntry& w) {
        EXPECT_TRUE(drive::showActive(w));
        w.findChild<QLineEdit*>("txtFind")->setFocus();
        testsupport::typeStepsOnThisScreen({"26001201\n"});
    };
    const auto codes = [](const frmEntry& w) {
        QStringList lines;
        for (int row = 1; row < 4; ++row)
            lines << w.grid->flexMSEntry->TextMatrix(row, kCode) + "x" + w.grid->flexMSEntry->TextMatrix(row, kQuantity);
        return lines.join(", ").toStdString();
    };
    {
        SCOPED_TRACE("Enter a second after the over-stock dialog came, the next line at 100 ms a key");
        const QVariant since = conn().scalar("SELECT COALESCE(MAX(StockCardID), 0) FROM tbInvStockCard");
        frmEntry w;
        opened(w);
        std::vector<Typist::Step> steps{{0, "100110\n9\n"}, {0, "\n", readASecond(overStockUp)}};
        for (const Typist::Step& key : Typist::eachKey("100102\n2\n", 100))
            steps.push_back(key);
        Typist typist(steps);
        typed(typist);
        EXPECT_EQ(codes(w), "100110x9, 100102x2, x") << prompts->texts().join(" | ").toStdString();
        w.cmdSave->click();
        EXPECT_EQ(posted(since), "100110x9, 100102x2") << prompts->texts().join(" | ").toStdString();
    }
    {
        SCOPED_TRACE("the same road typed in one run from paper, 250 ms a key");
        frmEntry w;
        opened(w);
        bool stood = false;
        std::vector<Typist::Step> steps = Typist::eachKey("100110\n9\n\n100102\n2\n", 250);
        // Then Esc alone (Cancel), once the desk has had the time to read the run.
        steps.push_back({1500, "\x1b", [&] { return (stood = overStockUp()), true; }});
        Typist typist(steps);
        typed(typist);
        EXPECT_TRUE(stood) << "the dialog stands until a key typed on its own answers it";
        EXPECT_EQ(codes(w), "100110x, x, x") << "cancelled, nothing of the run taken";
    }
    {
        SCOPED_TRACE("a scan a second after \"Item code not found.\"");
        platform::QtPrompter real;
        platform::setPrompter(&real);
        frmEntry w;
        opened(w);
        bool stood = false;
        Typist typist({{0, "999999\n"},
                       {0, "100102\n", readASecond(refusalUp)},
                       {1500, "\n", [&] { return (stood = refusalUp()), true; }}});
        typed(typist);
        platform::setPrompter(prompts);
        EXPECT_TRUE(stood) << "the refusal stands";
        EXPECT_EQ(codes(w), "x, x, x") << "nothing of the scan taken";
    }
    EXPECT_EQ(programEnds, 0);
}

} // namespace
