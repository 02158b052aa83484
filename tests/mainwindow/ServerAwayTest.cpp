// The main window while the database server is away and a save's answer is awaited: it never
// opens a box by itself, and it closes at once, naming what is awaited.
#include "MainWindowFixture.h"
#include "cash/frmPatientList.h"
#include "components/patientlist.h"
#include "db/Connection.h"
#include "lists/frmListPosted.h"
#include "lists/frmPostedDrugs.h"
#include "lists/frmStockCard.h"
#include "oxygen/frmListPostedOxygen.h"
#include "oxygen/frmOxygenEntry.h"
#include "posting/frmEmployeeList.h"
#include "mainwindow/MainCommands.h"
#include "platform/ModalDisplay.h"
#include "printing/frmView.h"
#include "shared/frmUserSetting.h"
#include "posting/Driving.h"
#include "support/DemoDesk.h"
#include "support/PrivateServer.h"
#include "support/ProgramFolder.h"
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class MainWindowServerAway : public testsupport::PrivateServerFixture<testsupport::MainWindowFixture> {
protected:
    void TearDown() override
    {
        db::setReconnectListener({});
        PrivateServerFixture::TearDown();
    }
    // Each round of reconnect tries, and whether it was one try alone.
    struct Rounds {
        int rounds = 0;
        int withPauses = 0;
    };
    void countRounds()
    {
        db::setReconnectListener([this](const QString& text, bool settled) {
            if (settled)
                ++tried.rounds;
            else if (text.contains("try 1 of"))
                ++tried.withPauses;
        });
    }
    Rounds tried;

    // What a menu command opened: each window shown (modal or beside the desk) with the dates
    // its date boxes showed, and whether it loaded whole.
    struct Opened {
        QString window;
        QList<QDate> dates;
        bool whole = true;
    };
    static QList<QDate> datesOf(const QWidget& w)
    {
        QList<QDate> dates;
        for (const QDateEdit* d : w.findChildren<QDateEdit*>())
            dates << d->date();
        return dates;
    }
    // Every modal window the commands open is answered at once; the report window loads its
    // report first, as its showing does.
    void answerEveryWindow(QList<Opened>& opened)
    {
        for (const char* name :
             {"frmEntry", "frmEntryOP", "frmEmployee", "frmOxygenEntry", "frmCashEntry", "frmEntryMarkUp", "frmReturn",
              "frmReturnCash", "frmReturnCashEntry", "frmListPosted", "frmVerification", "frmChargeSlip", "frmReports",
              "frmReportsRange", "frmReportDateRange", "frmReportOX", "frmReportFilter", "frmView", "frmPostedDrugs",
              "Marquel::frmListDrugs"})
            platform::setModalHandler(name, [&opened](QDialog& d) {
                Opened o{d.objectName(), datesOf(d)};
                if (auto* view = qobject_cast<frmView*>(&d))
                    o.whole = view->Form_Load();
                opened << o;
                return int(QDialog::Rejected);
            });
    }
    // The main window over the demo hospital, every right given; a server away is found at once.
    void openOnTheDemoDesk()
    {
        testsupport::openDemoDesk(conn());
        testsupport::connectOxygenDesk();
        rights(mdlMain::CurrentUserID, true);
        open();
        conn().setReconnectTries(1, 10);
    }
    // Windows shown beside the desk, closed again.
    static void closeModeless(QList<Opened>& opened, const QWidget* desk)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != desk && w->isVisible() && qobject_cast<QDialog*>(w)) {
                opened << Opened{w->objectName(), datesOf(*w)};
                w->close();
            }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// A save whose COMMIT the server did not confirm, the server gone since and still away. The list
