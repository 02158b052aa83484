// Another session holding a lock on the desk's tables past the lock timeout: whatever the clerk
// does that reads them is told "busy" once, the window and its entry stay as they were, the desk
// runs on, and once the lock is gone the same action goes on.
#include "MainWindowFixture.h"
#include "cash/CashEntry.h"
#include "lists/PostedList.h"
#include "lists/frmListPosted.h"
#include "lists/frmStockCard.h"
#include "mainwindow/AlertPoll.h"
#include "mainwindow/Assistants.h"
#include "mainwindow/PendingAlerts.h"
#include "mainwindow/WindowFactory.h"
#include "platform/IdleClock.h"
#include "platform/ModalDisplay.h"
#include "posting/ManualPostingEntry.h"
#include "posting/frmEntry.h"
#include "shared/frmLogOff.h"
#include "support/DemoDesk.h"
#include "support/ProgramFolder.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QStatusBar>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using mainwindow::WindowOpening;

const QString kBusy = QStringLiteral("The database is busy. Please try again.");

// Another session's lock until it lets go: on the server a table lock on the tables named, on
// SQLite a write transaction of its own, which keeps every reader out.
class AnotherSessionsLock {
public:
    AnotherSessionsLock(db::Connection& desk, const QStringList& tables)
        : m_holder(testsupport::secondConnection(desk))
    {
        if (!desk.isServer()) {
            m_holder->execute("BEGIN EXCLUSIVE");
            return;
        }
        m_holder->execute("BEGIN");
        m_holder->execute("LOCK TABLE " + tables.join(", ") + " IN ACCESS EXCLUSIVE MODE");
    }
    ~AnotherSessionsLock() { letGo(); }
    void letGo()
    {
        if (m_holder)
            m_holder->execute("ROLLBACK");
        m_holder.reset();
    }

private:
    std::unique_ptr<db::Connection> m_holder;
};

// Every table of the hospital's databases on the server, as a lock names them.
QStringList hospitalTables(db::Connection& c)
{
    QStringList tables;
    for (const QString& name : db::databaseNames()) {
        const db::Recordset rs = c.query("SELECT quote_ident(schemaname) || '.' || quote_ident(tablename) AS name "
                                         "FROM pg_tables WHERE schemaname = ?",
                                         {db::pg::schemaOf(name)});
        for (int r = 0; r < rs.recordCount(); ++r)
            tables << rs.at(r, "name").toString();
    }
    return tables;
}

// What the clerk has in a window: every box, grid line and label, a line each.
QStringList entryOf(const QWidget& w)
{
    QStringList shown;
    for (const QLineEdit* box : w.findChildren<QLineEdit*>())
        shown << box->objectName() + "=" + box->text();
    for (const platform::FlexGrid* g : w.findChildren<platform::FlexGrid*>())
        for (int r = 1; r < g->Rows(); ++r) // below the header row
            for (int c = 0; c < g->Cols(); ++c)
                shown << g->objectName() + QString("(%1,%2)=").arg(r).arg(c) + g->TextMatrix(r, c);
    for (const QLabel* label : w.findChildren<QLabel*>())
        shown << label->objectName() + "=" + label->text();
    return shown;
}

// The lines of what the clerk had that are no longer so.
std::string changed(const QStringList& before, const QStringList& after)
{
    QStringList lines;
    for (const QString& line : before)
        if (!after.contains(line))
            lines << line;
    return lines.join('\n').toStdString();
}

