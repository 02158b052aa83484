// A cash assessment and a paid receipt's issue whose save the server confirms only after the
// connection broke at its commit: the window that kept the entry is cleared as after its own
// save, nothing is printed, and the entry is on the server once. Until the server answers, the
// entry takes no change; a save with the server away says so in a save's words.
#include "CashFixture.h"
#include "cash/PaidAssessment.h"
#include "cash/frmCashEntry.h"
#include "cash/frmProcessCashEntry.h"
#include "reportengine/Report.h"
#include "shared/SaveFailure.h"
#include "support/AwaitedMarks.h"
#include "support/PrivateServer.h"
#include "platform/WorkWindow.h"
#include "support/ProgramFolder.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {
using cash::PaidAssessment;
using testsupport::KeptWindow;

class CashAcrossACut : public testsupport::AcrossACut<cash_test::CashAssessment> {
protected:
    void SetUp() override
    {
        AcrossACut::SetUp();
        if (IsSkipped())
            return;
        reportengine::setPrintToFolder(printed.path());
        reportengine::clearPrintJobs();
        platform::setModalHandler("frmChargeSlipNumber", [this](QDialog&) {
            ++numbersShown;
            return 1;
        });
    }
    void TearDown() override
    {
        reportengine::setPrintToFolder({});
        AcrossACut::TearDown();
    }
    QString text(const QString& sql, const QVariant& value) { return conn().scalar(sql, {value}).toString(); }

    // A walk-in's assessment of one line, saved with Save/Print.
    KeptWindow assessment()
    {
        entry.showForm = [this] { ++formsShown; };
        entry.Form_Load();
        KeptWindow w{"cash assessment",
                [this](int round) {
                    entry.form.patName = kBuyers[round];
                    ASSERT_TRUE(line(1, "100101", "2"));
                    entry.AssessmentNumber.clear();
                    baseline = formsShown;
                },
                [this](int, bool) { EXPECT_FALSE(entry.Save(true)); },
                [this](int round) {
                    return text("SELECT COUNT(*) FROM BILLING.tbCashAssessment WHERE Name = ?", kBuyers[round]).toInt();
                },
                [this](int round) {
                    return "assessment " + text("SELECT RefNum FROM BILLING.tbCashAssessment WHERE Name = ?", kBuyers[round]);
                },
                "the list of unpaid assessments",
                [this](int) {
                    return formsShown == baseline + 1 && !entry.CanSave() && entry.form.patName == "CASH" &&
                           !entry.AssessmentNumber.isEmpty();
                }};
        w.named = [this](int round) { return kBuyers[round]; };
        return w;
    }

    // A paid receipt issued with Print.
    KeptWindow issue(PaidAssessment& receipt)
    {
        receipt.closeSaved = [this, close = receipt.closeSaved] {
            ++receiptsClosed;
            if (close)
                close();
        };
        const auto orNumber = [](int round) { return QString("005000%1").arg(round + 1); };
        KeptWindow w{"paid receipt",
                [this, &receipt, orNumber](int round) {
                    const QString assessed = QString("CS90000%1").arg(round + 1);
                    exec("INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, RevenueID, Quantity, Amount, "
                         "UnitPrice, IdNum, TransDate) VALUES (?, 'LIM, ROSA', '100101', 'CS', 2, 9, 4.5, 'ASSESS', ?)",
                         {assessed, db::toDbDateTime(clock)});
                    exec("INSERT INTO BILLING.tbCashCommunication (RefNum, IdNum, HospNum, AssessNum, TransDate) "
                         "VALUES (?, 'ASSESS', 'CASH', ?, ?)",
                         {orNumber(round), assessed, db::toDbDateTime(clock)});
                    receipt.ORNumber = orNumber(round);
                    receipt.AssessNum = assessed;
                    receipt.CashName = "LIM, ROSA";
                    ASSERT_TRUE(receipt.Form_Load());
                    baseline = receiptsClosed;
                },
                [&receipt](int, bool) { EXPECT_NE(receipt.SavePrintOR(true), PaidAssessment::Saved::Posted); },
                [this, orNumber](int round) {
                    return text("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = ?", orNumber(round)).toInt();
                },
                [orNumber](int round) { return "official receipt " + orNumber(round); },
                "the stock card",
                [this, &receipt](int) { return receiptsClosed == baseline + 1 && !receipt.CanSave(); }};
        w.named = [](int) { return QStringLiteral("LIM, ROSA"); };
        return w;
    }

