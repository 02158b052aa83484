// The employee's supplies window: its layout per client, the employee chosen by Enter in the
// OPD box (a master patient asks for the account at once), the account chosen and retyped, and
// the discount percent and the save from the window, by its buttons' letters too.
#include "Driving.h"
#include "EmployeeFixture.h"
#include "PostingChecks.h"
#include "platform/Twips.h"
#include "support/CommasInAFigure.h"
#include "posting/frmEmployee.h"
#include <QAbstractItemView>
#include <QCheckBox>
#include <QFontMetrics>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cmath>

using platform::twipsToPixels;

namespace {
using namespace posting_test;

class EmployeeWindow : public EmployeePosting {
protected:
    void open()
    {
        w = std::make_unique<frmEmployee>();
        ASSERT_TRUE(drive::showActive(*w));
    }
    void enterIn(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->setText(text);
        drive::key(Qt::Key_Return);
    }
    // The window over employee 454B on account E001 with 10 of 100106 on line 1: the line's gross.
    double withALine()
    {
        open();
        enterIn(w->txtHospNum, "454B");
        drive::type("E001");
        drive::key(Qt::Key_Return);
        EXPECT_TRUE(commitLine(w->entry(), *w->grid->flexMSEntry, 1, "100106", "10"));
        return w->grid->flexMSEntry->TextMatrix(1, 6).toDouble();
    }
    void TearDown() override
    {
        w.reset();
        EmployeePosting::TearDown();
    }
    std::unique_ptr<frmEmployee> w;
};

TEST_F(EmployeeWindow, LoadsWithItsLayoutPerClient)
{
    for (const char* client : {"DEMO", "JEM_old", "GERLU"}) {
        SCOPED_TRACE(client);
        mdlMain::ClientName = client;
        open();
        const bool jem = QString(client) == "JEM_old";
        EXPECT_EQ(w->windowTitle(), "Employee Supplies");
        EXPECT_EQ(w->fralocation->isVisible(), jem);
        EXPECT_EQ(w->Frame1->y(), twipsToPixels(jem ? 2835 : 2295));
        for (QPushButton* b : {w->cmdClearRow, w->cmdPrintSave, w->cmdSave, w->cmdClose}) {
            EXPECT_EQ(b->y(), twipsToPixels(jem ? 6480 : 5805));
            EXPECT_EQ(b->isEnabled(), b == w->cmdClose);
        }
        EXPECT_EQ(w->chkTypeA->text(), QString(client) == "GERLU" ? "Discount" : "Discount Type &A");
        EXPECT_FALSE(w->grid->flexMSEntry->isEnabled());
        EXPECT_FALSE(w->txtAcctNum->isEnabled());
        // Type A clear, its list on "(NONE)" and closed until it is ticked.
        EXPECT_TRUE(w->chkTypeA->isEnabled());
        EXPECT_FALSE(w->chkTypeA->isChecked());
        EXPECT_FALSE(w->TypeA->isEnabled());
        EXPECT_EQ(w->cmbA->currentText(), "(NONE)");
        EXPECT_EQ(w->TypeA->y(), w->chkTypeA->y());
        drive::expectVisitGridWidths(*w->grid->flexMSEntry);
        w.reset();
    }
}

// The open discount list shows every entry whole, a long name included.
TEST_F(EmployeeWindow, DiscountListShowsItsEntriesWhole)
{
    exec("INSERT INTO tbPharmaDiscounts (Discount, DiscountName, DiscountCode, TypeA) VALUES "
         "(12.5, 'SENIOR CITIZENS AND PERSONS WITH DISABILITY', 'SCPWD', 1)");
    open();
    QAbstractItemView* list = w->cmbA->view();
    ASSERT_GE(w->cmbA->count(), 3);
    QStringList entries;
    for (int i = 0; i < w->cmbA->count(); ++i)
        entries << w->cmbA->itemText(i);
    EXPECT_TRUE(entries.contains("12.5% SENIOR CITIZENS AND PERSONS WITH DISABILITY - SCPWD")) << entries.join(" | ").toStdString();
    for (const QString& e : entries) {
        SCOPED_TRACE(e.toStdString());
        EXPECT_GE(list->minimumWidth(), QFontMetrics(list->font()).horizontalAdvance(e));
    }
}

TEST_F(EmployeeWindow, MasterPatientShowsNewAndAsksForTheAccountAtOnce)
{
    open();
    pickerChooses(kVisitPicker, "000452");
    QStringList accountSearches;
    pickerChooses(kCompanyPicker, "", &accountSearches);
    enterIn(w->txtHospNum, "vill");
    EXPECT_EQ(w->txtHospNum->text(), "NEW");
    EXPECT_FALSE(w->txtHospNum->isEnabled());
    EXPECT_EQ(w->lblPatInfo[0]->text(), " VILLANUEVA, CORAZON MENDOZA");
    EXPECT_EQ(w->lblPatInfo[2]->text(), " F");
    EXPECT_EQ(accountSearches, QStringList{""});
    EXPECT_EQ(prompts->texts(), QStringList{"Please select the employee's Account Number."});
    EXPECT_TRUE(w->NewVisitPending());
    EXPECT_TRUE(w->grid->flexMSEntry->isEnabled());
    EXPECT_EQ(drive::focus(), w->txtAcctNum);

    // The account typed and checked; retyping it empties the name until it is chosen again.
    drive::type("e001");
    drive::key(Qt::Key_Return);
    EXPECT_EQ(w->txtAcctNum->text(), "E001");
    EXPECT_EQ(w->lblAccount[0]->text(), " HOSPITAL EMPLOYEES");
    EXPECT_EQ(w->lblAccount[1]->text(), " 06/03/2019");
    EXPECT_EQ(w->entry().chargedAccount(), "E001");
    w->txtAcctNum->setFocus();
    drive::key(Qt::Key_Backspace);
    EXPECT_EQ(w->lblAccount[0]->text(), "");
    EXPECT_EQ(w->entry().chargedAccount(), "");
    EXPECT_FALSE(w->cmdSave->isEnabled());
    EXPECT_FALSE(w->cmdPrintSave->isEnabled());
}

TEST_F(EmployeeWindow, VisitChosenThenTheAccount)
{
    open();
    enterIn(w->txtHospNum, "454b");
    EXPECT_EQ(w->txtHospNum->text(), "454B");
    EXPECT_TRUE(w->txtHospNum->isEnabled());
    EXPECT_FALSE(w->NewVisitPending());
    // The grid waits for the account.
    EXPECT_FALSE(w->grid->flexMSEntry->isEnabled());
    EXPECT_EQ(drive::focus(), w->txtAcctNum);
    drive::type("c100");
    drive::key(Qt::Key_Return);
    EXPECT_EQ(prompts->texts(), QStringList{"The account is not the employee's account."});
    EXPECT_EQ(w->lblAccount[0]->text(), "");
    EXPECT_EQ(drive::focus(), w->txtAcctNum);
    w->txtAcctNum->selectAll();
    drive::type("E001");
    drive::key(Qt::Key_Return);
    EXPECT_EQ(w->lblAccount[0]->text(), " HOSPITAL EMPLOYEES");
    EXPECT_TRUE(w->grid->flexMSEntry->isEnabled());
    if (!qEnvironmentVariableIsEmpty("DALVO_SHOTS"))
        w->grab().save(qEnvironmentVariable("DALVO_SHOTS") + "/employee-window.png");
}

// Tab from the chosen account into the grid: its first focus opens the editor on line 1's
// code, and the code typed arrives whole.
TEST_F(EmployeeWindow, TheCodeTypedAfterTabbingIntoTheGridArrivesWhole)
{
    pickerChooses("Marquel::frmListDrugs", ""); // a code not found opens the item list
    open();
    enterIn(w->txtHospNum, "454B");
    drive::type("E001");
    drive::key(Qt::Key_Return);
    ASSERT_EQ(w->lblAccount[0]->text(), " HOSPITAL EMPLOYEES");
    auto* g = w->grid->flexMSEntry;
    for (int i = 0; i < 5 && drive::focus() != g && drive::focus() != w->grid->txtEntry; ++i)
        drive::key(Qt::Key_Tab);
    EXPECT_EQ(drive::focus(), w->grid->txtEntry);
    EXPECT_EQ(g->Row(), 1);
    EXPECT_EQ(g->Col(), 1);
    drive::typeEach("100113");
    drive::key(Qt::Key_Return);
    EXPECT_EQ(g->TextMatrix(1, 1), "100113") << prompts->texts().join(" | ").toStdString();
    EXPECT_EQ(g->TextMatrix(1, 2), QString("FACE MASK 3-PLY SURGICAL, 50S"));
    EXPECT_EQ(drive::focus(), w->grid->txtEntry);
    EXPECT_EQ(g->Col(), 4);
    if (!qEnvironmentVariableIsEmpty("DALVO_SHOTS"))
        w->grab().save(qEnvironmentVariable("DALVO_SHOTS") + "/employee-first-key.png");
    EXPECT_EQ(programEnds, 0);
}

// "Find another item" from the editor: the substitute takes the line, and its quantity cell
// stays empty for the quantity typed for it.
TEST_F(EmployeeWindow, ASubstituteFromTheEditorLeavesItsQuantityToBeTyped)
{
    platform::setModalHandler("frmOverStock", [](QDialog& d) {
        static_cast<frmOverStock&>(d).setChoice("2");
        return 1;
    });
    pickerChooses("Marquel::frmListDrugs", "100113");
    open();
    enterIn(w->txtHospNum, "454B");
    drive::type("E001");
    drive::key(Qt::Key_Return);
    auto& g = *w->grid->flexMSEntry;
    g.setFocus();
    g.setCurrentCell(1, 1);
    if (drive::focus() != w->grid->txtEntry)
        w->grid->flexMSEntry_Click();
    ASSERT_EQ(drive::focus(), w->grid->txtEntry);
    drive::type("100110"); // FOLEY CATHETER, 8 in stock
    drive::key(Qt::Key_Return);
    ASSERT_EQ(g.TextMatrix(1, 1), "100110");
    drive::type("150");
    drive::key(Qt::Key_Return);
    EXPECT_EQ(g.TextMatrix(1, 1), "100113") << prompts->texts().join(" | ").toStdString();
    EXPECT_EQ(g.TextMatrix(1, 4), "");
    EXPECT_EQ(g.TextMatrix(1, 6), "0.00");
    EXPECT_EQ(w->lblGross->text().trimmed(), "0.00");
}

// The percent box, then Save: the line posted, the credit sent, the window cleared.
TEST_F(EmployeeWindow, TheDiscountPercentAndTheSave)
{
    open();
    enterIn(w->txtHospNum, "454B");
    drive::type("E001");
    drive::key(Qt::Key_Return);
    auto& g = *w->grid->flexMSEntry;
    ASSERT_TRUE(g.isEnabled());
    ASSERT_TRUE(commitLine(w->entry(), g, 1, "100106", "10"));
    const double gross = g.TextMatrix(1, 6).toDouble();
    ASSERT_GT(gross, 0);
    w->txtDiscount->setFocus();
    // A figure typed from paper with a comma is refused in words, never taken as another percent.
    testsupport::expectCommasRefused(*w->txtDiscount, "discount", *prompts);
    prompts->shown.clear();
    drive::type("10");
    EXPECT_EQ(w->txtDiscount->text(), "10");
    g.setFocus(); // leaving the box recomputes the header
    EXPECT_DOUBLE_EQ(w->lblDiscount->text().toDouble(), std::round(gross * 10) / 100);
    EXPECT_DOUBLE_EQ(w->lblNet->text().toDouble(), gross - w->lblDiscount->text().toDouble());
    w->cmdSave->setEnabled(true); // the grid opens it on its own commits
    w->cmdSave->click();
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = '454B' AND ItemID = '100106' AND "
                            "DoctorID = 'E001'").toInt(),
              1)
        << prompts->texts().join(" | ").toStdString();
    EXPECT_NEAR(conn().scalar("SELECT Amount FROM BILLING.tbBillingLedger WHERE IDNum = '454B' AND DrCr = 'C'").toDouble(),
                gross / 10, 0.005);
    EXPECT_EQ(w->txtHospNum->text(), "");
    EXPECT_EQ(w->txtDiscount->text(), "");
    EXPECT_EQ(g.TextMatrix(1, 1), "");
    EXPECT_FALSE(g.isEnabled());
}