class LockWait : public testsupport::WorkWindowFixture {
protected:
    void SetUp() override
    {
        WorkWindowFixture::SetUp();
        // The cash window's doctor box opens the doctor list: the clerk takes the doctor typed.
        platform::setModalHandler("Nimbrow::frmDoctorList", [](QDialog& d) {
            auto& list = static_cast<components::PickList&>(d);
            list.Chosen = list.txtSearch->text().toUpper();
            return 1;
        });
        // The desk waits a second for another session's lock, not the minutes it waits at work.
        conn().setCommandTimeout(1);
    }
    QStringList lockedTables(const QStringList& onServer)
    {
        return onServer.isEmpty() && conn().isServer() ? hospitalTables(conn()) : onServer;
    }
    // Opens the window as the desk opens it; `body` runs while it is up.
    void whileOpen(const WindowOpening& opening, const std::function<void(QDialog&)>& body)
    {
        bool shown = false;
        platform::setModalHandler(opening.window == "frmOxygenIP" ? "frmOxygenEntry"
                                  : opening.window == "frmReturnOP" ? "frmReturn"
                                                                    : opening.window,
                                  [&](QDialog& d) {
                                      shown = true;
                                      d.show();
                                      d.activateWindow();
                                      EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
                                      settle();
                                      body(d);
                                      d.hide();
                                      return 0;
                                  });
        mainwindow::windowFactory().open(opening);
        EXPECT_TRUE(shown) << told();
    }
    // The stock card's lines of a patient: item and quantity.
    QStringList postedTo(const QString& patient)
    {
        const db::Recordset card =
            conn().query("SELECT ItemID, Quantity FROM tbInvStockCard WHERE IDNum = ? ORDER BY ItemID", {patient});
        QStringList lines;
        for (int r = 0; r < card.recordCount(); ++r)
            lines << card.at(r, "ItemID").toString() + " x" + QString::number(card.at(r, "Quantity").toDouble());
        return lines;
    }
    std::string told() const { return prompts->texts().join(" | ").toStdString(); }
    static void enter(QWidget& w, const char* box, const QString& text)
    {
        auto* b = w.findChild<QLineEdit*>(box);
        ASSERT_NE(b, nullptr) << box;
        b->setText(text);
        QTest::keyClick(b, Qt::Key_Return);
        settle();
    }
};

// The posting window's item entry, the lock on the item table: "busy" once; the patient and the
// lines already entered stay, and so does the code typed. Once the lock is gone, Enter takes the
// same code and the entry saves.
TEST_F(LockWait, AnItemEnteredUnderAnotherSessionsLockIsBusyOnceAndTheEntryGoesOnToSave)
{
    const QStringList earlier = postedTo("26001201");
    whileOpen({"frmEntry", {}}, [&](QDialog& d) {
        auto& w = static_cast<frmEntry&>(d);
        enter(w, "txtFind", "26001201");
        platform::FlexGrid& g = *w.grid->flexMSEntry;
        QLineEdit* editor = w.grid->txtEntry;
        const auto typeInto = [&](int row, int col, const QString& text) {
            g.setFocus();
            g.setCurrentCell(row, col);
            settle();
            ASSERT_TRUE(editor->isVisible()) << row << "," << col;
            editor->setText(text);
            QTest::keyClick(editor, Qt::Key_Return);
            settle();
        };
        typeInto(1, posting::kCode, "100103");
        typeInto(1, posting::kQuantity, "2");
        ASSERT_EQ(g.TextMatrix(1, posting::kCode), "100103") << told();
        ASSERT_TRUE(prompts->shown.isEmpty()) << told();

        AnotherSessionsLock lock(conn(), {"inventory.tbinvent"});
        g.setCurrentCell(2, posting::kCode);
        settle();
        editor->setText("100106");
        const QStringList before = entryOf(w);
        prompts->allowUnscriptedOk();
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
        EXPECT_EQ(told(), kBusy.toStdString());
        EXPECT_EQ(programEnds, 0);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(changed(before, entryOf(w)), "") << "the window and its entry as they were";

        lock.letGo();
        prompts->shown.clear();
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
        EXPECT_EQ(g.TextMatrix(2, posting::kCode), "100106") << told();
        typeInto(2, posting::kQuantity, "9");
        enter(w, "txtDocCode", "D014");
        EXPECT_TRUE(prompts->shown.isEmpty()) << told();
        w.cmdSave->click();
        settle();
        EXPECT_EQ(g.TextMatrix(1, posting::kCode), "") << told();
    });
    QStringList posted = postedTo("26001201");
    for (const QString& line : earlier)
        posted.removeOne(line);
    EXPECT_EQ(posted.join(", ").toStdString(), "100103 x2, 100106 x9");
    EXPECT_EQ(programEnds, 0);
}

