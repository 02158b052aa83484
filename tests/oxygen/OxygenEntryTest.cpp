// The in-patient and out-patient oxygen charge: the amount rule, key filter and spinners, the
// gates of each kind, the readings, the save's numbering and record, and the window.
#include "OxygenFixture.h"
#include "mainwindow/WindowFactory.h"
#include "oxygen/OxygenEntry.h"
#include "oxygen/frmListPostedOxygen.h"
#include "oxygen/frmOxygenEntry.h"
#include "platform/NumberBox.h"
#include "platform/UpDown.h"
#include "support/OnCharacter.h"
#include "shared/frmDeletePassword.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <functional>

namespace {

using namespace oxygen;
using Find = OxygenEntry::Find;

TEST(OxygenAmount, TheRuleAndItsFormat)
{
    const struct {
        double quantity;
        bool psi;
        QString amount;
    } cases[] = {{250, true, "20.00"}, {99, true, "792.00"}, {100, true, "8.00"}, {250, false, "2000.00"},
                 {200, false, "1600.00"}, {-200, false, "-1600.00"}, {0.125, false, "1.00"}, {150000, false, "1200000.00"}};
    for (const auto& c : cases)
        EXPECT_EQ(amountText(amountOf(c.quantity, 8, c.psi)), c.amount) << c.quantity << " " << c.psi;
}

// What the quantity and amount boxes take of what is put over [from, to): digits and one point
// with two decimals, all of it or nothing.
QString numberTaken(const QString& text, qsizetype from, qsizetype to, const QString& put)
{
    return platform::numberPut(text, from, to, put, 2);
}

// What is put over a selection replaces it, judged on what the box then holds; anything but
// digits and one point is refused whole, however it comes.
TEST(OxygenKeys, WhatIsPutOverASelectionReplacesIt)
{
    const struct {
        QString text;
        qsizetype from, to;
        QString put, taken;
    } cases[] = {
        {"2000.00", 0, 7, "1", "1"},          // the whole amount, typed over
        {"2000.00", 0, 7, "1500.25", "1500.25"}, // pasted over
        {"2000.00", 5, 7, "25", "25"},        // the decimals
        {"2000.00", 0, 4, "15", "15"},        // the whole pesos
        {"2000.00", 4, 7, ".5", ".5"},        // the point and the decimals
        {"2000.00", 4, 5, "5", "5"},          // the point itself: 2000500
        {"12.34", 3, 4, "9", "9"},            // one decimal of two
        {"2000.00", 0, 7, "a", ""},
        {"2000.00", 0, 7, "1,500.25", ""},
        {"2000.00", 0, 7, "1500.255", ""},
        {"2000.00", 0, 7, "1.2.3", ""},
        {"2000.00", 0, 4, "1.5", ""},         // a second point
        {"8.00", 4, 4, QStringLiteral("\u00e9\u00f1"), ""}, // an input method's or dead key's characters
        {"8.00", 0, 4, QStringLiteral("\u00e9"), ""},
        {"", 0, 0, QStringLiteral("\u0661\u0662"), ""},  // digits of another script
        {"", 0, 0, " 1500.25 ", "1500.25"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberTaken(c.text, c.from, c.to, c.put).toStdString(), c.taken.toStdString())
            << c.text.toStdString() << " [" << c.from << ", " << c.to << ") " << c.put.toStdString();
}

TEST(OxygenSpinner, UpFromNothingIsOneAndDownStopsAtZero)
{
    const struct {
        QString text, up, down;
    } cases[] = {{"", "1", ""}, {"0", "1", "0"}, {"3", "4", "2"}, {"2.5", "3.5", "1.5"}, {"0.5", "1.5", "-0.5"}, {"-2", "-2", "-2"},
                 {"1e308", "1e308", "1e308"}, {"3,000", "3,000", "3,000"}, {"12a", "12a", "12a"}};
    for (const auto& c : cases) {
        EXPECT_EQ(spinUp(c.text), c.up) << c.text.toStdString();
        EXPECT_EQ(spinDown(c.text), c.down) << c.text.toStdString();
    }
}

class OxygenEntryTest : public OxygenFixture {
protected:
    // An accepted patient with 900101 on tank T-105, from its last reading (1600 in the demo)
    // 200 down.
    void fillReadings(OxygenEntry& e, int initial = 1600)
    {
        ASSERT_TRUE(e.readings.lookUpCode("900101"));
        EXPECT_EQ(e.readings.box[Amount], "8.00");
        e.readings.box[Tank] = "T-105";
        EXPECT_EQ(e.readings.enter(Tank, false), Last);
        EXPECT_EQ(e.readings.box[Initial], QString::number(initial));
        e.readings.box[Last] = QString::number(initial - 200);
        EXPECT_EQ(e.readings.enter(Last, false), Consumed);
    }
};

TEST_F(OxygenEntryTest, InPatientGatesInTheirOrder)
{
    exec("INSERT INTO PATIENT_DATA.tbPatient (IDNum, HospNum, RoomID, DoctorID) VALUES ('26001301', '000452', '305', 'D022')");
    const struct {
        const char* why;
        QString set; // what makes 26001301 meet the gate
        std::optional<bool> approve;
        QString message;
        Find outcome;
    } cases[] = {
        {"not found", "UPDATE PATIENT_DATA.tbPatient SET IDNum = '26001399' WHERE IDNum = '26001301'", {},
         "Patient number not found!", Find::NotFound},
        {"bill closed today", "UPDATE PATIENT_DATA.tbPatient SET BillingDate = '2026-12-13 08:00:00'", {},
         "Patient's bill has been closed today.  Please verify with Billing section.", Find::Refused},
        {"discharged, no late charges", "UPDATE PATIENT_DATA.tbPatient SET DcrDate = '2026-12-12 10:00:00', LateCharges = 0",
         {}, "The Patient's account is not open for Late Charges. Kindly coordinate with the Vesk Section!", Find::Refused},
        {"billed, override refused", "UPDATE PATIENT_DATA.tbPatient SET BillingDate = '2026-12-10 08:00:00'", false,
         "Patient bill is closed.  You are not allowed to enter charges.", Find::Refused},
        {"billed, override given", "UPDATE PATIENT_DATA.tbPatient SET BillingDate = '2026-12-10 08:00:00'", true, "",
         Find::Accepted},
        {"cash basis", "UPDATE PATIENT_DATA.tbPatient SET OKDalvo = 0", {},
         "VILLANUEVA, CORAZON MENDOZA ( with Admission # 26001301 ) is for cash basis only. Please verify with the billing "
         "section. Do you wish to proceed?",
         Find::Refused},
        {"open admission", "", {}, "", Find::Accepted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        exec("DELETE FROM PATIENT_DATA.tbPatient WHERE IDNum IN ('26001301', '26001399')");
        exec("INSERT INTO PATIENT_DATA.tbPatient (IDNum, HospNum, RoomID, DoctorID) VALUES ('26001301', '000452', '305', "
             "'D022')");
        if (!c.set.isEmpty())
            exec(c.set + (c.set.contains("WHERE") ? "" : " WHERE IDNum = '26001301'"));
        if (c.approve)
            platform::setModalHandler("frmDeletePassword", [&](QDialog& d) {
                auto& dlg = static_cast<frmDeletePassword&>(d);
                if (!*c.approve)
                    return 0;
                dlg.txtUserID->setText("9001");
                dlg.txtPassword->setText("SUPER9");
                dlg.cmdEnter->click();
                return dlg.result();
            });
        prompts->shown.clear();
        prompts->allowUnscriptedOk();
        OxygenEntry e(true);
        // A patient accepted before must not survive a refusal.
        ASSERT_EQ(e.find("26001202"), Find::Accepted);
        EXPECT_EQ(e.find("26001301"), c.outcome);
        EXPECT_EQ(e.hasPatient(), c.outcome == Find::Accepted);
        EXPECT_EQ(e.detailsEnabled, c.outcome == Find::Accepted);
        EXPECT_EQ(prompts->shown.isEmpty() ? QString() : prompts->last().text, c.message);
        if (c.outcome == Find::Accepted) {
            EXPECT_EQ(e.box, " 26001301");
            EXPECT_EQ(QStringList(std::begin(e.label), std::end(e.label)),
                      (QStringList{" 000452", " 3B - WARD 3B - SURGICAL", " VILLANUEVA, CORAZON MENDOZA", " SALAZAR, TERESA",
                                   " 305 - WARD, 4 BEDS", "1"}));
        } else {
            EXPECT_EQ(e.box, "");
        }
    }
}

TEST_F(OxygenEntryTest, OutPatientGateTruthTable)
{
    const struct {
        int lateCharges;
        int daysAgo;
        bool accepted;
    } cases[] = {{1, 0, true}, {1, 3, true}, {0, 0, true}, {0, 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("late %1, %2 days ago").arg(c.lateCharges).arg(c.daysAgo).toStdString());
        exec("UPDATE PATIENT_DATA.tbOutPatient SET LateCharges = ?, AdmDate = ?, AccountNum = 'C''07' WHERE IDNum = '454B'",
             {c.lateCharges, db::toDbDateTime(clock.addDays(-c.daysAgo))});
        exec("INSERT INTO Build_File.tbCoCompany (AccountNum, Company) VALUES ('C''07', 'O''HARA MINING') ON CONFLICT DO NOTHING");
        prompts->shown.clear();
        prompts->allowUnscriptedOk();
        OxygenEntry e(false);
        EXPECT_EQ(e.find("454B"), c.accepted ? Find::Accepted : Find::Refused);
        if (c.accepted) {
            EXPECT_TRUE(prompts->shown.isEmpty());
            EXPECT_EQ(QStringList(std::begin(e.label), std::end(e.label)),
                      (QStringList{" 000454", " O'HARA MINING", " NAVARRO, ELENA BAUTISTA", " BERNARDO, LUIS", " C'07", "1"}));
        } else {
            EXPECT_EQ(prompts->last().text,
                      "The Patient's account is not open for Late Charges. Kindly coordinate with the Vesk Section!");
        }
    }
    // A visit the patient pays himself: his hospital number is the account, "PERSONAL" the company.
    OxygenEntry personal(false);
    ASSERT_EQ(personal.find("455B"), Find::Accepted);
    EXPECT_EQ(personal.label[1], " PERSONAL");
    EXPECT_EQ(personal.label[4], " 000455");

    // An unknown visit clears silently; a cancelled picker says so.
    prompts->shown.clear();
    OxygenEntry e(false);
    EXPECT_EQ(e.find("999B"), Find::NotFound);
    EXPECT_TRUE(prompts->shown.isEmpty());
    platform::setModalHandler("Drummage::frmOPDListPrevious", [](QDialog&) { return 0; });
    EXPECT_EQ(e.find("NAV"), Find::NotFound);
    EXPECT_EQ(prompts->last().text, "Patient number not found!");
}

TEST_F(OxygenEntryTest, TankLookUpAndReadings)
{
    prompts->allowUnscriptedOk();
    OxygenEntry e(true);
    ASSERT_EQ(e.find("26001202"), Find::Accepted);
    EXPECT_FALSE(e.readings.lookUpCode("900177"));
    EXPECT_EQ(prompts->last().text, "Oxygen Code not found!");
    EXPECT_FALSE(e.readings.enabled);

    fillReadings(e);
    EXPECT_EQ(e.readings.box[Consumed], "200");
    EXPECT_EQ(e.readings.box[Quantity], "200");
    EXPECT_EQ(e.readings.box[Amount], "1600.00");
    EXPECT_EQ(e.readings.enter(Amount, true), OxygenReadings::kSave);
    EXPECT_EQ(e.readings.enter(Amount, false), Tank);

    const QString kTankRefused =
        "The tank number holds a character that cannot be saved. Nothing was saved; please type it again.";
    const struct {
        QString tank;
        int focus;
        QString message;
    } tanks[] = {{"", Tank, "Please Enter the Oxygen Tank's Number."},
                 {"T-999", Initial, ""},
                 {"T-0", Tank, "The Last Reading in the entered tank number is already 0."},
                 // Told in the box's own words at the look-up, as at the save.
                 {QString("PE") + QChar(0) + "NA", Tank, kTankRefused},
                 {"T-1\t05", Tank, kTankRefused}};
    exec("INSERT INTO tbDalvoOxygen (IdNum, RefNum, ItemID, LastReading, TankNum, Status, TransDate) "
         "VALUES ('454B', 'C97C', '900101', '0', 'T-0', 'Posted', '2026-12-12 10:00:00')");
    for (const auto& t : tanks) {
        prompts->shown.clear();
        e.readings.box[Initial] = "1500";
        e.readings.box[Tank] = t.tank;
        EXPECT_EQ(e.readings.enter(Tank, false), t.focus) << t.tank.toStdString();
        EXPECT_EQ(prompts->shown.isEmpty() ? QString() : prompts->last().text, t.message);
        EXPECT_EQ(e.readings.box[Initial], "1500"); // left as it was
    }
}

TEST_F(OxygenEntryTest, SaveTakesTheFirstFreeSlipAndWritesTheRecord)
{
    exec("INSERT INTO tbInvDrugCounter (CounterName, IdNum, NextNumber) "
         "SELECT CounterName, '', 5 FROM (SELECT 'ChargeSlip' AS CounterName) x");
    ASSERT_EQ(mdlMain::DrugComponent->Drug.Chargeslip.CurrentDalvoChargeSlip(), "5");
    exec("INSERT INTO tbInvStockCard (IdNum, ItemID, RefNum, SummaryCode) VALUES ('26001202', '100101', '5', 'CS')");
    exec("INSERT INTO tbDalvoOxygen (IdNum, RefNum, Status) VALUES ('454B', '6', 'Posted')");
    const struct {
        bool inPatient;
        QString id;
        QString slip;
        QString record;
    } cases[] = {
        {true, "26001202", "7", "26001202|7|900101|1600|1400|200|200|1600|T-105||%U|1|305 - WARD, 4 BEDS|OX"},
        {false, "455B", "8", "455B|8|900101|1400|1200|200|200|1600|T-105||%U|1|000455|OX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        reports.clear();
        clock = clock.addSecs(60); // the tank's readings follow one another
        db::setServerClock(clock);
        OxygenEntry e(c.inPatient);
        ASSERT_EQ(e.find(c.id), Find::Accepted);
        EXPECT_EQ(e.label[5], c.inPatient ? "5" : "8"); // a forecast
        fillReadings(e, c.inPatient ? 1600 : 1400);
        ASSERT_TRUE(e.saveEnabled());
        ASSERT_TRUE(e.save(true));
        EXPECT_EQ(stored(c.slip, "Posted").toStdString(), withUser(c.record).toStdString());
        EXPECT_EQ(reports, QStringList{"7 " + c.slip});
        EXPECT_EQ(e.label[5], ""); // cleared with the rest of the window
        EXPECT_FALSE(e.hasPatient());
        EXPECT_FALSE(e.saveEnabled());
        EXPECT_FALSE(e.save(false)); // saved once
    }
    EXPECT_EQ(mdlMain::DrugComponent->Drug.Chargeslip.CurrentDalvoChargeSlip(), "9");

    // Switch 22: the admission's own counter.
    db::setServerClock(clock.addSecs(60));
    exec("UPDATE tbPharmaSwitch SET KeyValue = 1 WHERE IDKey = '22'");
    OxygenEntry e(true);
    ASSERT_EQ(e.find("26001202"), Find::Accepted);
    EXPECT_EQ(e.label[5], "26001202-1");
    fillReadings(e, 1200);
    ASSERT_TRUE(e.save(false));
    EXPECT_EQ(stored("26001202-1", "Posted").left(19), "26001202|26001202-1");
    EXPECT_EQ(e.label[5], "");
    EXPECT_EQ(mdlMain::DrugComponent->Drug.Chargeslip.CurrentDalvoChargeSlip("26001202"), "26001202-2");
}

TEST_F(OxygenEntryTest, NothingIsChargedAtOrBelowZero)
{
    const struct {
        QString last;     // the last reading (initial 1600)
        QString amount;   // retyped amount, when given
        QString message;
    } cases[] = {
        {"1800", "", "Please provide the amount to be paid."},           // negative consumption and amount
        {"1400", "0", "Please provide the amount to be paid."},
        {"1400", "-5", "Please provide the amount to be paid."},
        {"1600", "8.00", "Line 1 (900101): the quantity must be above zero. Nothing was saved."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last.toStdString() + " " + c.amount.toStdString());
        OxygenEntry e(true);
        ASSERT_EQ(e.find("26001202"), Find::Accepted);
        fillReadings(e);
        e.readings.box[Last] = c.last;
        e.readings.enter(Last, false);
        if (!c.amount.isEmpty())
            e.readings.box[Amount] = c.amount;
        prompts->shown.clear();
        prompts->allowUnscriptedOk();
        EXPECT_FALSE(e.save(true));
        EXPECT_EQ(prompts->last().text, c.message);
        EXPECT_TRUE(e.hasPatient()); // the entry stays
    }
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbDalvoOxygen").toInt(), 4); // the demo's own
    EXPECT_TRUE(reports.isEmpty());
}

// The tank number is stored as typed: one holding a control character (pasted in) is refused
// in the window's words before a slip number is taken; typed again, it saves.
TEST_F(OxygenEntryTest, ATankNumberThatCannotBeStoredIsRefusedBeforeANumberIsTaken)
{
    const QString slip = mdlMain::DrugComponent->Drug.Chargeslip.CurrentDalvoChargeSlip();
    const auto records = [this] { return conn().scalar("SELECT COUNT(*) FROM tbDalvoOxygen").toInt(); };
    const int before = records();
    OxygenEntry e(true);
    ASSERT_EQ(e.find("26001202"), Find::Accepted);
    fillReadings(e);
    prompts->allowUnscriptedOk();
    for (const QString& typed : {QString("T-105\t"), QString("T-105\r\n"), QString("T-1") + QChar(1) + "05",
                                 QString("T-105") + QChar(0x85), QString("T-1") + QChar(0) + "05"}) {
        SCOPED_TRACE(typed.toUtf8().toHex().toStdString());
        e.readings.box[Tank] = typed;
        prompts->shown.clear();
        EXPECT_FALSE(e.save(false));
        EXPECT_EQ(prompts->texts(),
                  QStringList{"The tank number holds a character that cannot be saved. Nothing was saved; please type it "
                              "again."});
        EXPECT_EQ(mdlMain::DrugComponent->Drug.Chargeslip.CurrentDalvoChargeSlip(), slip);
        EXPECT_EQ(records(), before);
        EXPECT_TRUE(e.hasPatient());
    }
    e.readings.box[Tank] = "T-105";
    ASSERT_TRUE(e.save(false)) << prompts->texts().join(" | ").toStdString();
    EXPECT_EQ(records(), before + 1);
    EXPECT_EQ(conn().scalar("SELECT TankNum FROM tbDalvoOxygen WHERE RefNum = ?", {slip}).toString(), "T-105");
}

// A component that writes no record of a charge.
struct NotWritingOxygen : Haskerel::clsOxygen {
    bool AddOxygenRecord(const Haskerel::OxygenRecord&) override { return false; }
};

TEST_F(OxygenEntryTest, AChargeTheComponentDidNotRecordIsNotSaved)
{
    mdlMain::OxygenComponent = testsupport::connected<NotWritingOxygen>();
    const QString next = mdlMain::DrugComponent->Drug.Chargeslip.CurrentDalvoChargeSlip();
    OxygenEntry e(true);
    ASSERT_EQ(e.find("26001202"), Find::Accepted);
    fillReadings(e);
    prompts->allowUnscriptedOk();
    prompts->shown.clear();
    EXPECT_FALSE(e.save(true));
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->last().text.startsWith("Line 1 (900101): the oxygen record was not written."))
        << prompts->last().text.toStdString();
    EXPECT_TRUE(e.hasPatient()); // the entry stays for another try
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(mdlMain::DrugComponent->Drug.Chargeslip.CurrentDalvoChargeSlip(), next); // the number is not used up
}

TEST_F(OxygenEntryTest, TheWindowChargesAnInPatient)
{
    frmOxygenEntry w(true);
    EXPECT_EQ(w.windowTitle(), "Oxygen Entry ( IN-PATIENT )");
    EXPECT_FALSE(w.Frame1->isEnabled());
    EXPECT_FALSE(w.cmdPosted->isEnabled());
    EXPECT_FALSE(w.chkPSI->isVisibleTo(&w));
    EXPECT_FALSE(w.udOxygen[Tank]->isVisibleTo(&w));
    w.txtFind->setText("26001202");
    w.cmdFind_Click();
    EXPECT_TRUE(w.Frame1->isEnabled());
    EXPECT_TRUE(w.cmdPosted->isEnabled());
    w.txtCode->setText("900101");
    w.cmdCode_Click();
    EXPECT_EQ(w.txtCode->text(), " 900101");
    EXPECT_EQ(w.lblPatInfo[6]->text(), " OXYGEN, LARGE TANK (PER PSI)");
    EXPECT_TRUE(w.cmdSave->isEnabled());
    QTest::keyClicks(w.txtOxygen[Tank], "T-105");
    w.txtOxygen_Enter(Tank);
    EXPECT_EQ(w.txtOxygen[Initial]->text(), "1600");
    QTest::keyClicks(w.txtOxygen[Last], "1350");
    w.txtOxygen_Enter(Last);
    EXPECT_EQ(w.txtOxygen[Amount]->text(), "2000.00");
    w.txtOxygen[Quantity]->setFocus();
    w.txtOxygen[Quantity]->clear();
    QTest::keyClicks(w.txtOxygen[Quantity], "12.34");
    EXPECT_EQ(w.txtOxygen[Quantity]->text(), "12.34");
    w.txtOxygen_Enter(Quantity);
    EXPECT_EQ(w.txtOxygen[Amount]->text(), "98.72");
    w.grab().save(QDir::temp().filePath("oxygen-entry-ip.png"));
    w.cmdPrintSave_Click();
    EXPECT_EQ(reports, QStringList{"7 1"});
    EXPECT_EQ(stored("1", "Posted").toStdString(),
              withUser("26001202|1|900101|1600|1350|250|12.34|98.72|T-105||%U|1|305 - WARD, 4 BEDS|OX").toStdString());
    EXPECT_EQ(w.lblPatInfo[5]->text(), ""); // the next charge starts on an empty window
    EXPECT_FALSE(w.Frame1->isEnabled());
    EXPECT_FALSE(w.cmdSave->isEnabled());
    EXPECT_TRUE(w.cmdPosted->isEnabled());
}

// The window on the screen with its buyer (a walk-in) or patient taken, the oxygen item at 8.00
// and `used` taken from tank T-105: the amount shows `used` × 8.00.
void openCharge(frmOxygenEntry& w, int used)
{
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    if (w.entry().cash()) {
        w.Option1->click();
        QTest::keyClicks(w.txtPxName, "JUAN O'DAY");
    } else {
        w.txtFind->setText("26001202");
        w.cmdFind_Click();
    }
    w.txtCode->setText("900101");
    w.cmdCode_Click();
    QTest::keyClicks(w.txtOxygen[Tank], "T-105");
    w.txtOxygen_Enter(Tank);
    // Taken from the tank's last standing reading.
    QTest::keyClicks(w.txtOxygen[Last], QString::number(w.txtOxygen[Initial]->text().toInt() - used));
    w.txtOxygen_Enter(Last);
}

// A real double-click on the amount's digits, where Qt's box would take "800" of "800.00" alone.
void doubleClickDigits(QLineEdit& box)
{
    QTest::mouseDClick(&box, Qt::LeftButton, {}, testsupport::onCharacter(box, 1));
}

// The amount selected whole, by Tab into it, by Ctrl+A or by a double-click on its digits, and 1500.25 typed: the figure replaces
// it and is what the charge and the cash assessment store. A character no number holds (an
// input method's or a dead key's, committed, typed or pasted) is refused in words and changes
// neither the quantity nor the amount, which stands selected whole.
TEST_F(OxygenEntryTest, AFigureTypedOverTheSelectedAmountReplacesIt)
{
    prompts->allowUnscriptedOk();
    const struct {
        const char* name;
        std::function<void(frmOxygenEntry&)> select;
    } ways[] = {
        {"Tab into it",
         [](frmOxygenEntry& w) {
             w.txtOxygen[Quantity]->setFocus();
             QTest::keyClick(w.txtOxygen[Quantity], Qt::Key_Tab);
         }},
        {"Ctrl+A there",
         [](frmOxygenEntry& w) {
             w.txtOxygen[Amount]->setFocus();
             w.txtOxygen[Amount]->end(false);
             QTest::keyClick(w.txtOxygen[Amount], Qt::Key_A, Qt::ControlModifier);
         }},
        {"a double-click on its digits",
         [](frmOxygenEntry& w) {
             w.txtOxygen[Amount]->setFocus();
             doubleClickDigits(*w.txtOxygen[Amount]);
         }},
    };
    const struct {
        const char* name;
        std::function<void(QLineEdit&)> put;
    } foreign[] = {
        {"an input method's commit",
         [](QLineEdit& box) {
             QInputMethodEvent commit;
             commit.setCommitString(QStringLiteral("\u00e9\u00f1"));
             QApplication::sendEvent(&box, &commit);
         }},
        {"a dead key's character as a key",
         [](QLineEdit& box) {
             QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_Eacute, QStringLiteral("\u00e9"), Qt::NoModifier);
         }},
        {"a paste",
         [](QLineEdit& box) {
             QApplication::clipboard()->setText(QStringLiteral("8.00\u00e9\u00f1"));
             QTest::keySequence(&box, QKeySequence::Paste);
         }},
    };
    for (const auto kind : {OxygenEntry::Kind::InPatient, OxygenEntry::Kind::Cash}) {
        const bool cash = kind == OxygenEntry::Kind::Cash;
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(cash ? "cash, " : "in-patient, ") + way.name);
            frmOxygenEntry w(kind);
            ASSERT_NO_FATAL_FAILURE(openCharge(w, 250));
            ASSERT_EQ(w.txtOxygen[Quantity]->text(), "250");
            ASSERT_EQ(w.txtOxygen[Amount]->text(), "2000.00");

            for (const Box b : {Quantity, Amount}) {
                QLineEdit& box = *w.txtOxygen[b];
                const QString held = box.text();
                int edits = 0;
                const auto told = QObject::connect(&box, &QLineEdit::textEdited, [&edits] { ++edits; });
                for (const bool selected : {false, true}) {
                    for (const auto& road : foreign) {
                        SCOPED_TRACE(QString("box %1, %2%3").arg(int(b)).arg(road.name).arg(selected ? ", selected" : "").toStdString());
                        box.setFocus();
                        selected ? box.selectAll() : box.end(false);
                        prompts->shown.clear();
                        road.put(box);
                        EXPECT_EQ(box.text(), held);
                        EXPECT_EQ(box.selectedText(), held);
                        EXPECT_EQ(edits, 0);
                        ASSERT_EQ(prompts->shown.size(), 1);
                        EXPECT_TRUE(prompts->last().text.contains("holds a character the box does not take"))
                            << prompts->last().text.toStdString();
                    }
                }
                QObject::disconnect(told);
            }

            way.select(w);
            ASSERT_EQ(w.focusWidget(), w.txtOxygen[Amount]);
            ASSERT_EQ(w.txtOxygen[Amount]->selectedText(), "2000.00");
            QTest::keyClicks(w.txtOxygen[Amount], "1500.25");
            EXPECT_EQ(w.txtOxygen[Amount]->text(), "1500.25");
            // A third decimal refuses the typing whole, in words; the figure typed again replaces
            // the one brought back.
            prompts->shown.clear();
            QTest::keyClick(w.txtOxygen[Amount], Qt::Key_9);
            EXPECT_EQ(w.txtOxygen[Amount]->text(), "2000.00");
            EXPECT_EQ(w.txtOxygen[Amount]->selectedText(), "2000.00");
            EXPECT_EQ(prompts->texts(), QStringList{"The amount typed has more decimals than the box takes (2), so it was not "
                                                    "taken. The figure before it stands again, selected: type the amount again."});
            QTest::keyClicks(w.txtOxygen[Amount], "1500.25");
            EXPECT_EQ(w.txtOxygen[Amount]->text(), "1500.25");
            ASSERT_TRUE(w.cmdSave->isEnabled());
            const char* stored = cash ? "SELECT COUNT(*) FROM BILLING.tbCashAssessment WHERE RevenueID = 'OX' AND Amount = ?"
                                      : "SELECT COUNT(*) FROM tbDalvoOxygen WHERE Status = 'Posted' AND Amount = ?";
            const int before = conn().scalar(stored, {1500.25}).toInt();
            const int shown = conn().scalar(stored, {2000.0}).toInt();
            w.cmdSave->click();
            EXPECT_EQ(conn().scalar(stored, {1500.25}).toInt(), before + 1) << prompts->texts().join(" | ").toStdString();
            EXPECT_EQ(conn().scalar(stored, {2000.0}).toInt(), shown);
            w.close();
        }
    }
}