// is read again as the window that kept the entry closes, and the main window is activated again
// and again (on a screen, every box that closes activates it): no box comes, the status bar says
// that the server cannot be reached, and each tries the server once, without the pauses of a
// clerk's action. The close question then comes before
// anything is asked of the server, naming the entry and where its answer will be told.
TEST_F(MainWindowServerAway, ActivationsOpenNoBoxAndTheCloseQuestionNamesTheAwaitedEntryAtOnce)
{
    if (IsSkipped())
        return;
    conn().setReconnectTries(3, 200);
    open();
    QString cut;
    {
        testsupport::CommitCut commit(privateServer(), conn(), false);
        try {
            conn().noteEntry(0, "1001", "the charges of DELA CRUZ, JUAN");
            db::Transaction t(conn());
            conn().execute("INSERT INTO tbInvStockCard (RefNum, ItemID, IDNum, Quantity, Remarks) VALUES ('C1', 'ITM1', "
                           "'1001', 1, 'cut')");
            t.commit();
        } catch (const platform::AppError& e) {
            cut = e.description();
        }
    }
    ASSERT_EQ(cut, db::kUnconfirmedText);
    ASSERT_TRUE(prompts->shown.isEmpty()) << qPrintable(prompts->texts().join(" | "));
    countRounds();
    // The list is read again once the window that kept the entry has closed, and at the next
    // activation.
    window->refreshAfterWindow();
    EXPECT_TRUE(prompts->shown.isEmpty()) << qPrintable(prompts->texts().join(" | "));
    EXPECT_TRUE(mdlMain::RefreshListOnActivate);
    EXPECT_EQ(tried.rounds, 1);
    tried = {};
    for (int activation = 1; activation <= 3; ++activation) {
        SCOPED_TRACE(activation);
        window->Form_Activate();
        EXPECT_TRUE(prompts->shown.isEmpty()) << qPrintable(prompts->texts().join(" | "));
        EXPECT_EQ(window->statusBar()->currentMessage().toStdString(), db::kServerAwayText.toStdString());
        EXPECT_EQ(tried.rounds, activation) << "one round of tries";
        EXPECT_EQ(tried.withPauses, 0) << "one try, without pauses";
    }

    const int before = tried.rounds;
    prompts->answer(platform::BoxAnswer::No);
    EXPECT_FALSE(window->close());
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(prompts->last().text.toStdString(),
              "The database server has not yet answered whether this was saved: the charges of DELA CRUZ, JUAN. The "
              "answer is kept on this workstation and told at the next sign-in here.\n\nAre you sure to close this "
              "program?");
    EXPECT_EQ(tried.rounds, before) << "nothing asked of the server before the question";
    prompts->answer(platform::BoxAnswer::Yes);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(programEnds, 1);
    EXPECT_EQ(tried.rounds, before) << "nor after it";
}

// With the server away, a work window that reads what it needs as it loads says so and does not
// open; once the server is back it opens.
TEST_F(MainWindowServerAway, AWindowThatCannotLoadWhatItNeedsSaysSoAndStaysClosed)
{
    if (IsSkipped())
        return;
    rights(mdlMain::CurrentUserID, true);
    open();
    conn().setReconnectTries(1, 10);
    const std::pair<const char*, const char*> windows[] = {
        {"mnuEmployeesMeds", "frmEmployee"}, {"mnuManualInPatient", "frmEntry"}, {"mnuAssessment", "frmCashEntry"}};
    QStringList opened;
    for (const auto& [item, name] : windows)
        platform::setModalHandler(name, [&opened](QDialog& d) {
            opened << d.objectName();
            return 0;
        });

    privateServer().stopImmediately();
    for (const auto& [item, name] : windows) {
        SCOPED_TRACE(item);
        prompts->shown.clear();
        opened.clear();
        prompts->answer(platform::BoxAnswer::Ok);
        window->menuItem(item)->trigger();
        EXPECT_EQ(prompts->texts(),
                  QStringList{db::kServerAwayText + " The window was not opened; please try again in a moment."});
        EXPECT_EQ(prompts->last().icon, platform::BoxIcon::Exclamation);
        EXPECT_TRUE(opened.isEmpty());
    }

    privateServer().start();
    for (const auto& [item, name] : windows) {
        SCOPED_TRACE(item);
        prompts->shown.clear();
        opened.clear();
        window->menuItem(item)->trigger();
        EXPECT_TRUE(prompts->shown.isEmpty()) << qPrintable(prompts->texts().join(" | "));
        EXPECT_EQ(opened, QStringList{name});
    }
}