    // A line entered on the assessment window as its editor commits the code and the quantity.
    static bool enter(frmCashEntry& w, int row, const QString& code, const QString& quantity)
    {
        auto& g = *w.grid->flexMSEntry;
        g.setCurrentCell(row, cash::kCode);
        QString typed = code;
        if (!w.entry().commit(row, cash::kCode, typed))
            return false;
        g.setTextMatrix(row, cash::kCode, typed);
        g.setCurrentCell(row, cash::kQuantity);
        typed = quantity;
        if (!w.entry().commit(row, cash::kQuantity, typed))
            return false;
        g.setTextMatrix(row, cash::kQuantity, typed);
        return true;
    }

    const QString kBuyers[2] = {"REYES, ANA", "LIM, ROSA"};
    QTemporaryDir printed;
    testsupport::ProgramFolder program{true};
    int numbersShown = 0;
    int formsShown = 0;
    int receiptsClosed = 0;
    // How often a window was cleared before its entry was saved.
    int baseline = 0;
};

TEST_F(CashAcrossACut, TheWindowThatKeptTheEntryIsClearedWhenItsSaveWentThrough)
{
    platform::FlexGrid receiptCells;
    PaidAssessment receipt(receiptCells);
    expectEachClearedOnce({assessment(), issue(receipt)});
    EXPECT_TRUE(reportengine::printJobs().isEmpty()) << "nothing printed";
    EXPECT_EQ(numbersShown, 0);
}

// Until the server answers for its save, the assessment takes no new line and the receipt is not
// loaded afresh, its window's grid saying why; then each is cleared, or open again and saved once.
TEST_F(CashAcrossACut, EachEntryTakesNoChangeUntilTheServerAnswers)
{
    KeptWindow added = assessment();
    added.change = [this](int) { return line(2, "100102", "1"); };
    added.saveChanged = [this](int) { EXPECT_TRUE(entry.Save(false)); };
    added.changedRows = 2;

    frmProcessCashEntry window;
    KeptWindow reloaded = issue(window.entry());
    QList<bool> noteShown;
    reloaded.change = [&](int) {
        const auto* note = window.findChild<QLabel*>("lblHeld");
        noteShown << (note && !note->isHidden());
        return window.entry().Form_Load();
    };
    reloaded.saveChanged = [&](int) { EXPECT_EQ(window.entry().SavePrintOR(false), PaidAssessment::Saved::Posted); };

    expectEachHeldUntilAnswered({added, reloaded});
    EXPECT_EQ(noteShown, (QList<bool>{true, true, false})) << "shown while held, and only then";
}