// Amount 800.00, in the in-patient window and the walk-in's: a double-click on its digits, 750.25
// and Tab, then a point typed at its end is refused and 750.25 stands and is saved; "800" dragged
// over, 75, Backspace and 50. is refused whole, and 800.00 stands and is saved.
TEST_F(OxygenEntryTest, ARefusedTypingLeavesTheAmountThatStoodBeforeIt)
{
    prompts->allowUnscriptedOk();
    const struct {
        const char* name;
        std::function<void(QLineEdit&)> clerk;
        double saved;
    } ways[] = {
        {"a point after a typing left with Tab",
         [](QLineEdit& amount) {
             doubleClickDigits(amount);
             QTest::keyClicks(&amount, "750.25");
             QTest::keyClick(&amount, Qt::Key_Tab);
             ASSERT_NE(amount.window()->focusWidget(), &amount);
             QTest::mouseClick(&amount, Qt::LeftButton, {}, QPoint(amount.width() - 4, amount.height() / 2));
             ASSERT_EQ(amount.cursorPosition(), amount.text().size());
             QTest::keyClicks(&amount, ".");
         },
         750.25},
        {"a typing over a drag, mended with Backspace",
         [](QLineEdit& amount) {
             QTest::mousePress(&amount, Qt::LeftButton, {}, testsupport::onCharacter(amount, 0));
             QTest::mouseMove(&amount, testsupport::onCharacter(amount, 3));
             QTest::mouseRelease(&amount, Qt::LeftButton, {}, testsupport::onCharacter(amount, 3));
             ASSERT_EQ(amount.selectedText(), "800");
             QTest::keyClicks(&amount, "75");
             QTest::keyClick(&amount, Qt::Key_Backspace);
             QTest::keyClicks(&amount, "50.");
         },
         800.0},
    };
    for (const auto kind : {OxygenEntry::Kind::InPatient, OxygenEntry::Kind::Cash}) {
        const bool cash = kind == OxygenEntry::Kind::Cash;
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(cash ? "cash, " : "in-patient, ") + way.name);
            frmOxygenEntry w(kind);
            ASSERT_NO_FATAL_FAILURE(openCharge(w, 100));
            QLineEdit& amount = *w.txtOxygen[Amount];
            ASSERT_EQ(amount.text(), "800.00");
            amount.setFocus();
            prompts->shown.clear();
            ASSERT_NO_FATAL_FAILURE(way.clerk(amount));
            const QString shown = way.saved == 800.0 ? "800.00" : "750.25";
            EXPECT_EQ(amount.text(), shown);
            EXPECT_EQ(amount.selectedText(), shown);
            EXPECT_EQ(prompts->texts(), QStringList{"The amount typed cannot go into the figure the box holds, so it was not "
                                                    "taken. The figure before it stands again, selected: type the amount again."});
            const char* stored = cash ? "SELECT COUNT(*) FROM BILLING.tbCashAssessment WHERE RevenueID = 'OX' AND Amount = ?"
                                      : "SELECT COUNT(*) FROM tbDalvoOxygen WHERE Status = 'Posted' AND Amount = ?";
            const auto count = [&](double a) { return conn().scalar(stored, {a}).toInt(); };
            const double other = way.saved == 800.0 ? 7.0 : 800.0;
            const int saved = count(way.saved), wrong = count(other);
            ASSERT_TRUE(w.cmdSave->isEnabled());
            w.cmdSave->click();
            EXPECT_EQ(count(way.saved), saved + 1) << prompts->texts().join(" | ").toStdString();
            EXPECT_EQ(count(other), wrong);
            w.close();
        }
    }
}