// With the server away, every command of the menus that opens a window or a report dialog says
// so once, in the words of a window not opened, and leaves nothing open; none shows a date
// nobody gave it. With the server back each opens whole, also one whose earlier load failed.
TEST_F(MainWindowServerAway, EveryMenuCommandOpensWholeOrNotAtAll)
{
    if (IsSkipped())
        return;
    openOnTheDemoDesk();
    const testsupport::ProgramFolder programFolder(true);
    QList<Opened> opened;
    answerEveryWindow(opened);
    QStringList commands;
    for (const mainwindow::Command& c : mainwindow::menuCommands()) {
        QAction* item = window->menuItem(c.item);
        if (item && item->isEnabled())
            commands << c.item;
    }
    commands << "mnuDrugsInquiry";
    ASSERT_GE(commands.size(), 30);

    const QString away = db::kServerAwayText + " The window was not opened; please try again in a moment.";
    for (const bool serverUp : {false, true}) {
        if (serverUp)
            privateServer().start();
        else
            privateServer().stopImmediately();
        for (const QString& command : commands) {
            SCOPED_TRACE((command + (serverUp ? ", the server back" : ", the server away")).toStdString());
            prompts->shown.clear();
            opened.clear();
            prompts->allowUnscriptedOk();
            window->menuItem(command)->trigger();
            closeModeless(opened, window.get());
            for (const Opened& o : opened)
                for (const QDate& d : o.dates)
                    EXPECT_NE(d, QDate(2000, 1, 1)) << qPrintable(o.window) << " shows a date nobody gave it";
            // Opened whole (a window that reads nothing as it opens opens so with the server
            // away too), or the one message and nothing open.
            if (serverUp || !prompts->shown.isEmpty() || opened.isEmpty()) {
                EXPECT_EQ(prompts->texts().join(" | ").toStdString(), serverUp ? std::string() : away.toStdString());
                if (!serverUp && !prompts->shown.isEmpty())
                    EXPECT_EQ(prompts->last().icon, platform::BoxIcon::Exclamation);
            }
            if (serverUp || prompts->shown.isEmpty()) {
                ASSERT_EQ(opened.size(), 1);
                EXPECT_TRUE(opened.first().whole) << qPrintable(opened.first().window);
            } else {
                QStringList shown;
                for (const Opened& o : opened)
                    shown << o.window;
                EXPECT_TRUE(shown.isEmpty()) << qPrintable(shown.join(", "));
            }
        }
    }
    EXPECT_EQ(programEnds, 0);
}

// With the server away, a look-up in a work window (a number, a code typed and Enter) is told
// as the outage alone: nothing was being saved.
TEST_F(MainWindowServerAway, ALookUpMeetingTheOutageIsToldAsTheOutageAlone)
{
    if (IsSkipped())
        return;
    openOnTheDemoDesk();
    const struct {
        const char* command;
        const char* window;
        QStringList boxes; // each typed into and Enter, in turn
    } cases[] = {
        {"mnuManualInPatient", "frmEntry", {"txtFind"}},
        {"mnuManualOutPatient", "frmEntryOP", {"txtHospNum"}},
        {"mnuEmployeesMeds", "frmEmployee", {"txtHospNum"}},
        {"mnuCompanyIn", "frmEntryMarkUp", {"txtFind"}},
        {"mnuCompanyOut", "frmEntryMarkUp", {"txtHospNum"}},
        {"mnuIPOxygenEntry", "frmOxygenEntry", {"txtFind"}},
        {"mnuAssessment", "frmCashEntry", {"txtDoctorID"}},
        {"mnuPostInPatient", "frmReturn", {"txtFind", "txtDocCode"}},
        {"mnuPostOutPatient", "frmReturn", {"txtFind", "txtDocCode"}},
        {"mnuAdjustmentInPatient", "frmReturn", {"txtFind", "txtDocCode"}},
        {"mnuAdjustmentOutPatient", "frmReturn", {"txtFind", "txtDocCode"}},
        {"mnuReturnCash", "frmReturnCash", {"txtORNumber"}},
    };
    const QString away = db::kServerAwayText + " Please try again in a moment.";
    for (const auto& c : cases) {
        platform::setModalHandler(c.window, [&](QDialog& d) {
            privateServer().stopImmediately();
            for (const QString& name : c.boxes) {
                SCOPED_TRACE((QString(c.command) + " " + name).toStdString());
                auto* box = d.findChild<QLineEdit*>(name);
                EXPECT_TRUE(box && box->isEnabled()) << "no box to type in";
                if (!box || !box->isEnabled())
                    continue;
                prompts->shown.clear();
                prompts->allowUnscriptedOk();
                box->setText("455B");
                QTest::keyClick(box, Qt::Key_Return);
                EXPECT_EQ(prompts->texts().join(" | ").toStdString(), away.toStdString());
            }
            privateServer().start();
            return int(QDialog::Rejected);
        });
        prompts->shown.clear();
        window->menuItem(c.command)->trigger();
    }
    EXPECT_EQ(programEnds, 0);
}

