// The employee's supplies' logic over the demo hospital: each path of the employee choice and
// what it leaves in the header, the account checked against the employee at each choice and at
// the save, and the account picker's kind per client.
#include "EmployeeFixture.h"
#include "Driving.h"
#include <QPushButton>
#include <QTableView>

using platform::BoxIcon;

namespace {
using namespace posting_test;

// The registered visits of a hospital number.
QStringList visitsOf(db::Connection& c, const QString& hospitalNumber)
{
    QStringList ids;
    // Ordered by number, so value(0) in the test below is the lowest visit; a patient without
    // visits gives an empty list.
    const db::Recordset rs =
        c.query("SELECT IDNum FROM PATIENT_DATA.tbOutPatient WHERE HospNum = ? ORDER BY IDNum", {hospitalNumber});
    for (int r = 0; r < rs.recordCount(); ++r)
        ids << rs.at(r, "IDNum").toString();
    return ids;
}

// Every way to the employee, each from JOSE MERCADO's visit 455B chosen before.
TEST_F(EmployeePosting, EmployeeChoicePathsAndTheHeaderTheyLeave)
{
    const struct Case {
        const char* what;
        QString box;
        std::optional<QString> picked;   // none: the previous-visit picker must not show
        std::optional<bool> registers;   // none: the employee list must not show; else Register or Exit
        Employee outcome;
        QString visit, name, hospitalNumber, sex;
        bool newVisit;
    } cases[] = {
        {"a visit the component finds", "454b", std::nullopt, std::nullopt, Employee::Registered, "454B",
         " NAVARRO, ELENA BAUTISTA", " 000454", " F", false},
        {"a visit chosen in the picker", "NAV", "454B", std::nullopt, Employee::Registered, "454B",
         " NAVARRO, ELENA BAUTISTA", " 000454", " F", false},
        {"a master patient chosen in the picker", "VILL", "000452", std::nullopt, Employee::Master, "NEW",
         " VILLANUEVA, CORAZON MENDOZA", " 000452", " F", true},
        {"registered in the employee list", "VILL", "", true, Employee::Registered, "<registered>",
         " VILLANUEVA, CORAZON MENDOZA", " 000452", " F", false},
        {"employee list closed without a registration", "VILL", "", false, Employee::Nothing, "455B",
         " MERCADO, JOSE RAMOS", " 000455", " M", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the visits an earlier case registered for 000452, since each case counts them at
        // its end: the fourth leaves one and the fifth expects none.
        exec("DELETE FROM PATIENT_DATA.tbOutPatient WHERE HospNum = '000452'");
        // Puts 455B in the header before each case; the last one depends on it, as closing the
        // employee list must leave that choice untouched.
        ASSERT_EQ(entry.chooseEmployee("455B"), Employee::Registered);
        EmployeeReg().setOPD_ID("77B"); // an earlier showing's registration is never handed back
        int pickerShown = 0, listShown = 0;
        platform::setModalHandler(kVisitPicker, [&](QDialog& d) {
            ++pickerShown;
            auto& picker = static_cast<components::PickList&>(d);
            EXPECT_EQ(picker.txtSearch->text(), c.box);
            // An empty choice stands for closing the picker and returns 0, a chosen one returns 1.
            // So a case's "" expects the picker to show and be closed, while nullopt expects it
            // not to show at all.
            picker.Chosen = c.picked.value_or(QString());
            return picker.Chosen.isEmpty() ? 0 : 1;
        });
        // The employee list comes up once the picker is closed without a choice, and is given the
        // same search text.
        platform::setModalHandler("frmEmployeeList", [&](QDialog& d) {
            ++listShown;
            auto& list = static_cast<frmEmployeeList&>(d);
            EXPECT_EQ(list.txtSearch->text(), c.box);
            if (c.registers.value_or(false))
                list.cmdRegister->click();
            else
                list.cmdCancel->click();
            return d.result();
        });
        EXPECT_EQ(entry.chooseEmployee(c.box), c.outcome);
        EXPECT_EQ(pickerShown, c.picked ? 1 : 0);
        EXPECT_EQ(listShown, c.registers ? 1 : 0);
        // The number of a visit registered in the list is not known beforehand, so it is read back
        // from the table; "(none)" makes the comparison fail if nothing was registered.
        const QString visit =
            c.visit == "<registered>" ? visitsOf(conn(), "000452").value(0, "(none)") : c.visit;
        EXPECT_EQ(entry.header.visit, visit);
        EXPECT_EQ(entry.header.name, c.name);
        EXPECT_EQ(entry.header.hospitalNumber, c.hospitalNumber);
        EXPECT_EQ(entry.header.sex, c.sex);
        // A master patient taken without a visit stands as NEW and pending; the count below shows
        // that the choice itself writes no visit for them.
        EXPECT_EQ(entry.NewVisitPending(), c.newVisit);
        EXPECT_EQ(entry.employee()->visitId, visit);
        // The registration made in the list is the visit's; no other is made.
        EXPECT_EQ(visitsOf(conn(), "000452").size(), c.registers.value_or(false) ? 1 : 0);
        EXPECT_EQ(prompts->texts(), QStringList());
        EXPECT_EQ(entry.chargedAccount(), "");
    }
}

// The account charged: the employee's own, checked at the choice; a retyped box, another
// employee or a record that moved since refuses the save.
TEST_F(EmployeePosting, AccountCheckedAgainstTheEmployee)
{
    const struct Case {
        const char* what;
        QString employee;
        QString box;
        std::optional<QString> picked;
        Account outcome;
        QStringList messages;
        QString accountName, dateEmployed, charged;
    } cases[] = {
        {"the employee's account typed", "454B", "E001", std::nullopt, Account::Chosen, {}, " HOSPITAL EMPLOYEES",
         " 06/03/2019", "E001"},
        {"typed in lower case with blanks", "454B", " e001 ", std::nullopt, Account::Chosen, {}, " HOSPITAL EMPLOYEES",
         " 06/03/2019", "E001"},
        {"chosen in the picker", "454B", "HOSP", "E001", Account::Chosen, {}, " HOSPITAL EMPLOYEES", " 06/03/2019",
         "E001"},
        {"another company's account", "454B", "C100", std::nullopt, Account::NotTheEmployees,
         {"The account is not the employee's account."}, "", "", ""},
        {"picker closed", "454B", "ZZZ", "", Account::Cancelled, {"Please select the employee's Account Number."}, "",
         "", ""},
        {"a master patient's own account", "000452", "E001", std::nullopt, Account::Chosen, {}, " HOSPITAL EMPLOYEES",
         " 06/03/2019", "E001"},
        {"the employee of the shipping line's account", "455B", "C100", std::nullopt, Account::Chosen, {},
         " EASTPORT SHIPPING LINES", " ", "C100"},
        {"the employees' account for the shipping line's patient", "455B", "E001", std::nullopt,
         Account::NotTheEmployees, {"The account is not the employee's account."}, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pickerChooses(kVisitPicker, c.employee);
        ASSERT_NE(entry.chooseEmployee(c.employee), Employee::Nothing);
        QStringList searches;
        pickerChooses(kCompanyPicker, c.picked.value_or(QString()), &searches);
        // Clears what the employee's choice may have shown, so that the messages compared are the
        // account's alone.
        prompts->shown.clear();
        EXPECT_EQ(entry.chooseAccount(c.box), c.outcome);
        // The picker is asked once, with the text as typed, or not at all. E001, " e001 " and C100
        // are found without it, even where the account is then refused.
        EXPECT_EQ(searches, c.picked ? QStringList{c.box} : QStringList());
        EXPECT_EQ(prompts->texts(), c.messages);
        EXPECT_EQ(entry.header.accountName, c.accountName);
        // An accepted account's texts start with a blank and a refused one's are empty, so the " "
        // for C100 is an accepted account with no date to show.
        EXPECT_EQ(entry.header.dateEmployed, c.dateEmployed);
        EXPECT_EQ(entry.chargedAccount(), c.charged);
        if (c.outcome == Account::Cancelled) {
            EXPECT_EQ(prompts->last().icon, BoxIcon::Critical);
            EXPECT_EQ(prompts->last().title, "MESSAGE");
        }
        // The save charges only the account that passed, as the box shows it.
        prompts->shown.clear();
        // The save agrees exactly when an account is charged: with 454B chosen, E001 passes, while
        // C100 was refused at the choice and is refused again here.
        EXPECT_EQ(entry.accountForSave(entry.header.accountCode), !c.charged.isEmpty());
    }
}

TEST_F(EmployeePosting, SaveRefusesAnAccountNotCheckedForThisEmployee)
{
    // kProvide is for a box whose text no longer has a checked account behind it, kNotTheirs for a
    // checked account that the employee's record has since stopped matching.
    const QString kProvide = "Please provide employee's Account Number.";
    const QString kNotTheirs = "The account is not the employee's account.";
    const struct Case {
        const char* what;
        // Empty in the first case, where the box alone differs, hence the test before the call. It
        // returns void because ASSERT_EQ can be used only in a function that does.
        std::function<void()> after; // what happens after E001 was chosen for 454B
        QString box;
        QString message;
    } cases[] = {
        {"the box retyped to another account", {}, "C100", kProvide},
        {"the box retyped to the same text", [&] { entry.accountRetyped(); }, "E001", kProvide},
        {"another employee chosen since", [&] { ASSERT_EQ(entry.chooseEmployee("455B"), Employee::Registered); },
         "E001", kProvide},
        {"the employee's record moved to another account",
         [&] { exec("UPDATE PATIENT_DATA.tbMaster SET AccountNum = 'C100' WHERE HospNum = '000454'"); }, "E001",
         kNotTheirs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the account back, since the last case moves it to C100 in the table and the save
        // compares against the record as it then stands.
        exec("UPDATE PATIENT_DATA.tbMaster SET AccountNum = 'E001' WHERE HospNum = '000454'");
        ASSERT_EQ(entry.chooseEmployee("454B"), Employee::Registered);
        ASSERT_EQ(entry.chooseAccount("E001"), Account::Chosen);
        if (c.after)
            c.after();
        prompts->shown.clear();
        EXPECT_FALSE(entry.accountForSave(c.box));
        EXPECT_EQ(prompts->texts(), QStringList{c.message});
        // A refusal also drops the account that had passed: in the first case E001 was chosen, yet
        // nothing is charged once C100 is refused.
        EXPECT_EQ(entry.chargedAccount(), "");
    }
    // Nothing chosen at all.
    ASSERT_EQ(entry.chooseEmployee("454B"), Employee::Registered);
    // Choosing the employee again leaves no account checked, so an empty box is refused as well.
    prompts->shown.clear();
    EXPECT_FALSE(entry.accountForSave(""));
    EXPECT_EQ(prompts->last().title, "Message");
    EXPECT_EQ(prompts->last().icon, BoxIcon::Critical);
}

// The account picker is asked for the employees' accounts, "EH" for SOLK.
TEST_F(EmployeePosting, AccountPickerKindPerClient)
{
    // Takes the company list's place: it notes the kind asked for and returns an empty string,
    // which chooseAccount reports as Cancelled.
    struct Recording : Brevane::clsCompanyList {
        QStringList kinds;
        QString ShowList(const QString&, const QString& kind) override
        {
            kinds << kind;
            return QString();
        }
    };
    auto picker = std::make_shared<Recording>();
    mdlMain::CompanyListComponent = picker;
    ASSERT_EQ(entry.chooseEmployee("454B"), Employee::Registered);
    // The client changes between two choices for the same employee, so the kind has to be worked
    // out at each choice and not kept: Y for the first, EH for the second.
    for (const char* client : {"DEMO", "SOLK"}) {
        CashInfo().setClientName(client);
        EXPECT_EQ(entry.chooseAccount(""), Account::Cancelled);
    }
    EXPECT_EQ(picker->kinds, (QStringList{"Y", "EH"}));
}

} // namespace
