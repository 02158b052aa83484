// Assessment numbers, the save of an assessment to billing with its print rows, the slip and
// the cash road from the walk-in to the cashier's unpaid list.
#include "CashFixture.h"
#include "platform/AppError.h"
#include "shared/Numbers.h"
#include "shared/mdlMain.h"
#include <QLineEdit>
#include "components/Patient.h"
#include "mainwindow/CashReprint.h"
#include "platform/RegistryStore.h"
#include "printing/ReportFiles.h"
#include "printing/frmView.h"
#include "reportengine/Report.h"
#include "shared/AssessmentNumbering.h"
#include "shared/frmDeletePassword.h"
#include "support/ProgramFolder.h"
#include "support/AwaitedMarks.h"
#include "support/CapturedLog.h"
#include "support/RefusingTrigger.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>

using cash::CashEntry;
using cash::CashForm;
using cash::DiscountOption;
using mdlMain::AssessmentCounter;

namespace {
using cash_test::CashAssessment;

class AssessmentSave : public CashAssessment {
protected:
    void SetUp() override
    {
        CashAssessment::SetUp();
        reportengine::setPrintToFolder(printed.path());
        reportengine::clearPrintJobs();
        platform::setModalHandler("frmChargeSlipNumber", [this](QDialog& d) {
            shownNumbers << d.findChild<QLabel*>("lblChargeslip")->text();
            return 1;
        });
    }
    void TearDown() override
    {
        reportengine::setPrintToFolder({});
        CashAssessment::TearDown();
    }
    QString take(AssessmentCounter counter = AssessmentCounter::Assessment)
    {
        db::Transaction t(conn());
        const QString n = mdlMain::TakeAssessmentNumber(counter, conn());
        t.commit();
        return n;
    }
    QVariant counter(const QString& column)
    {
        return conn().scalar("SELECT " + column + " FROM BILLING.tbAssessmentNum");
    }
    int slipPrints() const
    {
        int n = 0;
        for (const auto& job : reportengine::printJobs())
            n += job.reportFile == "AssessSlip.rpt" ? job.copies : 0;
        return n;
    }
    // A walk-in buying ten of 100101 (45.00), given a class discount as the clerk gives it: the
    // box ticked, the class picked, its percent (or the one typed over it) applied.
    void classDiscountedBuyer(const QString& name, const QString& discountClass, const QString& typedPercent = {})
    {
        entry.form.patName = name;
        ASSERT_TRUE(line(1, "100101", "10"));
        entry.chkTypeA_Click(true);
        entry.cboClass_Click(discountClass);
        if (!typedPercent.isEmpty())
            entry.form.percentText = typedPercent;
        entry.cmdApplyA_Click();
    }
    QTemporaryDir printed;
    testsupport::ProgramFolder program{true};
    QStringList shownNumbers;
};

TEST_F(AssessmentSave, CounterCases)
{
    exec("DELETE FROM BILLING.tbCashAssessment");
    // An empty counter table starts at 1.
    EXPECT_EQ(take(), "CS000001");
    EXPECT_EQ(counter("AssessmentNum").toInt(), 2);
    const struct Case {
        qlonglong stored;
        QString number;
        qlonglong after;
    } cases[] = {{5, "CS000005", 6}, {1234567, "CS1234567", 1234568}};
    for (const Case& c : cases) {
        exec("UPDATE BILLING.tbAssessmentNum SET AssessmentNum = ?", {c.stored});
        EXPECT_EQ(take(), c.number);
        EXPECT_EQ(counter("AssessmentNum").toLongLong(), c.after);
    }
    // A counter of 0 starts past the stored numbers, by the digits after "CS".
    for (const char* n : {"CS000122", "CS0099", "CS57"})
        exec("INSERT INTO BILLING.tbCashAssessment (RefNum, ItemID) VALUES (?, '100101')", {n});
    exec("UPDATE BILLING.tbAssessmentNum SET AssessmentNum = 0");
    EXPECT_EQ(take(), "CS000123");
    EXPECT_EQ(take(), "CS000124");
    EXPECT_EQ(counter("AssessmentNum").toInt(), 125);
    // A counter behind a stored number skips it.
    exec("UPDATE BILLING.tbAssessmentNum SET AssessmentNum = 122");
    EXPECT_EQ(take(), "CS000123");
    // The other desks' counters: plain digits, their own columns.
    exec("UPDATE BILLING.tbAssessmentNum SET AssessmentNum = 5, CMAdviseNum = 0, CMNumber = 7");
    EXPECT_EQ(take(AssessmentCounter::OxygenCash), "CS5");
    EXPECT_EQ(take(AssessmentCounter::CreditAdvise), "CS1");
    EXPECT_EQ(counter("CMAdviseNum").toInt(), 2);
    EXPECT_EQ(take(AssessmentCounter::CreditMemo), "CM7");
    // Taken outside a save's transaction: refused.
    EXPECT_THROW(mdlMain::TakeAssessmentNumber(AssessmentCounter::Assessment, conn()), platform::AppError);
}

TEST_F(AssessmentSave, TwoDesksNeverShareANumberAndARolledBackSaveGivesItsNumberBack)
{
    auto other = testsupport::secondConnection(conn());
    const QString first = take();
    QString second;
    {
        db::Transaction t(*other);
        second = mdlMain::TakeAssessmentNumber(AssessmentCounter::Assessment, *other);
        t.commit();
    }
    EXPECT_EQ(first, "CS000102"); // past the demo's CS000101
    EXPECT_EQ(second, "CS000103");
    {
        db::Transaction t(conn());
        EXPECT_EQ(mdlMain::TakeAssessmentNumber(AssessmentCounter::Assessment, conn()), "CS000104");
        // no commit: the save failed
    }
    EXPECT_EQ(take(), "CS000104");
}

TEST_F(AssessmentSave, EachLineIsWrittenWithItsValuesAndPrintRow)
{
    using namespace mdlMain;
    isPharmaOptDiscountType = true;
    VATExemptSwitch = true;
    SeniorCitizenRate = 20;
    CurrentUserID = "1001";
    exec("UPDATE tbInvMaster SET isVATExempt = 1 WHERE ItemID = '100104'");
    entry.Form_Load();
    entry.form.patName = "O'NEIL, ROSA";
    entry.form.doctorId = "D014 ";
    entry.form.scNumber = " SC-77 ";
    ASSERT_TRUE(line(1, "100102", "2")); // out 50: gross 100
    ASSERT_TRUE(line(3, "100104", "1")); // out 34, VAT exempt
    entry.form.option = DiscountOption::SeniorCitizen;
    entry.optSeniorCitizen_Click();
    ASSERT_TRUE(entry.Save(false)) << prompts->texts().join(" | ").toStdString();
    EXPECT_EQ(shownNumbers, QStringList{"CS000102"});

    db::Recordset rs = conn().query(
        "SELECT RefNum, Name, ItemID, RevenueID, Quantity, Amount, DepartmentID, UserID, IdNum, HospNum, DoctorID, "
        "UnitPrice, Discount, DiscountType, DiscountName, CheckerID, SCNumber, CardNum, Shift, CardTypeID, CardDiscount, "
        "CashPrice, MDRP, Korvata, GSISNumber, LocationID, DiscountRate, VATExempt, RecordStatus "
        "FROM BILLING.tbCashAssessment WHERE RefNum = 'CS000102' ORDER BY ItemID");
    ASSERT_EQ(rs.recordCount(), 2);
    const QStringList fields = rs.fields();
    const auto row = [&](int r) {
        QStringList values;
        for (int c = 0; c < fields.size(); ++c) {
            const QVariant v = rs.at(r, c);
            values << (v.isNull() ? "null" : v.typeId() == QMetaType::Double ? numbers::plain(v.toDouble()) : v.toString());
        }
        return values.join("|");
    };
    // Gross 100: taxable 89.29, VAT 10.71, 20% of the taxable off, VAT out of the amount.
    // The line amount is the gross while switch 106 takes VAT out at the cashier.
    EXPECT_EQ(row(0).toStdString(), "CS000102|O'NEIL, ROSA|100102|CS|2|100||1001|ASSESS|CASH|D014 |44.6429|17.86|CF|"
                                    "CF-SENIOR CITIZENS DISCOUNT||SC-77||0||0|0|0|0|||20|null|null");
    // A VAT-exempt item: no VAT out, 20% of the gross, marked exempt.
    EXPECT_EQ(row(1).toStdString(), "CS000102|O'NEIL, ROSA|100104|CS|1|34||1001|ASSESS|CASH|D014 |34|6.8|CF|"
                                    "CF-SENIOR CITIZENS DISCOUNT||SC-77||0||0|0|0|0|||20|1|null");

    db::Recordset print = conn().query("SELECT UserID, RefNum, IDNum, ItemID, Description, Quantity, Amount, UnitPrice, "
                                       "Discount, DiscountType, DiscountPercentage, isVATExempt, TaxableAmount, VATAmount, "
                                       "OrigUnitPrice, NetAmount FROM tbPharmaChargePrint WHERE RefNum = 'CS000102' "
                                       "ORDER BY PrintID");
    ASSERT_EQ(print.recordCount(), 2);
    EXPECT_EQ(print.text("UserID"), "1001");
    EXPECT_EQ(print.text("IDNum"), "CASH");
    EXPECT_EQ(print.text("Description"), "100102 - COTTON BALLS 100 PCS PER PACK");
    EXPECT_DOUBLE_EQ(print.number("Amount"), 100);
    EXPECT_DOUBLE_EQ(print.number("TaxableAmount"), 89.29);
    EXPECT_DOUBLE_EQ(print.number("VATAmount"), 10.71);
    EXPECT_DOUBLE_EQ(print.number("OrigUnitPrice"), 50);
    EXPECT_DOUBLE_EQ(print.number("NetAmount"), 71.43);
    EXPECT_EQ(print.text("DiscountType"), "CF");
    EXPECT_DOUBLE_EQ(print.number("DiscountPercentage"), 20);
    // The window is a fresh walk-in and the user log names the buyer as typed.
    EXPECT_EQ(entry.form.patName, "CASH");
    EXPECT_EQ(at(1, cash::kCode), "");
    EXPECT_EQ(conn().scalar("SELECT Activity FROM tbInvUserLog ORDER BY LogID DESC").toString(),
              "Saved Assessment under Patient : O'NEIL, ROSA | Assessment# : CS000102");
    EXPECT_EQ(slipPrints(), 0);
}

TEST_F(AssessmentSave, TheApproverOfThisSaveIsTheAuthorOfItsLinesAndPrintRows)
{
    mdlMain::IsHasValidation = true;
    mdlMain::CurrentUserID = "1001";
    entry.Form_Load();
    ASSERT_TRUE(line(1, "100101", "2"));
    // Refused: nothing is written and no number taken.
    platform::setModalHandler("frmDeletePassword", [](QDialog&) { return 0; });
    prompts->shown.clear();
    EXPECT_FALSE(entry.Save(true));
    EXPECT_EQ(prompts->texts(), QStringList{"Invalid Password."});
    EXPECT_TRUE(conn().query("SELECT 1 FROM BILLING.tbAssessmentNum WHERE AssessmentNum > 0").isEmpty());
    // Approved by 2001: the lines and print rows carry the approver.
    platform::setModalHandler("frmDeletePassword", [](QDialog&) {
        frmDeletePassword::setOKCharge(true);
        frmDeletePassword::setVerifyID("2001");
        return 1;
    });
    ASSERT_TRUE(entry.Save(true));
    EXPECT_EQ(conn().scalar("SELECT UserID FROM BILLING.tbCashAssessment WHERE RefNum = 'CS000102'").toString(), "2001");
    EXPECT_EQ(conn().scalar("SELECT UserID FROM tbPharmaChargePrint WHERE RefNum = 'CS000102'").toString(), "2001");
    EXPECT_EQ(slipPrints(), 1);
}

TEST_F(AssessmentSave, AFailedSaveWritesNothingAndKeepsTheEntry)
{
    entry.Form_Load();
    ASSERT_TRUE(line(1, "100101", "2"));
    refuseWrites(conn(), "tbPharmaChargePrint", "INSERT", "print table refused");
    prompts->shown.clear();
    EXPECT_FALSE(entry.Save(false));
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown[0].text.contains("Nothing was saved"));
    EXPECT_TRUE(conn().query("SELECT 1 FROM BILLING.tbCashAssessment WHERE RefNum = 'CS000102'").isEmpty());
    EXPECT_TRUE(conn().query("SELECT 1 FROM BILLING.tbAssessmentNum WHERE AssessmentNum > 0").isEmpty());
    EXPECT_EQ(at(1, cash::kCode), "100101");
    EXPECT_TRUE(shownNumbers.isEmpty());
}