// A look-up in each kind of window (a code or number typed and Enter) and a reprint from a list,
// the lock on every table of the hospital's: "busy" once, nothing on screen changed, the desk
// runs on; the same press, the lock gone, does its work.
TEST_F(LockWait, ALookUpInEachKindOfWindowIsBusyOnceAndWorksOnceTheLockIsGone)
{
    const testsupport::ProgramFolder programFolder(true);
    QStringList reports; // the report windows opened
    platform::setModalHandler("frmView", [&reports](QDialog& d) {
        reports << d.objectName();
        return int(QDialog::Rejected);
    });
    using Body = std::function<void(QWidget&)>;
    const auto opened = [this](const WindowOpening& opening) {
        return [this, opening](const Body& body) { whileOpen(opening, [&](QDialog& d) { body(d); }); };
    };
    const auto postedList = [](const Body& body) {
        frmListPosted w(lists::inPatientList());
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        body(w);
    };
    const auto patientFound = [](const char* box, const char* patient) {
        return [box, patient](QWidget& w) { enter(w, box, patient); };
    };
    const struct {
        const char* kind;
        std::function<void(const Body&)> open;
        Body fill; // the entry the clerk has before the look-up
        const char* box;
        const char* typed;   // then Enter in the box; none: `press`
        Body press;
        std::function<bool()> worked; // none: the look-up showed what it found
    } cases[] = {
        {"posting", opened({"frmEntry", {}}),
         [](QWidget& w) {
             enter(w, "txtFind", "26001201");
             w.findChild<platform::FlexGrid*>("flexMSEntry")->setTextMatrix(1, posting::kCode, "100101");
         },
         "txtDocCode", "D022", {}, {}},
        {"request",
         opened({"frmCommEntry", {{"StationName", "WARD"}, {"RequestedStationID", "2A"}, {"PatientID", "26001201"}}}),
         {}, "txtDocCode", "D022", {}, {}},
        {"cash", opened({"frmCashEntry", {}}),
         [](QWidget& w) { w.findChild<platform::FlexGrid*>("grdItemList")->setTextMatrix(1, cash::kCode, "100101"); },
         "txtDoctorID", "D014", {}, {}},
        {"return", opened({"frmReturn", {{"ReturnOrAdjustment", 1}}}), patientFound("txtFind", "26001201"), "txtDocCode",
         "D022", {}, {}},
        {"oxygen", opened({"frmOxygenIP", {}}), patientFound("txtFind", "26001201"), "txtCode", "900101", {}, {}},
        {"list", postedList, {}, "txtFind", "26001201", {}, {}},
        {"report", postedList,
         [](QWidget& w) {
             enter(w, "txtFind", "26001201");
             w.findChild<platform::FlexGrid*>("flexMSHList")->setCurrentCell(1, 0);
         },
         nullptr, nullptr, [](QWidget& w) { w.findChild<QPushButton*>("cmdPrint")->click(); },
         [&reports] { return reports == QStringList{"frmView"}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        bool pressed = false;
        c.open([&](QWidget& w) {
            if (c.fill)
                c.fill(w);
            ASSERT_TRUE(prompts->shown.isEmpty()) << told();
            auto* box = c.box ? w.findChild<QLineEdit*>(c.box) : nullptr;
            if (c.box) {
                ASSERT_TRUE(box && box->isEnabled()) << "no box to type in";
                box->clear();
                box->setFocus();
                QTest::keyClicks(box, c.typed);
            }
            const auto press = [&] {
                if (c.press)
                    c.press(w);
                else {
                    box->setFocus();
                    QTest::keyClick(box, Qt::Key_Return);
                }
                settle();
            };
            const QStringList before = entryOf(w);
            prompts->allowUnscriptedOk();
            reports.clear();
            {
                AnotherSessionsLock lock(conn(), lockedTables({}));
                press();
            }
            EXPECT_EQ(told(), kBusy.toStdString());
            EXPECT_EQ(programEnds, 0);
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(changed(before, entryOf(w)), "") << "the window and its entry as they were";
            EXPECT_TRUE(reports.isEmpty()) << "nothing opened";

            prompts->shown.clear();
            press();
            EXPECT_TRUE(prompts->shown.isEmpty()) << told();
            if (c.worked)
                EXPECT_TRUE(c.worked());
            else
                EXPECT_NE(changed(before, entryOf(w)), "") << "looked up once the lock is gone";
            prompts->shown.clear();
            pressed = true;
        });
        EXPECT_TRUE(pressed);
    }
    EXPECT_EQ(programEnds, 0);
}

// The main window's polls under another session's long lock, after a look-up told "busy" once:
// the desk's own lock wait is the full one, yet each poll gives up within a moment and says
// nothing (no box, no line in the status bar); while a poll's "busy" is recent the others skip
// their round at once. Once the lock is gone a poll works again at its next round.
TEST_F(LockWait, ThePollsUnderALockGiveUpAtOnceInSilenceAndTryAgainAtTheirNextRound)
{
    // The clock moves on a round at a time, the clerk at the desk throughout.
    quint32 tick = 1000000;
    const auto nextRound = [&tick] {
        tick += AlertPoll::kBusyQuietMs;
        platform::setTickCount(tick);
        platform::setLastInputTick(tick);
    };
    nextRound();
    const auto clockBack = qScopeGuard([] { platform::setTickCount(std::nullopt); });
    mdlMain::IsDalvoPackageRequest = true;
    mdlMain::IsSeparateER = true;
    frmPharma& w = open();
    frmLogOff::setEntered(true); // signed in: an activation goes on to the rights
    settle();
    prompts->shown.clear();
    prompts->allowUnscriptedOk();
    QStringList reported;
    AlertPoll own("the stock", [&](const QString& m) { reported << m; });
    const auto ownRound = [&] { return own.run([this] { conn().scalar("SELECT COUNT(*) FROM tbInvent"); }); };

    AnotherSessionsLock lock(conn(), lockedTables({}));
    platform::handlerGuard("frmStockCard", "txtProdCode_Validate",
                           [&](platform::Line&) { conn().scalar("SELECT COUNT(*) FROM tbInvent"); });
    ASSERT_EQ(told(), kBusy.toStdString());
    prompts->shown.clear();
    // The lock outlasts any wait of the desk's own: a round that waited it out would take a
    // hundred seconds.
    conn().setCommandTimeout(100);
    QStringList ran;
    conn().watchStatements([&](const QString& sql, const QVariantList&) { ran << sql; });
    const auto unwatched = qScopeGuard([this] { conn().watchStatements({}); });
    const struct {
        const char* poll;
        std::function<void()> round;
    } polls[] = {
        {"package requests", [&] { w.tmrDetectVurm_Timer(); }},
        {"in-patient requests", [&] { w.pendingAlerts->timerDetect_Timer(); }},
        {"out-patient requests", [&] { w.pendingAlerts->TimerOut_Timer(); }},
        {"E.R. requests", [&] { w.pendingAlerts->TimerER_Timer(); }},
        {"discharge notices", [&] { w.tmrNotice_Timer(); }},
        {"assistant's requests", [&] { w.assistants->tmrPeedyNotice_Timer(); }},
        {"the activation's checks", [&] { w.Form_Activate(); }},
    };
    for (const auto& p : polls) {
        SCOPED_TRACE(p.poll);
        QStringList ownRound;
        for (const bool quiet : {false, true}) {
            // A round of its own, and one right after another poll's "busy".
            if (!quiet)
                nextRound();
            ran.clear();
            QElapsedTimer took;
            took.start();
            p.round();
            settle();
            if (!quiet) {
                EXPECT_LT(took.elapsed(), 30000) << "gave up";
                ownRound = ran;
            } else {
                // Skipped: of what its own round ran, the poll's statements are left out.
                EXPECT_LT(ran.size(), ownRound.size()) << "skipped: " << qPrintable(ran.join(" | "));
            }
            EXPECT_TRUE(prompts->shown.isEmpty()) << told();
            EXPECT_EQ(w.statusBar()->currentMessage().toStdString(), "");
        }
    }
    conn().watchStatements({});
    EXPECT_EQ(programEnds, 0);

    // A poll's own round: it gives up at once, in silence, and works again at its next round.
    nextRound();
    EXPECT_FALSE(ownRound());
    lock.letGo();
    EXPECT_FALSE(ownRound()) << "skipped while the busy is recent";
    nextRound();
    EXPECT_TRUE(ownRound());
    EXPECT_TRUE(reported.isEmpty()) << reported.join(" | ").toStdString();
    if (conn().isServer())
        EXPECT_EQ(conn().scalar("SELECT current_setting('lock_timeout')").toString(), "100s") << "the desk's own wait";
}

} // namespace