// The assessment window whose save the server has not answered for takes no change: a line
// added, a quantity changed and a line removed are each refused, with the reason on the grid,
// and the buyer's boxes are closed. Once the server answers, the assessment that went through is
// cleared with its lines saved once; the one that did not is open again, the clerk is told so,
// the change goes in, and Save saves every line on screen, once.
TEST_F(CashAcrossACut, AnAssessmentAwaitingItsAnswerTakesNoChangeAndNoLineIsLost)
{
    frmCashEntry w;
    auto& g = *w.grid->flexMSEntry;
    enum class Change { AddLine, ChangeQuantity, RemoveLine };
    struct Case {
        const char* name;
        Change change;
        QList<std::pair<QString, double>> savedAfterChange; // item, quantity
    };
    const QList<Case> cases{
        {"a line added", Change::AddLine, {{"100101", 2}, {"100102", 1}, {"100104", 1}}},
        {"a quantity changed", Change::ChangeQuantity, {{"100101", 5}, {"100102", 1}}},
        {"a line removed", Change::RemoveLine, {{"100101", 2}}},
    };
    const auto change = [&](Change c) {
        switch (c) {
        case Change::AddLine: return enter(w, 3, "100104", "1");
        case Change::ChangeQuantity: {
            g.setCurrentCell(1, cash::kQuantity);
            QString typed = "5";
            const bool ok = w.entry().commit(1, cash::kQuantity, typed);
            if (ok)
                g.setTextMatrix(1, cash::kQuantity, typed);
            return ok;
        }
        case Change::RemoveLine:
            g.setCurrentCell(2, cash::kCode);
            if (!w.cmdClearRow->isEnabled())
                w.grid->cmdClearRow_Click(); // as its shortcut would
            else {
                prompts->answer(platform::BoxAnswer::Yes);
                w.cmdClearRow->click();
            }
            return g.TextMatrix(2, cash::kCode).isEmpty();
        }
        return false;
    };
    const auto saved = [&](const QString& buyer) {
        QList<std::pair<QString, double>> lines;
        for (db::Recordset rs = conn().query("SELECT ItemID, Quantity FROM BILLING.tbCashAssessment WHERE Name = ? "
                                             "ORDER BY ItemID",
                                             {buyer});
             !rs.eof(); rs.moveNext())
            lines.append({rs.text("ItemID"), rs.number("Quantity")});
        return lines;
    };
    int n = 0;
    for (const bool recorded : {true, false})
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.name) + (recorded ? ", the save recorded" : ", the save not recorded"));
            const QString buyer = QString("BUYER %1").arg(++n);
            w.txtPatName->selectAll();
            QTest::keyClicks(w.txtPatName, buyer);
            ASSERT_EQ(w.entry().form.patName, buyer);
            ASSERT_TRUE(enter(w, 1, "100101", "2"));
            ASSERT_TRUE(enter(w, 2, "100102", "1"));
            {
                testsupport::CommitCut cut(server(), conn(), recorded);
                w.cmdSave->click();
            }
            ASSERT_TRUE(prompts->last().text.startsWith(db::kUnconfirmedText)) << qPrintable(prompts->last().text);

            // Held: the grid says why, the editor stays shut, the buyer's boxes are closed; Save
            // and Save/Print (which ask the server again) and Close are not.
            const auto* note = w.findChild<QLabel*>("lblHeld");
            ASSERT_NE(note, nullptr);
            EXPECT_FALSE(note->isHidden());
            EXPECT_EQ(note->text(), savefailure::kHeldText);
            g.setCurrentCell(3, cash::kCode);
            w.grid->flexMSEntry_Click();
            EXPECT_TRUE(w.grid->txtEntry->isHidden());
            for (QWidget* closed : std::initializer_list<QWidget*>{w.txtPatName, w.chkInPatient, w.txtDoctorID, w.cmdClearAll})
                EXPECT_FALSE(closed->isEnabled()) << qPrintable(closed->objectName());
            for (QWidget* open : std::initializer_list<QWidget*>{w.cmdSave, w.cmdPrintSave, w.cmdClose})
                EXPECT_TRUE(open->isEnabled()) << qPrintable(open->objectName());
            prompts->shown.clear();
            EXPECT_FALSE(change(k.change));
            EXPECT_EQ(prompts->texts().join(" | ").toStdString(), savefailure::kHeldText.toStdString());
            EXPECT_EQ(g.TextMatrix(1, cash::kQuantity), "2");
            EXPECT_EQ(g.TextMatrix(2, cash::kCode), "100102");

            server().start();
            conn().scalar("SELECT 1");
            EXPECT_TRUE(note->isHidden());
            EXPECT_TRUE(w.txtPatName->isEnabled());
            if (recorded) {
                EXPECT_TRUE(prompts->last().text.startsWith("The earlier save went through: assessment "))
                    << qPrintable(prompts->last().text);
                EXPECT_EQ(g.TextMatrix(1, cash::kCode), "");
                EXPECT_EQ(w.txtPatName->text(), "CASH");
                EXPECT_EQ(saved(buyer), (QList<std::pair<QString, double>>{{"100101", 2}, {"100102", 1}}));
                continue;
            }
            EXPECT_EQ(prompts->last().text, savefailure::kReopenedText);
            EXPECT_EQ(saved(buyer), (QList<std::pair<QString, double>>{})) << "nothing of it saved";
            EXPECT_TRUE(change(k.change));
            w.cmdSave->click();
            EXPECT_EQ(g.TextMatrix(1, cash::kCode), "") << qPrintable(prompts->texts().join(" | "));
            EXPECT_EQ(saved(buyer), k.savedAfterChange);
        }
}

