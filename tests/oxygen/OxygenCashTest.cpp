// The oxygen cash assessment: its numbering from the assessment counters, the line it writes,
// the buyer searches without the charge gates, and the window.
#include "OxygenFixture.h"
#include "db/Procedures.h"
#include "mainwindow/WindowFactory.h"
#include "oxygen/OxygenEntry.h"
#include "oxygen/frmOxygenEntry.h"
#include "platform/UpDown.h"
#include "shared/clsCashInfo.h"
#include "support/RefusingTrigger.h"
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using namespace oxygen;
using Find = OxygenEntry::Find;
using Buyer = OxygenEntry::Buyer;

class OxygenCashTest : public OxygenFixture {
protected:
    void SetUp() override
    {
        OxygenFixture::SetUp();
        mdlMain::CurrentUserID = "1001";
        exec("DELETE FROM BILLING.tbAssessmentNum");
        exec("INSERT INTO BILLING.tbAssessmentNum (AssessmentNum, AssessmentNumCS, CMAdviseNum, CMNumber) "
             "VALUES (1234, 77, 5, 6)");
    }
    void TearDown() override
    {
        CashInfo().setClientName(m_client);
        OxygenFixture::TearDown();
    }
    // The code accepted (rate 8.00) and a quantity typed.
    static void priced(OxygenEntry& e, const QString& quantity)
    {
        ASSERT_TRUE(e.readings.lookUpCode("900101"));
        e.readings.box[Quantity] = quantity;
        if (!quantity.isEmpty())
            e.readings.computeAmount();
    }
    QString counters()
    {
        const db::Recordset rs = conn().query("SELECT AssessmentNum, AssessmentNumCS FROM BILLING.tbAssessmentNum");
        return rs.value(0).toString() + "/" + rs.value(1).toString();
    }
    // The stored line's values that the window gives, joined by "|".
    QString line(const QString& refNum)
    {
        const db::Recordset rs = conn().query("SELECT RefNum, Name, ItemID, RevenueID, Quantity, Amount, DepartmentID, "
                                              "UserID, IdNum, HospNum, DoctorID FROM BILLING.tbCashAssessment WHERE RefNum = ?",
                                              {refNum});
        QStringList values;
        // Quantity and amount as numbers: each engine writes its numerics its own way.
        for (int i = 0; !rs.isEmpty() && i < rs.fieldCount(); ++i)
            values << (i == 4 || i == 5 ? QString::number(rs.value(i).toDouble()) : rs.value(i).toString());
        return values.join('|');
    }

private:
    QString m_client = CashInfo().ClientName();
};