// Amount 800.00 typed over with 0, then its spinner's down arrow, which sets the box to the 0 it
// shows: the typing ended there, so 5 and a comma typed after it bring back 0, selected, never
// 800.00; the figure typed again is the one saved.
TEST_F(OxygenEntryTest, ARefusalAfterTheSpinnerSetTheAmountBringsBackWhatTheSpinnerLeft)
{
    prompts->allowUnscriptedOk();
    frmOxygenEntry w(OxygenEntry::Kind::InPatient);
    ASSERT_NO_FATAL_FAILURE(openCharge(w, 100));
    QLineEdit& amount = *w.txtOxygen[Amount];
    ASSERT_EQ(amount.text(), "800.00");
    amount.setFocus();
    amount.selectAll();
    QTest::keyClicks(&amount, "0");
    QTest::mouseClick(w.udOxygen[Amount]->downButton(), Qt::LeftButton);
    ASSERT_EQ(amount.text(), "0");
    ASSERT_EQ(w.focusWidget(), &amount);
    prompts->shown.clear();
    QTest::keyClicks(&amount, "5,");
    EXPECT_EQ(amount.text(), "0");
    EXPECT_EQ(amount.selectedText(), "0");
    EXPECT_EQ(prompts->texts(), QStringList{"The amount typed holds a character the box does not take (only digits and one "
                                            "point go in), so it was not taken. The figure before it stands again, selected: "
                                            "type the amount again."});
    QTest::keyClicks(&amount, "750.25");
    const char* stored = "SELECT COUNT(*) FROM tbDalvoOxygen WHERE Status = 'Posted' AND Amount = ?";
    const int before = conn().scalar(stored, {750.25}).toInt();
    ASSERT_TRUE(w.cmdSave->isEnabled());
    w.cmdSave->click();
    EXPECT_EQ(conn().scalar(stored, {750.25}).toInt(), before + 1) << prompts->texts().join(" | ").toStdString();
}