// An assessment whose save awaits the server's answer: its Save with the server still away says
// that the answer is unknown, and the clerk closes the window (its question says that the answer
// will be told). Once the server answers, the clerk is told either way, the buyer named.
TEST_F(CashAcrossACut, AHeldAssessmentWhoseWindowWasClosedIsToldItsAnswer)
{
    int n = 0;
    for (const bool recorded : {true, false}) {
        SCOPED_TRACE(recorded ? "the save recorded" : "the save not recorded");
        const QString buyer = QString("CLOSED %1").arg(++n);
        const QDateTime from = QDateTime::currentDateTime();
        {
            frmCashEntry w;
            w.txtPatName->selectAll();
            QTest::keyClicks(w.txtPatName, buyer);
            ASSERT_TRUE(enter(w, 1, "100101", "2"));
            {
                testsupport::CommitCut cut(server(), conn(), recorded);
                w.cmdSave->click();
            }
            ASSERT_TRUE(prompts->last().text.startsWith(db::kUnconfirmedText)) << qPrintable(prompts->last().text);
            prompts->shown.clear();
            w.cmdSave->click();
            EXPECT_EQ(prompts->texts().join(" | ").toStdString(), savefailure::kHeldAwayText.toStdString());
            prompts->answer(platform::BoxAnswer::Yes);
            EXPECT_TRUE(w.close());
            EXPECT_EQ(prompts->last().text.toStdString(), platform::kHeldEntryQuestion);
        }
        const QDateTime to = QDateTime::currentDateTime();
        server().start();
        prompts->shown.clear();
        conn().scalar("SELECT 1");
        const QString saved =
            conn().scalar("SELECT RefNum FROM BILLING.tbCashAssessment WHERE Name = ?", {buyer}).toString();
        EXPECT_EQ(saved.isEmpty(), !recorded);
        const QString told = prompts->texts().join(" | ");
        EXPECT_EQ(told.toStdString(),
                  (recorded ? "The earlier save of the cash assessment of " + buyer + " went through: assessment " + saved +
                                  " is saved, and the list of unpaid assessments shows it. It was not saved again."
                            : testsupport::closedUnsavedWords(told, "the cash assessment of " + buyer,
                                                              "GAUZE PAD 4 X 4 STERILE, 12 PLY (2)", from, to))
                      .toStdString());
    }
}

// With the server away, the assessment window's Save says so in a save's words before any of
// its checks meets the server, and the assessment stays on screen.
TEST_F(CashAcrossACut, ASaveWithTheServerAwayIsToldInASavesWords)
{
    frmCashEntry w;
    ASSERT_TRUE(enter(w, 1, "100101", "2"));
    expectAwayAtEachPress([&] { w.cmdSave->click(); });
    EXPECT_EQ(w.grid->flexMSEntry->TextMatrix(1, cash::kCode), "100101");
}

} // namespace