// The desk on the server pass on a server of the test's own, which it stops; on SQLite, which no
// outage reaches, every statement meets the server away as the connection raises it.
class LookUpsServerAway : public testsupport::MainWindowFixture {
protected:
    void SetUp() override
    {
        if (testsupport::PrivateServer::available())
            m_private = std::make_unique<testsupport::OnPrivateServer>();
        MainWindowFixture::SetUp();
    }
    void TearDown() override
    {
        conn().watchStatements({});
        MainWindowFixture::TearDown();
        m_private.reset();
    }
    void stopServer()
    {
        if (m_private) {
            m_private->server().stopImmediately();
            return;
        }
        conn().watchStatements([](const QString&, const QVariantList&) {
            throw platform::AppError(-2147467259L, db::pg::kProvider, db::kServerAwayText);
        });
    }
    void startServer()
    {
        if (m_private)
            m_private->server().start();
        else
            conn().watchStatements({});
    }
    // Until a search stopped as the clerk typed has been told, once the typing paused.
    void typingPauses()
    {
        for (int waited = 0; waited < 40 && prompts->shown.isEmpty(); ++waited)
            QTest::qWait(50);
    }

private:
    std::unique_ptr<testsupport::OnPrivateServer> m_private;
};

// With the server away, a lookup whose text opens a list first (a name, a visit number, an item
// name, a reference number) says once that the server cannot be reached, as every lookup does,
// and nothing after it: no list shown empty, no "not found", nothing opened for what it did
// not find.
TEST_F(LookUpsServerAway, ALookUpThatShowsAListFirstTellsTheOutageOnceAndNothingMore)
{
    testsupport::openDemoDesk(conn());
    testsupport::connectOxygenDesk();
    rights(mdlMain::CurrentUserID, true);
    open();
    conn().setReconnectTries(1, 10);
    const struct {
        const char* command;
        const char* window; // its class
        const char* box;
        const char* typed;
        const char* press; // a button clicked after the typing, or "(leave)" for the focus leaving the box; else Enter
    } cases[] = {
        {"mnuOPOxygenEntry", "frmOxygenEntry", "txtFind", "455B", nullptr},
        {"mnuIPOxygenEntry", "frmOxygenEntry", "txtFind", "DELA", nullptr},
        {"mnuManualInPatient", "frmEntry", "txtFind", "DELA", nullptr},
        {"mnuManualOutPatient", "frmEntryOP", "txtHospNum", "455B", nullptr},
        {"mnuPostInPatient", "frmReturn", "txtFind", "DELA", nullptr},
        {"mnuPostOutPatient", "frmReturn", "txtFind", "455B", nullptr},
        {"mnuListInPatient", "frmListPosted", "txtFind", "DELA", nullptr},
        {"mnuListOutPatient", "frmListPosted", "txtFind", "455B", nullptr},
        {"mnuListOfCorrectedItems", "frmReportFilter", "txtItemCode", "GAUZE", nullptr},
        {"mnuManualInPatient", "frmEntry", "txtTargetLocationID", "PHARMACY", "(leave)"},
        {"mnuVerification", "frmVerification", "txtRefNum", "C000123C", "cmdOK"},
    };
    const QString away = db::kServerAwayText + " Please try again in a moment.";
    QStringList listed; // the lists and windows the lookups opened
    for (const char* list : {"Ostley::frmPatientList", "Drummage::frmOPDListPrevious", "Marquel::frmListDrugs",
                             "frmItemLookup", "frmLookup", "frmView"})
        platform::setModalHandler(list, [&listed](QDialog& d) {
            listed << d.metaObject()->className();
            return int(QDialog::Rejected);
        });
    for (const auto& c : cases) {
        SCOPED_TRACE((QString(c.command) + " " + c.box).toStdString());
        bool typed = false;
        platform::setModalHandler(c.window, [&](QDialog& d) {
            auto* box = d.findChild<QLineEdit*>(c.box);
            if (!box || !box->isEnabled())
                return int(QDialog::Rejected);
            stopServer();
            prompts->shown.clear();
            prompts->allowUnscriptedOk();
            listed.clear();
            box->setText(c.typed);
            if (c.press == QLatin1String("(leave)")) {
                QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
                QCoreApplication::sendEvent(box, &left);
            } else if (c.press)
                d.findChild<QAbstractButton*>(c.press)->click();
            else
                QTest::keyClick(box, Qt::Key_Return);
            typed = true;
            startServer();
            return int(QDialog::Rejected);
        });
        prompts->shown.clear();
        window->menuItem(c.command)->trigger();
        ASSERT_TRUE(typed) << "no box to type in";
        EXPECT_EQ(prompts->texts().join(" | ").toStdString(), away.toStdString());
        if (!prompts->shown.isEmpty()) {
            EXPECT_EQ(prompts->last().icon, platform::BoxIcon::Exclamation);
            EXPECT_EQ(prompts->last().title, platform::kProgramTitle);
        }
        EXPECT_TRUE(listed.isEmpty()) << qPrintable(listed.join(", "));
    }
    EXPECT_EQ(programEnds, 0);
}