// Quantity 100, its "00" selected with Shift and the arrows, 1,500.25 typed: the comma refuses the
// typing in words and 100 stands, never 11500.25. (The keys after it go to the box that tells.)
TEST_F(OxygenEntryTest, ACommaTypedIntoTheQuantityIsRefusedInWords)
{
    prompts->allowUnscriptedOk();
    frmOxygenEntry w(OxygenEntry::Kind::InPatient);
    ASSERT_NO_FATAL_FAILURE(openCharge(w, 100));
    QLineEdit& quantity = *w.txtOxygen[Quantity];
    ASSERT_EQ(quantity.text(), "100");
    quantity.setFocus();
    quantity.end(false);
    QTest::keyClick(&quantity, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(&quantity, Qt::Key_Left, Qt::ShiftModifier);
    ASSERT_EQ(quantity.selectedText(), "00");
    prompts->shown.clear();
    QTest::keyClicks(&quantity, "1,");
    EXPECT_EQ(quantity.text(), "100");
    EXPECT_EQ(quantity.selectedText(), "100");
    EXPECT_EQ(prompts->texts(), QStringList{"The quantity typed holds a character the box does not take (only digits and one "
                                            "point go in), so it was not taken. The figure before it stands again, selected: "
                                            "type the quantity again."});
    prompts->answer(platform::BoxAnswer::Yes); // the charge on screen is left unsaved
    w.close();
}

TEST_F(OxygenEntryTest, TheOxygenCommandsOpenTheEntryOfTheirKindAndItsProfile)
{
    QStringList titles;
    platform::setModalHandler("frmListPostedOxygen", [&](QDialog& d) {
        titles << d.windowTitle() + " " + static_cast<frmListPostedOxygen&>(d).txtFind->text();
        return 0;
    });
    platform::setModalHandler("frmOxygenEntry", [&](QDialog& d) {
        auto& w = static_cast<frmOxygenEntry&>(d);
        titles << w.windowTitle();
        w.txtFind->setText(w.entry().inPatient() ? "26001201" : "454B");
        w.cmdFind_Click();
        w.cmdPosted->click();
        return 0;
    });
    for (const char* w : {"frmOxygenIP", "frmOxygenOP"})
        mainwindow::windowFactory().open({w, {}, mainwindow::Display::Modal});
    EXPECT_EQ(titles, (QStringList{"Oxygen Entry ( IN-PATIENT )", "Oxygen Profile ( IN-PATIENT )  26001201",
                                   "Oxygen Entry ( OUT-PATIENT )", "Oxygen Profile ( OUT-PATIENT )  454B"}));
}

} // namespace