// The percent box as the clerk reaches it (Tab, Tab from the account): a text the box refuses
// (an item code typed there, a third decimal, a percent above 100) gets the
// window's message when the box is left, and the box keeps the focus; Save refuses it and writes
// nothing; the labels show no discount from it. A percent is saved as typed, even when the box
// was not left before Save.
TEST_F(EmployeeWindow, APercentTheBoxRefusesKeepsTheFocusAndSavesNothing)
{
    const QString refusal = "The discount must be from 0 to 100 %, with two decimals at most.";
    const double gross = withALine();
    ASSERT_GT(gross, 0);
    auto& g = *w->grid->flexMSEntry;
    const auto stockCard = [this] {
        return conn().scalar("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = '454B' AND ItemID = '100106'").toInt();
    };
    const auto settle = [] { QCoreApplication::processEvents(); };
    w->txtAcctNum->setFocus();
    drive::key(Qt::Key_Tab);
    drive::key(Qt::Key_Tab);
    ASSERT_EQ(drive::focus(), w->txtDiscount);

    for (const char* typed : {"100113", "1.555", "150", "0.001", "100.5"}) {
        SCOPED_TRACE(typed);
        w->txtDiscount->setFocus();
        w->txtDiscount->clear();
        drive::type(typed);
        ASSERT_EQ(w->txtDiscount->text(), typed); // the key filter lets it in
        prompts->shown.clear();
        drive::key(Qt::Key_Return); // on to the grid
        settle();
        EXPECT_EQ(prompts->texts(), QStringList{refusal});
        EXPECT_EQ(drive::focus(), w->txtDiscount);
        EXPECT_EQ(w->lblDiscount->text().trimmed(), "");
        prompts->shown.clear();
        g.setFocus(); // or a click elsewhere
        settle();
        EXPECT_EQ(prompts->texts(), QStringList{refusal});
        EXPECT_EQ(drive::focus(), w->txtDiscount);
        prompts->shown.clear();
        w->cmdSave->setEnabled(true); // the grid opens it on its own commits
        w->cmdSave->click();
        settle();
        EXPECT_EQ(prompts->texts(), QStringList{refusal});
        EXPECT_EQ(drive::focus(), w->txtDiscount);
        EXPECT_EQ(stockCard(), 0);
        EXPECT_EQ(g.TextMatrix(1, 1), "100106");
    }

    // Retyped to 12.5 and saved without leaving the box first: 12.5 % is credited.
    w->txtDiscount->setFocus();
    w->txtDiscount->clear();
    drive::type("12.5");
    prompts->shown.clear();
    w->cmdSave->setEnabled(true);
    w->cmdSave->click();
    EXPECT_EQ(stockCard(), 1) << prompts->texts().join(" | ").toStdString();
    EXPECT_NEAR(conn().scalar("SELECT Amount FROM BILLING.tbBillingLedger WHERE IDNum = '454B' AND DrCr = 'C'").toDouble(),
                std::round(gross * 12.5) / 100, 0.005);
}