// The cash patient list searches as the clerk types: with the server away the search says so as
// every lookup does, once the typing pauses.
TEST_F(LookUpsServerAway, TheCashPatientListsSearchTellsTheOutageAsEveryLookUpDoes)
{
    testsupport::openDemoDesk(conn());
    frmPatientList list;
    list.ListOption = 3;
    list.chkAuto->setChecked(true);
    stopServer();
    prompts->allowUnscriptedOk();
    list.txtSearch->setText("DELA");
    typingPauses();
    startServer();
    EXPECT_EQ(prompts->texts().join(" | ").toStdString(), (db::kServerAwayText + " Please try again in a moment.").toStdString());
    ASSERT_FALSE(prompts->shown.isEmpty());
    EXPECT_EQ(prompts->last().icon, platform::BoxIcon::Exclamation);
    EXPECT_EQ(prompts->last().title, platform::kProgramTitle);
    EXPECT_EQ(programEnds, 0);
}

// The admission list's next page, met with the server away as the clerk scrolls, is told once;
// the rows shown stay, and the next search lists again.
TEST_F(LookUpsServerAway, APickListsNextPageTellsTheOutageAndKeepsItsRows)
{
    testsupport::openDemoDesk(conn());
    Ostley::frmPatientList list(conn(), false);
    list.setPageRows(1);
    ASSERT_TRUE(list.Search(""));
    QAbstractItemModel* rows = list.grdItems->model();
    ASSERT_TRUE(rows->canFetchMore({}));
    stopServer();
    prompts->allowUnscriptedOk();
    rows->fetchMore({});
    rows->fetchMore({});
    startServer();
    EXPECT_EQ(prompts->texts().join(" | ").toStdString(), (db::kServerAwayText + " Please try again in a moment.").toStdString());
    EXPECT_EQ(rows->rowCount(), 1);
    EXPECT_FALSE(rows->canFetchMore({}));
    EXPECT_TRUE(list.Search(""));
    EXPECT_TRUE(rows->canFetchMore({}));
    EXPECT_EQ(programEnds, 0);
}

} // namespace

// The employee codes the rights editor lists; a search that finds nobody leaves its rows blank.
static QStringList listedEmployees(const frmUserSetting& w)
{
    QStringList codes;
    for (int r = 1; r < w.grdList->Rows(); ++r)
        if (!w.grdList->TextMatrix(r, 1).isEmpty())
            codes << w.grdList->TextMatrix(r, 1);
    return codes;
}

// What the supply consumption window shows of a drug found, Generate with it; "0" on hand is the
// window's own before any find.
static QStringList shownDrug(const frmPostedDrugs& w)
{
    QStringList shown;
    for (int i : {0, 1, 3})
        if (!w.lblDrugName[i]->text().isEmpty() && !(i == 3 && w.lblDrugName[i]->text() == "0"))
            shown << w.lblDrugName[i]->text();
    if (w.cmdGenerate->isEnabled())
        shown << "Generate";
    return shown;
}

// A command of a window that reads the server, pressed with the server away and again once it
// is back.
struct PressedCommand {
    const char* name;
    // Opens the window and readies it as the clerk has it, then calls `check` while it is open.
    std::function<void(const std::function<void()>& check)> open;
    // The clerk's press: `again` is the next press, once the server is back.
    std::function<void(bool again)> press;
    // What the press gave with the server back; what the clerk typed, after the outage.
    std::function<bool()> worked;
    std::function<bool()> kept;
    // The words the outage is told in.
    QString told;
};