// The server refuses a statement in the middle of the save (a CHECK on the assessment lines, a
// trigger, a statement time limit): the clerk reads the desk's words, the server's own go to the
// log; nothing of the save is left, the number is not used, no mark of it stays on the
// workstation, and the entry saves once the fault is taken away.
TEST_F(AssessmentSave, AStatementTheServerRefusesIsToldInTheDesksWords)
{
    const QString condition = "ItemID <> '100101'";
    const auto lines = [&] { return conn().scalar("SELECT COUNT(*) FROM BILLING.tbCashAssessment").toInt(); };
    entry.Form_Load();
    for (const testsupport::StatementRefusal& refusal : testsupport::statementRefusals()) {
        if (refusal.serverOnly && !conn().isServer())
            continue;
        SCOPED_TRACE(refusal.name);
        ASSERT_TRUE(line(1, "100101", "2"));
        const qlonglong number = counter("AssessmentNum").toLongLong();
        const int before = lines();
        refusal.set(conn(), "BILLING.tbCashAssessment", condition);
        prompts->shown.clear();
        {
            const testsupport::CapturedLog log;
            EXPECT_FALSE(entry.Save(false));
            EXPECT_TRUE(log.text().contains(refusal.logged)) << log.text().toStdString();
        }
        EXPECT_EQ(prompts->texts().join(" | ").toStdString(), testsupport::kRefusedSaveWords.toStdString());
        EXPECT_EQ(lines(), before);
        EXPECT_EQ(counter("AssessmentNum").toLongLong(), number);
        EXPECT_EQ(testsupport::awaitedMarksHeld(), QStringList());
        EXPECT_EQ(conn().transactionDepth(), 0);
        EXPECT_EQ(at(1, cash::kCode), "100101");

        refusal.remove(conn(), "BILLING.tbCashAssessment", condition);
        shownNumbers.clear();
        ASSERT_TRUE(entry.Save(false)) << prompts->texts().join(" | ").toStdString();
        EXPECT_EQ(lines(), before + 1);
        EXPECT_EQ(shownNumbers.size(), 1);
    }
}