// The desk's own message box, closed with OK as soon as it is up: like the box on a screen it
// takes the keyboard while it is open.
class BoxClosedWithOk : public platform::QtPrompter {
public:
    platform::BoxAnswer box(const QString& text, const QString& title, platform::BoxIcon icon,
                            platform::BoxButtons buttons) override
    {
        texts << text;
        QTimer::singleShot(0, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Ok)->click();
        });
        return QtPrompter::box(text, title, icon, buttons);
    }
    QStringList texts;
};

// The percent box refuses a text every time it is left by the keyboard, with its message and
// the keyboard back in the box once the message is closed; a good percent after a refusal is
// worked out as the box is left.
TEST_F(EmployeeWindow, EveryWayOutOfThePercentBoxRefusesABadPercentEveryTime)
{
    const QString refusal = "The discount must be from 0 to 100 %, with two decimals at most.";
    const double gross = withALine();
    ASSERT_GT(gross, 0);
    auto& g = *w->grid->flexMSEntry;
    w->txtAcctNum->setFocus();
    drive::key(Qt::Key_Tab);
    drive::key(Qt::Key_Tab);
    ASSERT_EQ(drive::focus(), w->txtDiscount);

    BoxClosedWithOk boxes;
    platform::setPrompter(&boxes);
    const std::shared_ptr<void> scriptedAgain(nullptr, [this](void*) { platform::setPrompter(prompts); });
    const struct {
        const char* way;
        std::function<void()> leave;
    } ways[] = {
        {"Tab", [] { drive::key(Qt::Key_Tab); }},
        {"Shift+Tab", [] { drive::key(Qt::Key_Backtab, Qt::ShiftModifier); }},
        {"Enter", [] { drive::key(Qt::Key_Return); }},
        {"a click on the grid", [&g] { g.setFocus(Qt::MouseFocusReason); }},
    };
    for (const auto& way : ways) {
        for (const char* typed : {"150", "1.555"}) {
            SCOPED_TRACE(std::string(way.way) + " " + typed);
            ASSERT_EQ(drive::focus(), w->txtDiscount);
            drive::key(Qt::Key_A, Qt::ControlModifier);
            drive::type(typed);
            ASSERT_EQ(w->txtDiscount->text(), typed);
            boxes.texts.clear();
            way.leave();
            QCoreApplication::processEvents();
            EXPECT_EQ(boxes.texts, QStringList{refusal});
            EXPECT_TRUE(w->isActiveWindow());
            EXPECT_EQ(drive::focus(), w->txtDiscount);
            EXPECT_EQ(w->lblDiscount->text().trimmed(), "");
        }
    }

    // 12.5 after a refusal: worked out on Tab, and the focus moves on.
    ASSERT_EQ(drive::focus(), w->txtDiscount);
    drive::key(Qt::Key_A, Qt::ControlModifier);
    drive::type("12.5");
    boxes.texts.clear();
    drive::key(Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.texts, QStringList{});
    EXPECT_NE(drive::focus(), w->txtDiscount);
    EXPECT_DOUBLE_EQ(w->lblDiscount->text().toDouble(), std::round(gross * 12.5) / 100);
    EXPECT_DOUBLE_EQ(w->lblNet->text().toDouble(), gross - w->lblDiscount->text().toDouble());
}