// With the server away, each command of a window that reads the server (a reprint, a window it
// opens, a code or a name searched) says so once, in the words every look-up uses, with no
// routine or line named; it opens nothing, and keeps what the clerk typed. With the server
// back, the same command works at its next press.
TEST_F(LookUpsServerAway, EachCommandThatReadsTheServerTellsTheOutageOnceAndWorksAtTheNextPress)
{
    testsupport::openDemoDesk(conn());
    testsupport::connectOxygenDesk();
    conn().setReconnectTries(1, 10);
    const testsupport::ProgramFolder programFolder(true);
    const QString away = db::kServerAwayText + " Please try again in a moment.";
    const QString notOpened = db::kServerAwayText + " The window was not opened; please try again in a moment.";
    QStringList opened; // the windows the commands opened, with what they showed
    for (const char* name : {"frmView", "frmListPostedOxygen", "frmItemLookup", "frmReportViewer"})
        platform::setModalHandler(name, [&opened](QDialog& d) {
            QString shown = d.objectName();
            if (auto* profile = qobject_cast<frmListPostedOxygen*>(&d))
                shown += profile->lblPatInfo[1]->text();
            opened << shown;
            return int(QDialog::Rejected);
        });
    // The posted lists, a patient's lines loaded and the current row on a charge slip; the demo
    // hospital shows a reprint in the report window before it prints.
    const auto postedList = [&](const lists::ListKind& kind, const char* patient) {
        auto window = std::make_shared<frmListPosted>(kind);
        return PressedCommand{
            kind.inPatient ? "Reprint, in-patient" : "Reprint, out-patient",
            [window, patient](const std::function<void()>& check) {
                window->txtFind->setText(patient);
                window->cmdFind_Click();
                ASSERT_EQ(window->flexMSHList->TextMatrix(1, 5), "Issued");
                window->flexMSHList->setCurrentCell(1, 0);
                check();
            },
            [window](bool) { window->cmdPrint->click(); },
            [window, &opened] { return opened == QStringList{"frmView"} && window->cmdPrint->isEnabled(); },
            [window] { return window->cmdPrint->isEnabled() && window->flexMSHList->Row() == 1; },
            away};
    };
    auto oxygen = std::make_shared<frmOxygenEntry>(false);
    frmStockCard* stockCard = nullptr;
    auto employees = std::make_shared<frmEmployeeList>();
    auto userSetting = std::make_shared<frmUserSetting>();
    auto postedDrugs = std::make_shared<frmPostedDrugs>();
    // A name typed in a list searched as the clerk types, each letter a key: nothing comes
    // between them, and the outage is told once the typing pauses. The next press is Enter.
    const auto typeName = [&](QLineEdit* box, const char* name) {
        return [&, box, name](bool again) {
            if (again) {
                QTest::keyClick(box, Qt::Key_Return);
                return;
            }
            QTest::keyClicks(box, name);
            EXPECT_TRUE(prompts->shown.isEmpty()) << qPrintable(prompts->texts().join(" | "));
            typingPauses();
        };
    };
    const PressedCommand commands[] = {
        postedList(lists::inPatientList(), "26001201"),
        postedList(lists::outPatientList(), "454B"),
        {"Oxygen Profile, out-patient",
         [&](const std::function<void()>& check) {
             oxygen->txtFind->setText("455B");
             oxygen->cmdFind_Click();
             ASSERT_TRUE(oxygen->cmdPosted->isEnabled());
             check();
         },
         [&](bool) { oxygen->cmdPosted->click(); },
         [&] {
             return opened.size() == 1 && opened[0].startsWith("frmListPostedOxygen") && opened[0].contains("MERCADO");
         },
         [&] { return oxygen->cmdPosted->isEnabled(); }, notOpened},
        {"Stock Card, the product code and Enter",
         [&](const std::function<void()>& check) {
             stockCard = new frmStockCard;
             const std::unique_ptr<frmStockCard> closed(stockCard);
             ASSERT_TRUE(drive::showActive(*stockCard));
             stockCard->txtProdCode->setFocus();
             QTest::keyClicks(stockCard->txtProdCode, "100101");
             check();
         },
         [&](bool) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); },
         [&] {
             return stockCard->txtProdName->text() == "GAUZE PAD 4 X 4 STERILE, 12 PLY" &&
                    stockCard->cmdOK->isEnabled() && QApplication::focusWidget() != stockCard->txtProdCode;
         },
         [&] {
             return stockCard->txtProdCode->text() == "100101" && stockCard->txtProdName->text().isEmpty() &&
                    !stockCard->cmdOK->isEnabled() && QApplication::focusWidget() == stockCard->txtProdCode;
         },
         away},
        {"Employee List, a name typed",
         [&](const std::function<void()>& check) {
             ASSERT_TRUE(drive::showActive(*employees));
             employees->txtSearch->setFocus();
             check();
             employees->reject();
         },
         typeName(employees->txtSearch, "reyes"),
         [&] { return employees->flexMSHList->model()->index(0, 1).data().toString() == "REYES"; },
         [&] {
             return employees->txtSearch->text() == "REYES" && employees->flexMSHList->model()->rowCount() == 0;
         },
         away},
        {"User Setting, a name typed",
         [&](const std::function<void()>& check) {
             ASSERT_TRUE(drive::showActive(*userSetting));
             ASSERT_EQ(listedEmployees(*userSetting).size(), 3);
             userSetting->txtSearch->setFocus();
             check();
             userSetting->reject();
         },
         typeName(userSetting->txtSearch, "SANTOS"),
         [&] { return listedEmployees(*userSetting) == QStringList{"1001"}; },
         [&] { return userSetting->txtSearch->text() == "SANTOS" && listedEmployees(*userSetting).isEmpty(); },
         away},
        {"Supply Consumption Report, a drug code and Enter",
         [&](const std::function<void()>& check) {
             postedDrugs->txtFind->setText("100101");
             QTest::keyClick(postedDrugs->txtFind, Qt::Key_Return);
             ASSERT_EQ(shownDrug(*postedDrugs), (QStringList{"GAUZE PAD", "4 X 4 STERILE, 12 PLY", "800", "Generate"}));
             postedDrugs->txtFind->setText("100102");
             check();
         },
         [&](bool) { QTest::keyClick(postedDrugs->txtFind, Qt::Key_Return); },
         [&] { return shownDrug(*postedDrugs) == QStringList{"COTTON BALLS", "100 PCS PER PACK", "120", "Generate"}; },
         [&] { return postedDrugs->txtFind->text() == "100102" && shownDrug(*postedDrugs).isEmpty(); }, away},
    };
    for (const PressedCommand& c : commands) {
        SCOPED_TRACE(c.name);
        c.open([&] {
            stopServer();
            prompts->shown.clear();
            prompts->allowUnscriptedOk();
            opened.clear();
            c.press(false);
            EXPECT_EQ(prompts->texts().join(" | ").toStdString(), c.told.toStdString());
            if (!prompts->shown.isEmpty()) {
                EXPECT_EQ(prompts->last().icon, platform::BoxIcon::Exclamation);
                EXPECT_EQ(prompts->last().title, platform::kProgramTitle);
            }
            EXPECT_TRUE(opened.isEmpty()) << qPrintable(opened.join(", "));
            EXPECT_TRUE(c.kept()) << "what the clerk had is kept";
            startServer();
            prompts->shown.clear();
            opened.clear();
            c.press(true);
            EXPECT_TRUE(prompts->shown.isEmpty()) << qPrintable(prompts->texts().join(" | "));
            EXPECT_TRUE(c.worked()) << qPrintable(opened.join(", "));
        });
    }
    EXPECT_EQ(programEnds, 0);
}