// A typed text holding a character that cannot be stored (a NUL, which the server's driver cuts
// the text at, or another control character) is refused alike on both engines, in the window's
// own words, before a number is taken; the entry stays, and saves once the text is typed again.
TEST_F(AssessmentSave, ATypedTextThatCannotBeStoredIsRefusedBeforeAnythingIsWritten)
{
    const struct Case {
        const char* what;
        QString CashForm::*box;
        QString typed;
        QString message;
    } cases[] = {
        {"a NUL in the name", &cash::CashForm::patName, QString("PE") + QChar(0) + "NA", "The name"},
        {"a tab in the name", &cash::CashForm::patName, "PE\tNA", "The name"},
        {"a noncharacter beyond U+FFFF in the name", &cash::CashForm::patName, QString::fromUcs4(U"PE\U0001FFFENA"),
         "The name"},
        {"a control character in the SC number", &cash::CashForm::scNumber, QString("SC") + QChar(1), "The SC number"},
        {"a line break in the GSIS number", &cash::CashForm::gsisNumber, "GS\n1", "The GSIS number"},
        {"a tab in the doctor's code", &cash::CashForm::doctorId, "D\t01", "The doctor's code"},
        {"CR LF after the doctor's code", &cash::CashForm::doctorId, "D01\r\n", "The doctor's code"},
        {"U+0001 in the doctor's code", &cash::CashForm::doctorId, QString("D0") + QChar(1), "The doctor's code"},
        {"U+0085 in the doctor's code", &cash::CashForm::doctorId, QString("D0") + QChar(0x85), "The doctor's code"},
    };
    entry.Form_Load();
    ASSERT_TRUE(line(1, "100101", "2"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        entry.form.*c.box = c.typed;
        prompts->shown.clear();
        EXPECT_FALSE(entry.Save(false));
        EXPECT_EQ(prompts->texts(),
                  QStringList{c.message + " holds a character that cannot be saved. Nothing was saved; please type it again."});
        EXPECT_TRUE(conn().query("SELECT 1 FROM BILLING.tbCashAssessment WHERE RefNum = 'CS000102'").isEmpty());
        EXPECT_TRUE(conn().query("SELECT 1 FROM BILLING.tbAssessmentNum WHERE AssessmentNum > 0").isEmpty());
        EXPECT_TRUE(shownNumbers.isEmpty());
        EXPECT_EQ(at(1, cash::kCode), "100101");
        entry.form.*c.box = QString();
    }
    entry.form.patName = "PENA";
    entry.form.doctorId = "D01";
    ASSERT_TRUE(entry.Save(false)) << prompts->texts().join(" | ").toStdString();
    EXPECT_EQ(conn().scalar("SELECT Name FROM BILLING.tbCashAssessment WHERE RefNum = 'CS000102'").toString(), "PENA");
    EXPECT_EQ(conn().scalar("SELECT DoctorID FROM BILLING.tbCashAssessment WHERE RefNum = 'CS000102'").toString(), "D01");

    // Characters beyond U+FFFF are a name's own (a skin tone, a CJK character of plane 2).
    for (const QString& name : {QString::fromUcs4(U"SANTOS \U0001F44D\U0001F3FF"), QString::fromUcs4(U"\u738B\U000203FF")}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(line(1, "100101", "2"));
        entry.form.patName = name;
        shownNumbers.clear();
        ASSERT_TRUE(entry.Save(false)) << prompts->texts().join(" | ").toStdString();
        ASSERT_EQ(shownNumbers.size(), 1);
        EXPECT_EQ(conn().scalar("SELECT Name FROM BILLING.tbCashAssessment WHERE RefNum = ?", {shownNumbers[0]}).toString(),
                  name);
    }
}

// The class panel's percent, typed with or without a "%" at its end: a percent from 0 to 100
// (two decimals at most) is applied and saved as typed; a "%" anywhere else, or any other text,
// gets the window's message when applied and at the save, which writes nothing.
TEST_F(AssessmentSave, TheClassPercentTakesAPercentSignOnlyAtItsEnd)
{
    mdlMain::isPharmaOptDiscountType = false;
    entry.Form_Load();
    entry.form.patName = "PENA";
    const auto choose = [this](const QString& percent) {
        entry.form.typeA = true;
        entry.form.classText = "CZ-CASH DISCOUNT";
        entry.form.percentText = percent;
    };
    const auto saved = [this] { return conn().scalar("SELECT COUNT(*) FROM BILLING.tbCashAssessment").toInt(); };
    ASSERT_TRUE(line(1, "100105", "2")); // 350.00 each
    const int before = saved();
    for (const QString& typed : QStringList{"5%5", "1%0%0", "%", "%10", "10%%", "10 %%", "101", "101%", "100113",
                                            "100.001%", "-5%", "1e1%", "ten%", "12,5"}) {
        SCOPED_TRACE(typed.toStdString());
        choose(typed);
        prompts->shown.clear();
        entry.cmdApplyA_Click();
        EXPECT_EQ(prompts->texts(), QStringList{"Invalid discount rate."});
        EXPECT_EQ(at(1, cash::kAmount), "700.00");
        prompts->shown.clear();
        EXPECT_FALSE(entry.Save(false));
        EXPECT_EQ(prompts->texts(), QStringList{"Invalid discount rate."});
        EXPECT_EQ(saved(), before);
        EXPECT_TRUE(shownNumbers.isEmpty());
        EXPECT_EQ(at(1, cash::kCode), "100105");
    }

    // 100 % is taken too; the line it leaves at 0.00 is then the save's own refusal.
    const struct {
        QString typed;
        double rate;
    } taken[] = {{"0", 0}, {"10", 10}, {"12.5", 12.5}, {"12.5%", 12.5}, {" 20 % ", 20}, {"100%", 100}, {"100", 100}};
    for (const auto& t : taken) {
        SCOPED_TRACE(t.typed.toStdString());
        if (at(1, cash::kCode).isEmpty())
            ASSERT_TRUE(line(1, "100105", "2"));
        entry.form.patName = "PENA";
        choose(t.typed);
        prompts->shown.clear();
        entry.cmdApplyA_Click();
        EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->texts().join(" | ").toStdString();
        const double discount = 700 * t.rate / 100;
        EXPECT_EQ(at(1, cash::kAmount), numbers::money(700 - discount));
        const int count = saved();
        if (t.rate == 100) {
            EXPECT_FALSE(entry.Save(false));
            EXPECT_EQ(prompts->texts(),
                      QStringList{"Please check the quantity or amount of the assessed items. Some entries have zero value!"});
            EXPECT_EQ(saved(), count);
            continue;
        }
        ASSERT_TRUE(entry.Save(false)) << prompts->texts().join(" | ").toStdString();
        ASSERT_EQ(saved(), count + 1);
        const db::Recordset row =
            conn().query("SELECT Discount, DiscountRate FROM BILLING.tbCashAssessment ORDER BY RefNum DESC LIMIT 1");
        EXPECT_DOUBLE_EQ(row.at(0, "Discount").toDouble(), discount);
        EXPECT_DOUBLE_EQ(row.at(0, "DiscountRate").toDouble(), t.rate);
    }
}

// With room pricing, 100101 is 6.00 in the private room of 26001203 (mark-up 20) and 5.00 in
// the ward of 26001201. A new find with lines on screen asks first; what is saved is always
// priced for the buyer it is saved under.
TEST_F(AssessmentSave, ANewFindWithLinesOnScreenAsksAndKeepsEachLineWithItsBuyer)
{
    mdlMain::isSocializePricing = true;
    const auto find = [this](const QString& id) {
        entry.idChanged(id);
        entry.cmdIdnum_Click();
    };
    const struct {
        const char* what;
        platform::BoxAnswer answer;
        QString buyer, hospNum;
        double amount;
    } cases[] = {
        {"Yes: the lines go and the ward patient is taken", platform::BoxAnswer::Yes, "26001201", "000451", 5},
        {"No: the private-room patient and its line stay", platform::BoxAnswer::No, "26001203", "000453", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        entry.Form_Load();
        entry.setInPatient(true);
        find("26001203");
        ASSERT_TRUE(line(1, "100101", "1"));
        ASSERT_EQ(at(1, cash::kAmount), "6.00");
        prompts->shown.clear();
        prompts->answer(c.answer);
        find("26001201");
        ASSERT_EQ(prompts->shown.size(), 1);
        EXPECT_EQ(prompts->last().text, "The lines entered will be cleared for the new patient. Continue?");
        EXPECT_EQ(prompts->last().buttons, platform::BoxButtons::YesNo);
        EXPECT_EQ(entry.form.idNumber, c.buyer);
        EXPECT_EQ(entry.form.hospNum, c.hospNum);
        EXPECT_FALSE(entry.form.patName.isEmpty());
        if (c.answer == platform::BoxAnswer::Yes) {
            EXPECT_EQ(at(1, cash::kCode), "");
            EXPECT_EQ(entry.form.total, "");
            ASSERT_TRUE(line(1, "100101", "1"));
        }
        ASSERT_TRUE(entry.Save(false)) << prompts->texts().join(" | ").toStdString();
        const db::Recordset saved =
            conn().query("SELECT IdNum, HospNum, Amount FROM BILLING.tbCashAssessment WHERE RefNum = ?", {shownNumbers.last()});
        ASSERT_EQ(saved.recordCount(), 1);
        EXPECT_EQ(saved.text("IdNum"), c.buyer);
        EXPECT_EQ(saved.text("HospNum"), c.hospNum);
        EXPECT_DOUBLE_EQ(saved.number("Amount"), c.amount);
    }

    // A walk-in after the private room pays no mark-up of the patient before.
    entry.setInPatient(true);
    find("26001203");
    entry.setInPatient(false);
    ASSERT_TRUE(line(1, "100101", "1"));
    EXPECT_EQ(at(1, cash::kAmount), "4.50");
}

// A failure of any kind while the lines are written (here the second line's) rolls back the
// number and the first line, and the entry stays for another try.
TEST_F(AssessmentSave, AnyFailureInsideTheSaveRollsItAllBack)
{
    const db::ProcBody assess = db::ProcedureRegistry::instance().find("Pharma_GlobalAssess")->body;
    for (const cash_test::Failure& f : cash_test::kEveryKindOfFailure) {
        SCOPED_TRACE(f.what);
        entry.Form_Load();
        ASSERT_TRUE(line(1, "100101", "2"));
        ASSERT_TRUE(line(2, "100102", "1"));
        int lines = 0;
        testsupport::ProcedureOverride failing("Pharma_GlobalAssess", [&](db::ProcCall& call) {
            if (++lines == 2)
                f.raise();
            return assess(call);
        });
        prompts->shown.clear();
        EXPECT_FALSE(entry.Save(true));
        EXPECT_EQ(lines, 2);
        ASSERT_EQ(prompts->shown.size(), 1);
        EXPECT_TRUE(prompts->last().text.endsWith(cash_test::kNothingSaved)) << prompts->last().text.toStdString();
        EXPECT_TRUE(conn().query("SELECT 1 FROM BILLING.tbCashAssessment WHERE RefNum = 'CS000102'").isEmpty());
        EXPECT_TRUE(conn().query("SELECT 1 FROM tbPharmaChargePrint WHERE RefNum = 'CS000102'").isEmpty());
        EXPECT_TRUE(conn().query("SELECT 1 FROM BILLING.tbAssessmentNum WHERE AssessmentNum > 0").isEmpty());
        EXPECT_EQ(at(2, cash::kCode), "100102");
        EXPECT_TRUE(shownNumbers.isEmpty());
        EXPECT_EQ(slipPrints(), 0);
    }
}

TEST_F(AssessmentSave, PrintMatrixOfTheSlip)
{
    const struct Case {
        bool switch16, switch28, clickedPrint;
        int copies;
        int shown, printed;
    } cases[] = {
        {false, false, false, 3, 0, 3}, {false, true, false, 2, 0, 2}, {true, false, false, 2, 1, 2},
        {true, false, true, 2, 1, 0},   {true, true, false, 2, 1, 3},  {true, true, true, 2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("16 %1, 28 %2, printed from the window %3, copies %4")
                         .arg(c.switch16).arg(c.switch28).arg(c.clickedPrint).arg(c.copies).toStdString());
        setSwitch("tbPharmaSwitch", "16", c.switch16);
        setSwitch("tbPharmaSwitch", "28", c.switch28);
        platform::SaveSetting("Dalvo Module", "Settings", "ChargeSlipCopies", QString::number(c.copies));
        int shown = 0;
        QStringList names;
        platform::setModalHandler("frmView", [&](QDialog& d) {
            ++shown;
            auto& view = static_cast<frmView&>(d);
            view.clickedPrint = c.clickedPrint;
            return 1;
        });
        reportengine::clearPrintJobs();
        entry.Form_Load();
        entry.form.patName = "DELA CRUZ, JUAN";
        ASSERT_TRUE(line(1, "100101", "2"));
        ASSERT_TRUE(entry.Save(true));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(slipPrints(), c.printed) << prompts->texts().join(" | ").toStdString();
        EXPECT_EQ(entry.form.patName, "CASH");
    }
}

TEST_F(AssessmentSave, TheCashRoadFromWalkInToTheUnpaidListAndTheSlip)
{
    using namespace mdlMain;
    isPharmaOptDiscountType = true;
    VATExemptSwitch = true;
    CurrentUserID = "1001";
    CurrentUserName = "SANTOS, MARIA";
    entry.Form_Load();
    entry.form.patName = "REYES, ANA";
    ASSERT_TRUE(line(1, "100101", "10"));
    ASSERT_TRUE(line(2, "100104", "2"));
    ASSERT_TRUE(line(3, "100102", "1"));
    entry.form.option = DiscountOption::SeniorCitizen;
    entry.optSeniorCitizen_Click();
    const QString total = entry.form.total;
    ASSERT_TRUE(entry.Save(true));
    const QString number = shownNumbers.value(0);
    EXPECT_EQ(number, "CS000102");

    // The cashier's list of unpaid assessments shows the three items under the new number.
    db::Recordset unpaid = PatientComponent->LoadDalvoAssessment(1);
    int lines = 0;
    double sum = 0;
    for (; !unpaid.eof(); unpaid.moveNext())
        if (unpaid.text("Assessment #") == number) {
            ++lines;
            EXPECT_EQ(unpaid.text("Patient"), "REYES, ANA");
            sum += ValD(unpaid.text("Amount").remove(','));
        }
    EXPECT_EQ(lines, 3);
    // Under switch 106 the cashier collects from the gross and takes VAT out there.
    EXPECT_DOUBLE_EQ(sum, 10 * 4.5 + 2 * 34 + 50);
    EXPECT_DOUBLE_EQ(ValD(total), 116.42);

    // The slip printed once, listing the three lines under the number.
    ASSERT_EQ(slipPrints(), 1);
    auto slip = reportengine::Report::open(GetReportPath("AssessSlip.rpt"));
    for (auto& f : slip->parameterFields())
        if (f.name() == "@REFNUM")
            f.setCurrentValue(number);
    mdlMain::repointReportTables(*slip, "INVENTORY");
    QStringList pages;
    for (const auto& page : slip->render().pages)
        pages << page.plainText();
    const QString text = pages.join("\n");
    EXPECT_TRUE(text.contains("100101 - GAUZE PAD")) << text.toStdString();
    EXPECT_TRUE(text.contains("100104 - SURGICAL GLOVES"));
}

// The List of Released Assessments lists an unpaid line at what its buyer is to pay, after the
// discount and the VAT exemption its slip took off, so that "Total Unpaid" is the sum of the
// unpaid slips' totals due; the paid lines and their totals stay as they were.
TEST_F(AssessmentSave, TheReleasedAssessmentsListAnUnpaidLineAtItsSlipsFigure)
{
    using namespace mdlMain;
    const QString from = clock.date().addDays(-10).toString("MM/dd/yyyy");
    const QString today = clock.date().toString("MM/dd/yyyy");
    const auto totals = [&] {
        frmView& view = frmView::defaultInstance();
        view.WhatReport = 23;
        view.ReportDate = from;
        view.EndDate = today;
        EXPECT_TRUE(view.Form_Load());
        QMap<QString, QString> byState;
        static const QRegularExpression total(R"(^Total  (\w+)  ([\d,]+\.\d\d)$)");
        for (const auto& page : view.shownReport()->render().pages)
            for (const QString& line : page.plainText().split('\n'))
                if (const auto m = total.match(line.trimmed()); m.hasMatch())
                    byState[m.captured(1)] = m.captured(2);
        view.Form_Unload();
        return byState;
    };
    const auto listed = [&](const QString& number) {
        QStringList amounts;
        for (db::Recordset rs = db::openProcedure(conn(), "sp_Dalvo_RptAssessmentsByStatus", {from, today, "CS"}); !rs.eof();
             rs.moveNext())
            if (rs.text("RefNum") == number)
                amounts << numbers::money(rs.number("Amount"));
        return amounts;
    };
    const QMap<QString, QString> before = totals();

    // A 10 % cash discount: 700.00 + 100.00 assessed, 720.00 due.
    isPharmaOptDiscountType = false;
    entry.Form_Load();
    entry.form.patName = "PENA, LITO";
    ASSERT_TRUE(line(1, "100105", "2"));
    ASSERT_TRUE(line(2, "100102", "2"));
    entry.form.typeA = true;
    entry.form.classText = "CZ-CASH DISCOUNT";
    entry.form.percentText = "10";
    entry.cmdApplyA_Click();
    const QString cashDue = entry.form.total;
    ASSERT_TRUE(entry.Save(false)) << prompts->texts().join(" | ").toStdString();

    // A senior's VAT exemption and discount.
    isPharmaOptDiscountType = true;
    VATExemptSwitch = true;
    SeniorCitizenRate = 20;
    entry.Form_Load();
    entry.form.patName = "REYES, ANA";
    ASSERT_TRUE(line(1, "100102", "2"));
    entry.form.option = DiscountOption::SeniorCitizen;
    entry.optSeniorCitizen_Click();
    const QString seniorDue = entry.form.total;
    ASSERT_TRUE(entry.Save(false)) << prompts->texts().join(" | ").toStdString();
    ASSERT_EQ(shownNumbers, (QStringList{"CS000102", "CS000103"}));

    EXPECT_EQ(listed("CS000102"), (QStringList{"630.00", "90.00"}));
    EXPECT_EQ(listed("CS000103"), QStringList{"71.43"});
    // The document's verification lists the same figures.
    QStringList verified;
    for (db::Recordset rs = db::openProcedure(conn(), "sp_Vesk_Verification", {"CS000102"}); !rs.eof(); rs.moveNext())
        verified << numbers::money(rs.number("Amount"));
    EXPECT_EQ(verified, (QStringList{"630.00", "90.00"}));
    const auto value = [](const QString& money) { return ValD(QString(money).remove(',')); };
    const QMap<QString, QString> after = totals();
    EXPECT_EQ(after["Unpaid"], numbers::format(value(before["Unpaid"]) + value(cashDue) + value(seniorDue), "#,##0.00"))
        << cashDue.toStdString() << " " << seniorDue.toStdString();
    for (const char* state : {"Paid", "Released", "Revoked"})
        EXPECT_EQ(after[state], before[state]) << state;
}

// A senior's or PWD's line takes 20 % whatever the Percent box or the hospital's senior rate
// shows, and keeps the 20 it took as its rate, on the line and on its print row.
TEST_F(AssessmentSave, ASeniorsOrPWDsLineKeepsTheTwentyPercentItTook)
{
    using namespace mdlMain;
    CurrentUserID = "1001";
    const struct {
        const char* why;
        std::function<void()> choose;
    } cases[] = {
        {"a senior's class, 15 typed", [&] { classDiscountedBuyer("REYES, ANA", "CF-SENIOR CITIZENS DISCOUNT", "15"); }},
        {"a PWD's class, 50 typed", [&] { classDiscountedBuyer("REYES, ANA", "PW-PWD DISCOUNT", "50"); }},
        {"the Senior Citizen option at a hospital rate of 5",
         [&] {
             isPharmaOptDiscountType = true;
             SeniorCitizenRate = 5;
             entry.Form_Load();
             entry.form.patName = "REYES, ANA";
             ASSERT_TRUE(line(1, "100101", "10"));
             entry.form.option = DiscountOption::SeniorCitizen;
             entry.optSeniorCitizen_Click();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        entry.Form_Load();
        c.choose();
        ASSERT_TRUE(entry.Save(false)) << prompts->texts().join(" | ").toStdString();
        ASSERT_FALSE(shownNumbers.isEmpty());
        const db::Recordset saved = conn().query(
            "SELECT Amount, Discount, DiscountRate FROM BILLING.tbCashAssessment WHERE RefNum = ?", {shownNumbers.last()});
        ASSERT_EQ(saved.recordCount(), 1);
        EXPECT_DOUBLE_EQ(saved.number("Discount"), saved.number("Amount") * 0.2);
        EXPECT_DOUBLE_EQ(saved.number("DiscountRate"), 20);
        EXPECT_DOUBLE_EQ(conn().scalar("SELECT DiscountPercentage FROM tbPharmaChargePrint WHERE RefNum = ?",
                                       {shownNumbers.last()}).toDouble(),
                         20);
    }
}

// The discount a slip names is the one its lines took: the class and its percent for a class
// discount, "None" for a buyer given none, and a reprint names the same.
TEST_F(AssessmentSave, AClassDiscountIsNamedOnItsSlipAndItsReprintAndLeftWithItsBuyer)
{
    using namespace mdlMain;
    CurrentUserID = "1001";
    CurrentUserName = "SANTOS, MARIA";
    const auto discountLine = [](const QString& slip) {
        static const QRegularExpression named(R"(Discount:\s+(.*?)\s*$)");
        for (const QString& l : slip.split('\n'))
            if (const auto m = named.match(l); m.hasMatch())
                return m.captured(1);
        return QString("no discount line in:\n" + slip);
    };
    entry.Form_Load();
    classDiscountedBuyer("PENA, LITO", "CZ-CASH DISCOUNT");
    ASSERT_EQ(entry.form.total, "40.50");
    ASSERT_TRUE(entry.Save(true)) << prompts->texts().join(" | ").toStdString();
    ASSERT_EQ(reportengine::printJobs().size(), 1);
    const QString original = reportengine::printJobs().last().text;
    EXPECT_EQ(discountLine(original), "CZ-CASH DISCOUNT 10%");

    // The next buyer, the same item, nothing touched in the discounts: full price, and a slip
    // that says so.
    EXPECT_FALSE(entry.form.typeA);
    entry.form.patName = "CRUZ, MARIO";
    ASSERT_TRUE(line(1, "100101", "10"));
    EXPECT_EQ(entry.form.total, "45.00");
    ASSERT_TRUE(entry.Save(true)) << prompts->texts().join(" | ").toStdString();
    ASSERT_EQ(shownNumbers, (QStringList{"CS000102", "CS000103"}));
    ASSERT_EQ(reportengine::printJobs().size(), 2);
    EXPECT_EQ(discountLine(reportengine::printJobs().last().text), "None");
    const db::Recordset second =
        conn().query("SELECT Amount, Discount, NetAmount FROM BILLING.tbCashAssessment WHERE RefNum = 'CS000103'");
    ASSERT_EQ(second.recordCount(), 1);
    EXPECT_DOUBLE_EQ(second.number("Amount"), 45);
    EXPECT_DOUBLE_EQ(second.number("Discount"), 0);
    EXPECT_DOUBLE_EQ(second.number("NetAmount"), 45);

    // A senior's class takes its share off whatever percent the panel shows, and the slip says
    // so in full.
    classDiscountedBuyer("REYES, ANA", "CF-SENIOR CITIZENS DISCOUNT", "5");
    ASSERT_TRUE(entry.Save(true)) << prompts->texts().join(" | ").toStdString();
    ASSERT_EQ(reportengine::printJobs().size(), 3);
    EXPECT_EQ(discountLine(reportengine::printJobs().last().text), "CF-SENIOR CITIZENS DISCOUNT 20%");

    // Reprinted by another clerk, the first slip reads as it was given.
    CurrentUserName = "REYES, ANTONIO";
    const QString printUser = cashqueue::RewriteAssessmentPrintRows("CS000102", QString());
    cashqueue::ReprintPrintAssessSlip("PENA, LITO", printUser, "CS000102");
    ASSERT_EQ(reportengine::printJobs().size(), 4);
    EXPECT_EQ(reportengine::printJobs().last().text.toStdString(), original.toStdString());
}

// A class discount is the clerk's choice for one buyer: a save, Clear All and a change of the
// buyer's category leave the next buyer the panel as the window opened it, and the same item at
// its full price, saved so.
TEST_F(AssessmentSave, EachBuyerStartsWithoutTheLastBuyersClassDiscount)
{
    const struct Path {
        const char* what;
        std::function<void(CashEntry&)> run;
    } paths[] = {
        {"a save", [](CashEntry& e) { EXPECT_TRUE(e.Save(false)); }},
        {"Clear All", [](CashEntry& e) { e.ClearAll(true); }},
        {"In-Patient ticked and unticked", [](CashEntry& e) { e.setInPatient(true); e.setInPatient(false); }},
        {"Out-Patient ticked and unticked", [](CashEntry& e) { e.setOutPatient(true); e.setOutPatient(false); }},
        {"the in-patient price box ticked and unticked", [](CashEntry& e) { e.setDialysis(true); e.setDialysis(false); }},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(p.what);
        entry.Form_Load();
        const cash::CashForm opened = entry.form;
        classDiscountedBuyer("PENA, LITO", "CZ-CASH DISCOUNT");
        ASSERT_EQ(entry.form.total, "40.50");

        p.run(entry);
        const cash::CashForm& f = entry.form;
        EXPECT_FALSE(f.typeA);
        EXPECT_FALSE(f.typeAPanelEnabled);
        EXPECT_EQ(f.classText, "");
        EXPECT_EQ(f.percentText, opened.percentText);
        EXPECT_EQ(f.percentText, "5.00");

        entry.form.patName = "CRUZ, MARIO";
        ASSERT_TRUE(line(1, "100101", "10"));
        EXPECT_EQ(at(1, cash::kAmount), "45.00");
        EXPECT_EQ(entry.form.total, "45.00");
        EXPECT_EQ(entry.form.discount, "0.00");
        shownNumbers.clear();
        ASSERT_TRUE(entry.Save(false)) << prompts->texts().join(" | ").toStdString();
        ASSERT_EQ(shownNumbers.size(), 1);
        const db::Recordset saved = conn().query(
            "SELECT Amount, Discount, NetAmount, DiscountName, SlipDiscount FROM BILLING.tbCashAssessment WHERE RefNum = ?",
            {shownNumbers[0]});
        ASSERT_EQ(saved.recordCount(), 1);
        EXPECT_DOUBLE_EQ(saved.number("Amount"), 45);
        EXPECT_DOUBLE_EQ(saved.number("Discount"), 0);
        EXPECT_DOUBLE_EQ(saved.number("NetAmount"), 45);
        EXPECT_EQ(saved.text("DiscountName"), "");
        EXPECT_EQ(saved.text("SlipDiscount"), "None");
    }
}

} // namespace