// After every save the OPD box is open and has the focus for the next employee, also after a
// patient whose visit the save opened (the box closed while "NEW" stood in it).
TEST_F(EmployeeWindow, AfterEachSaveTheOPDBoxTakesTheNextEmployee)
{
    const struct {
        const char* what;
        const char* typed; // in the OPD box
        bool master;
    } cases[] = {
        {"a registered visit", "454B", false},
        {"a patient whose visit the save opens", "vill", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        pickerChooses(kVisitPicker, "000452");
        pickerChooses(kCompanyPicker, "");
        enterIn(w->txtHospNum, c.typed);
        ASSERT_EQ(w->txtHospNum->isEnabled(), !c.master);
        w->txtAcctNum->setFocus();
        w->txtAcctNum->selectAll();
        drive::type("E001");
        drive::key(Qt::Key_Return);
        auto& g = *w->grid->flexMSEntry;
        ASSERT_TRUE(commitLine(w->entry(), g, 1, "100106", "1"));
        w->cmdSave->setEnabled(true); // the grid opens it on its own commits
        w->cmdSave->click();
        ASSERT_EQ(g.TextMatrix(1, 1), "") << prompts->texts().join(" | ").toStdString();
        EXPECT_TRUE(w->txtHospNum->isEnabled());
        EXPECT_EQ(drive::focus(), w->txtHospNum);
        drive::type("455b");
        EXPECT_EQ(w->txtHospNum->text(), "455B");
        w.reset();
    }
}

// Alt+S and Alt+P, whose letters the "Di&scount" caption and the "&Patient Information" frame
// share: each saves the slip once, and the window is cleared for the next employee.
TEST_F(EmployeeWindow, AltSAndAltPSaveTheSlipOnce)
{
    QTemporaryDir printed;
    const testsupport::ProgramFolder program{true};
    reportengine::setPrintToFolder(printed.path());
    platform::setModalHandler("frmView", [](QDialog&) { return 1; }); // the slip's preview, closed
    for (const Qt::Key letter : {Qt::Key_S, Qt::Key_P}) {
        SCOPED_TRACE(letter == Qt::Key_S ? "Alt+S" : "Alt+P");
        const auto lines = [&] { return conn().scalar("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = '454B'").toInt(); };
        const int before = lines();
        withALine();
        w->cmdSave->setEnabled(true); // the grid opens them on its own commits
        w->cmdPrintSave->setEnabled(true);
        w->grid->flexMSEntry->setFocus();
        drive::key(letter, Qt::AltModifier);
        EXPECT_EQ(lines(), before + 1) << prompts->texts().join(" | ").toStdString();
        EXPECT_EQ(w->grid->flexMSEntry->TextMatrix(1, 1), "");
        w.reset();
    }
    platform::clearModalHandlers();
    reportengine::setPrintToFolder({});
}

// Three slips in a row: each starts on line 1, in view, and is saved as a slip of its own.
TEST_F(EmployeeWindow, EachSlipInARowStartsOnLineOne)
{
    open();
    auto* g = w->grid->flexMSEntry;
    const auto slips = [this] {
        return conn().scalar("SELECT COUNT(DISTINCT RefNum) FROM tbInvStockCard WHERE IdNum = '454B'").toInt();
    };
    const int before = slips();
    for (int slip = 1; slip <= 3; ++slip) {
        SCOPED_TRACE(slip);
        ASSERT_EQ(drive::focus(), w->txtHospNum);
        drive::type("454B");
        drive::key(Qt::Key_Return);
        drive::type("E001");
        drive::key(Qt::Key_Return);
        for (int i = 0; i < 5 && drive::focus() != g && drive::focus() != w->grid->txtEntry; ++i)
            drive::key(Qt::Key_Tab);
        EXPECT_EQ(g->Row(), 1);
        EXPECT_GE(g->rowViewportPosition(1), 0) << "line 1 scrolled out of view";
        // Two lines, so that the next slip would start further down if the grid kept its place.
        for (const char* code : {"100106", "100113"}) {
            drive::typeEach(code);
            drive::key(Qt::Key_Return);
            drive::type("1");
            drive::key(Qt::Key_Return);
        }
        ASSERT_EQ(g->TextMatrix(2, 1), "100113") << prompts->texts().join(" | ").toStdString();
        ASSERT_TRUE(w->cmdSave->isEnabled());
        w->cmdSave->click();
        ASSERT_EQ(g->TextMatrix(1, 1), "") << prompts->texts().join(" | ").toStdString();
        EXPECT_EQ(slips(), before + slip);
    }
    EXPECT_EQ(programEnds, 0);
}

// Type A ticked, applied, taken back and applied again, then the save with its code.
TEST_F(EmployeeWindow, TypeAAppliedRemovedAndSaved)
{
    exec("UPDATE tbInvMaster SET FixedEmp = 112 WHERE ItemID = '100106'");
    open();
    enterIn(w->txtHospNum, "454B");
    drive::type("E001");
    drive::key(Qt::Key_Return);
    auto& g = *w->grid->flexMSEntry;
    ASSERT_TRUE(commitLine(w->entry(), g, 1, "100106", "1"));
    const auto header = [this] {
        return QStringList{w->lblGross->text().trimmed(), w->lblDiscount->text().trimmed(), w->lblNet->text().trimmed()};
    };

    w->chkTypeA->click();
    EXPECT_TRUE(w->TypeA->isEnabled());
    w->cmbA->setCurrentIndex(w->cmbA->findText("10% EMPLOYEE - ED"));
    w->cmdApplyA->click();
    EXPECT_EQ(w->txtDiscount->text(), "10");
    EXPECT_EQ(g.TextMatrix(1, 6), "100.80");
    EXPECT_EQ(g.TextMatrix(1, 9), "*");
    EXPECT_EQ(header(), (QStringList{"112.00", "11.20", "100.80"}));
    if (!qEnvironmentVariableIsEmpty("DALVO_SHOTS"))
        w->grab().save(qEnvironmentVariable("DALVO_SHOTS") + "/employee-type-a.png");

    // Cleared: the amounts back, the list on "(NONE)"; the percent box keeps its 10.
    w->chkTypeA->click();
    EXPECT_FALSE(w->TypeA->isEnabled());
    EXPECT_EQ(w->cmbA->currentText(), "(NONE)");
    EXPECT_EQ(g.TextMatrix(1, 6), "112.00");
    EXPECT_EQ(g.TextMatrix(1, 9), "");
    EXPECT_EQ(w->txtDiscount->text(), "10");
    EXPECT_EQ(header(), (QStringList{"112.00", "11.20", "100.80"}));

    w->chkTypeA->click();
    w->cmbA->setCurrentIndex(w->cmbA->findText("20% MEDICAL STAFF - MS"));
    w->cmdApplyA->click();
    EXPECT_EQ(header(), (QStringList{"112.00", "22.40", "89.60"}));
    // Another entry chosen but not applied credits nothing of it.
    w->cmbA->setCurrentIndex(w->cmbA->findText("50% MANAGEMENT - MG"));
    w->cmdSave->setEnabled(true); // the grid opens it on its own commits
    w->cmdSave->click();
    EXPECT_EQ(conn().scalar("SELECT RevenueID FROM BILLING.tbBillingLedger WHERE IDNum = '454B' AND DrCr = 'C'").toString(),
              "MS")
        << prompts->texts().join(" | ").toStdString();
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT Amount FROM BILLING.tbBillingLedger WHERE IDNum = '454B'").toDouble(), 22.40);
    // Cleared for the next employee: Type A off.
    EXPECT_FALSE(w->chkTypeA->isChecked());
    EXPECT_FALSE(w->TypeA->isEnabled());
    EXPECT_EQ(w->cmbA->currentText(), "(NONE)");
    EXPECT_EQ(g.TextMatrix(1, 9), "");
}

} // namespace