// A search that fails, at the server or by finding nobody, leaves no row of the search before
// it to pick: the cash patient list's, the employee list's and the rights editor's as the clerk
// types, the slip verification's by a slip, the posted lists' and the oxygen profile's by a
// patient's number, and nothing of the drug before nor its Generate in the supply consumption
// window.
TEST_F(LookUpsServerAway, ASearchThatFailsLeavesNoRowOfTheSearchBefore)
{
    testsupport::openDemoDesk(conn());
    testsupport::connectOxygenDesk();
    conn().setReconnectTries(1, 10);
    std::unique_ptr<frmPatientList> patientList;
    std::unique_ptr<frmEmployeeList> employees;
    std::unique_ptr<frmListPosted> slipList;
    std::unique_ptr<frmListPosted> posted[2]; // out-patient, in-patient
    std::unique_ptr<frmListPostedOxygen> oxygenProfile;
    std::unique_ptr<frmUserSetting> userSetting;
    std::unique_ptr<frmPostedDrugs> postedDrugs;
    // An unknown visit goes to the previous-visit picker, which finds nobody and is closed.
    platform::setModalHandler("Drummage::frmOPDListPrevious", [](QDialog&) { return 0; });
    // A list searched as the clerk types: told, if at all, once the typing pauses.
    const auto typeInto = [&](QLineEdit* box, const QString& typed) {
        box->setText(typed);
        typingPauses();
    };
    // The lines and the patient's fields a posted list shows.
    const auto postedRows = [](auto& list) {
        QStringList r;
        for (int i = 1; i < list.flexMSHList->Rows(); ++i)
            r << list.flexMSHList->TextMatrix(i, 1);
        r.removeAll(QString());
        for (QLabel* l : list.lblPatInfo)
            if (!l->text().isEmpty())
                r << l->text();
        return r;
    };
    // The patient's number typed and Find. An admission number not found or stopped at the
    // server stays in the box as typed; the out-patient's picker closed empties it.
    const auto find = [](auto& list, const QString& typed, bool keptAsTyped) {
        list.txtFind->setText(typed);
        list.cmdFind->click();
        if (keptAsTyped)
            EXPECT_EQ(list.txtFind->text().trimmed(), typed);
    };
    const auto postedFind = [&](int inPatient) {
        return [&, inPatient](const QString& typed) { find(*posted[inPatient], typed, inPatient); };
    };
    const struct {
        const char* window;
        std::function<void(const QString& typed)> search;
        std::function<QStringList()> rows;
        QString finds, findsNothing;
        QStringList nothingTold;
    } cases[] = {
        {"the cash patient list",
         [&](const QString& typed) { typeInto(patientList->txtSearch, typed); },
         [&] {
             QStringList r;
             for (int i = 1; i < patientList->flexMSHList->Rows(); ++i)
                 r << patientList->flexMSHList->TextMatrix(i, 0);
             return r;
         },
         "DELA", "ZZZ", {}},
        {"the slip verification",
         [&](const QString& typed) {
             slipList->txtChargeSlip->setText(typed);
             QTest::keyClick(slipList->txtChargeSlip, Qt::Key_Return);
         },
         [&] {
             QStringList r = postedRows(*slipList);
             if (!slipList->txtFind->text().trimmed().isEmpty())
                 r << slipList->txtFind->text();
             return r;
         },
         "108", "NOSUCH", {"Slip # not found!"}},
        {"the employee list",
         [&](const QString& typed) { typeInto(employees->txtSearch, typed); },
         [&] {
             QStringList r;
             for (int i = 0; i < employees->flexMSHList->model()->rowCount(); ++i)
                 r << employees->flexMSHList->model()->index(i, 0).data().toString();
             return r;
         },
         "REYES", "ZZZ", {}},
        {"the user setting", [&](const QString& typed) { typeInto(userSetting->txtSearch, typed); },
         [&] { return listedEmployees(*userSetting); }, "SANTOS", "ZZZ", {}},
        {"the supply consumption report",
         [&](const QString& typed) {
             postedDrugs->txtFind->setText(typed);
             QTest::keyClick(postedDrugs->txtFind, Qt::Key_Return);
         },
         [&] { return shownDrug(*postedDrugs); }, "100101", "99999", {"Drug code not found!"}},
        {"the in-patient posted list", postedFind(1), [&] { return postedRows(*posted[1]); }, "26001201", "99999999",
         {"Patient number not found!"}},
        {"the out-patient posted list", postedFind(0), [&] { return postedRows(*posted[0]); }, "454B", "NOSUCH", {}},
        {"the oxygen profile", [&](const QString& typed) { find(*oxygenProfile, typed, true); },
         [&] { return postedRows(*oxygenProfile); }, "26001201", "26009999", {"Patient number not found!"}},
    };
    for (const auto& c : cases)
        for (const bool atTheServer : {true, false}) {
            SCOPED_TRACE(std::string(c.window) + (atTheServer ? ", the server away" : ", nobody found"));
            patientList = std::make_unique<frmPatientList>();
            patientList->ListOption = 3;
            patientList->chkAuto->setChecked(true);
            slipList = std::make_unique<frmListPosted>(lists::slipVerification());
            employees = std::make_unique<frmEmployeeList>();
            posted[0] = std::make_unique<frmListPosted>(lists::outPatientList());
            posted[1] = std::make_unique<frmListPosted>(lists::inPatientList());
            oxygenProfile = std::make_unique<frmListPostedOxygen>(true);
            userSetting = std::make_unique<frmUserSetting>();
            postedDrugs = std::make_unique<frmPostedDrugs>();
            prompts->shown.clear();
            c.search(c.finds);
            ASSERT_FALSE(c.rows().isEmpty());
            ASSERT_TRUE(prompts->shown.isEmpty()) << qPrintable(prompts->texts().join(" | "));
            prompts->allowUnscriptedOk();
            if (atTheServer)
                stopServer();
            c.search(atTheServer ? c.finds + "1" : c.findsNothing);
            if (atTheServer)
                startServer();
            EXPECT_EQ(prompts->texts(), atTheServer ? QStringList{db::kServerAwayText + " Please try again in a moment."}
                                                    : c.nothingTold);
            EXPECT_EQ(c.rows().join(" | ").toStdString(), "");
        }
    EXPECT_EQ(programEnds, 0);
}