TEST_F(OxygenCashTest, NumbersFromTheClientsCounterAndWritesOneLine)
{
    const struct {
        const char* why;
        QString client;
        Buyer buyer;
        QString find, name, quantity;
        bool print;
        QString number, counters, line;
    } cases[] = {
        {"walk-in, the shared counter", "", Buyer::WalkIn, "", "JUAN O'DAY", "250", true, "CS1234", "1235/77",
         "CS1234|JUAN O'DAY|900101|OX|250|2000|OX|1001||CASH|"},
        {"in-patient, SOLK's own counter", "SOLK", Buyer::InPatient, "26001201", "", "", false, "CS77", "1234/78",
         "CS77|%NAME|900101|OX|0|8|OX|1001|26001201|CASH|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        exec("UPDATE BILLING.tbAssessmentNum SET AssessmentNum = 1234, AssessmentNumCS = 77");
        CashInfo().setClientName(c.client);
        reports.clear();
        OxygenEntry e(OxygenEntry::Kind::Cash);
        e.chooseBuyer(c.buyer);
        if (c.buyer == Buyer::WalkIn)
            e.label[2] = " " + c.name; // typed, with a blank the save drops
        else
            ASSERT_EQ(e.find(c.find), Find::Accepted);
        const QString name = e.label[2].trimmed();
        priced(e, c.quantity);
        ASSERT_TRUE(e.saveEnabled());
        ASSERT_TRUE(e.save(c.print)) << prompts->texts().join(" | ").toStdString();
        EXPECT_EQ(counters(), c.counters);
        EXPECT_EQ(line(c.number), QString(c.line).replace("%NAME", name));
        EXPECT_EQ(reports, c.print ? QStringList{"29 " + c.number} : QStringList{});
        // Cleared for the next buyer of the same kind; the description stays.
        EXPECT_EQ(e.buyer, c.buyer);
        EXPECT_EQ(e.readings.code, "");
        EXPECT_EQ(e.label[2], "");
        EXPECT_FALSE(e.readings.description.isEmpty());
        EXPECT_FALSE(e.saveEnabled());
        EXPECT_TRUE(e.detailsEnabled);
    }
    // The slip's lines: the oxygen item by its own description, and who assessed it.
    const db::Recordset slip = db::openProcedure(conn(), "sp_Dalvo_RptOxygenAssessSlip", {"CS1234"});
    ASSERT_EQ(slip.recordCount(), 1);
    EXPECT_EQ(slip.text("Description"), "OXYGEN, LARGE TANK (PER PSI)");
    EXPECT_NE(slip.text("AssessedBy"), "1001");
    EXPECT_EQ(slip.text("Name"), "JUAN O'DAY");
    // Nothing else is written: no oxygen record, no charge slip.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbDalvoOxygen WHERE RefNum IN ('CS1234', 'CS77')").toInt(), 0);
}

// A walk-in's name holding a character an engine cannot store is refused alike before a number
// is taken; typed again, it saves.
TEST_F(OxygenCashTest, AWalkInNameThatCannotBeStoredIsRefusedBeforeANumberIsTaken)
{
    OxygenEntry e(OxygenEntry::Kind::Cash);
    e.chooseBuyer(Buyer::WalkIn);
    priced(e, "3");
    prompts->allowUnscriptedOk();
    for (const QString& typed : { QString("PE") + QChar(0) + "NA", QString("PE\tNA") }) {
        SCOPED_TRACE(typed.toUtf8().toHex().toStdString());
        e.label[2] = typed;
        prompts->shown.clear();
        EXPECT_FALSE(e.save(false));
        EXPECT_EQ(prompts->texts(),
                  QStringList{"The name holds a character that cannot be saved. Nothing was saved; please type it again."});
        EXPECT_EQ(counters(), "1234/77");
        EXPECT_EQ(line("CS1234"), "");
        EXPECT_TRUE(e.saveEnabled());
    }
    e.label[2] = "PENA";
    ASSERT_TRUE(e.save(false)) << prompts->texts().join(" | ").toStdString();
    EXPECT_TRUE(line("CS1234").startsWith("CS1234|PENA|"));
}

TEST_F(OxygenCashTest, AFailedLineGivesItsNumberBack)
{
    exec("UPDATE BILLING.tbAssessmentNum SET AssessmentNum = 40");
    OxygenEntry e(OxygenEntry::Kind::Cash);
    e.chooseBuyer(Buyer::WalkIn);
    priced(e, "3");
    refuseWrites(conn(), "BILLING.tbCashAssessment", "INSERT", "line refused");
    prompts->allowUnscriptedOk();
    EXPECT_FALSE(e.save(false));
    EXPECT_EQ(counters(), "40/77");
    EXPECT_EQ(prompts->last().text, testsupport::kRefusedSaveWords);
    EXPECT_EQ(e.readings.box[Quantity], "3"); // kept for another try
    EXPECT_TRUE(e.saveEnabled());
}

TEST_F(OxygenCashTest, BuyerSearchesAskNoChargeGates)
{
    // Bill closed today and no late charges: the charge windows refuse, the cash window takes it.
    exec("UPDATE PATIENT_DATA.tbPatient SET BillingDate = ?, DcrDate = ?, LateCharges = 0 WHERE IDNum = '26001202'",
         {db::toDbDateTime(clock), db::toDbDateTime(clock.addDays(-1))});
    exec("UPDATE PATIENT_DATA.tbOutPatient SET LateCharges = 0, AdmDate = ? WHERE IDNum = '454B'",
         {db::toDbDateTime(clock.addDays(-3))});
    prompts->allowUnscriptedOk();
    OxygenEntry e(OxygenEntry::Kind::Cash);
    EXPECT_TRUE(e.nameOpen);
    EXPECT_EQ(e.find("26001202"), Find::Accepted);
    EXPECT_TRUE(e.profileEnabled);
    EXPECT_EQ(e.label[3].left(1), " ");
    EXPECT_EQ(OxygenEntry(false).find("454B"), Find::Refused);
    e.chooseBuyer(Buyer::OutPatient);
    EXPECT_FALSE(e.nameOpen);
    EXPECT_EQ(e.box, "");
    EXPECT_EQ(e.find("454B"), Find::Accepted);
    EXPECT_EQ(e.label[2], " NAVARRO, ELENA BAUTISTA");
    EXPECT_EQ(e.label[5], ""); // no charge slip here

    // A cash-basis in-patient is refused and closes the profile.
    exec("UPDATE PATIENT_DATA.tbPatient SET OKDalvo = 0 WHERE IDNum = '26001203'");
    e.chooseBuyer(Buyer::InPatient);
    prompts->shown.clear();
    EXPECT_EQ(e.find("26001203"), Find::Refused);
    EXPECT_EQ(prompts->last().text, "Patient is for cash basis only. Please refer to credit and collection staff.");
    EXPECT_FALSE(e.profileEnabled);
    EXPECT_FALSE(e.hasPatient());

    // Walk-in keeps the profile's state and opens it for a free search.
    ASSERT_EQ(e.find("26001201"), Find::Accepted);
    e.chooseBuyer(Buyer::WalkIn);
    EXPECT_TRUE(e.nameOpen);
    EXPECT_TRUE(e.profileEnabled);
    EXPECT_FALSE(e.inPatient());
}

TEST_F(OxygenCashTest, CashAssessmentUnderTheOxygenButtonOpensTheWindow)
{
    QStringList seen;
    platform::setModalHandler("frmOxygenEntry", [&](QDialog& d) {
        auto& w = static_cast<frmOxygenEntry&>(d);
        seen << w.windowTitle();
        // Opened on "In-Patient" with the name open and every box closed.
        EXPECT_TRUE(w.optIn->isChecked());
        EXPECT_FALSE(w.txtPxName->isReadOnly());
        EXPECT_FALSE(w.cmdPosted->isEnabled());
        EXPECT_TRUE(w.Frame1->isEnabled());
        EXPECT_FALSE(w.txtOxygen[Initial]->isEnabled());
        EXPECT_FALSE(w.lblPatInfo[0]->isVisibleTo(&w));
        EXPECT_FALSE(w.cmdTankForm->isVisibleTo(&w));
        EXPECT_EQ(w.cmdPrintSave->toolTip(), "Print/Save Entry");
        for (int i = 0; i < BoxCount; ++i)
            EXPECT_TRUE(w.udOxygen[i]->isVisibleTo(&w)) << i;
        w.Option1->click();
        EXPECT_FALSE(w.txtFind->isEnabled());
        EXPECT_FALSE(w.cmdFind->isEnabled());
        w.txtPxName->setText("");
        QTest::keyClicks(w.txtPxName, "A VERY LONG BUYER NAME");
        EXPECT_EQ(w.txtPxName->text(), "A VERY LONG ");
        w.txtCode->setText("900101");
        w.cmdCode_Click();
        EXPECT_TRUE(w.cmdPrintSave->isEnabled()); // the rate is in the amount box
        const QString shots = qEnvironmentVariable("DALVO_SCREENSHOTS");
        if (!shots.isEmpty())
            w.grab().save(QDir(shots).filePath("oxygen-cash-walk-in.png"));
        w.cmdPrintSave->click();
        EXPECT_EQ(w.txtPxName->text(), "");
        EXPECT_TRUE(w.Option1->isChecked());
        return 0;
    });
    mainwindow::windowFactory().open({"frmOxygenCash", {}, mainwindow::Display::Modal});
    EXPECT_EQ(seen, QStringList{"Oxygen Cash Assessment Entry"});
    EXPECT_EQ(reports, QStringList{"29 CS1234"});
    EXPECT_EQ(line("CS1234").section('|', 1, 1), "A VERY LONG ");
}

// The walk-in's name takes twelve characters as the clerk sees them: a twelfth beyond U+FFFF,
// typed or pasted, is kept whole (two UTF-16 units, one character) and saved as typed; a
// character more is left out, as the box leaves out any beyond twelve.
TEST_F(OxygenCashTest, AWalkInsNameKeepsItsTwelfthCharacterWholeBeyondUFFFF)
{
    const QString name = QStringLiteral("MARIA CLARA\U0001D11E"); // eleven characters and the G clef
    ASSERT_EQ(name.size(), 13);
    const struct {
        const char* way;
        std::function<void(QLineEdit*)> put;
    } ways[] = {
        {"typed", [&](QLineEdit* box) {
             QTest::keyClicks(box, name.left(11));
             // One key, one character: the keyboard hands over the whole of it.
             QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, name.mid(11), Qt::NoModifier);
             QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QStringLiteral("\U0001F600"), Qt::NoModifier);
             QTest::keyClick(box, Qt::Key_X);
         }},
        {"pasted", [&](QLineEdit* box) {
             QApplication::clipboard()->setText(name);
             QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
         }},
        {"pasted with a character more", [&](QLineEdit* box) {
             QApplication::clipboard()->setText(name + QStringLiteral("\U0001F600"));
             QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
         }},
    };
    QStringList numbers;
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        platform::setModalHandler("frmOxygenEntry", [&](QDialog& d) {
            auto& window = static_cast<frmOxygenEntry&>(d);
            window.Option1->click();
            window.txtPxName->setText("");
            window.txtPxName->setFocus();
            w.put(window.txtPxName);
            EXPECT_EQ(window.txtPxName->text().toStdString(), name.toStdString());
            window.txtCode->setText("900101");
            window.cmdCode_Click();
            window.cmdPrintSave->click();
            EXPECT_EQ(window.txtPxName->text(), "") << "saved";
            return 0;
        });
        reports.clear();
        mainwindow::windowFactory().open({"frmOxygenCash", {}, mainwindow::Display::Modal});
        ASSERT_EQ(reports.size(), 1);
        const QString number = reports.last().section(' ', 1);
        EXPECT_EQ(line(number).section('|', 1, 1).toStdString(), name.toStdString());
        EXPECT_FALSE(numbers.contains(number));
        numbers << number;
    }
}

} // namespace
