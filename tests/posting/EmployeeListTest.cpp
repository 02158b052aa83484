// The employee list: the search (bound, an apostrophe included), the registration of an
// employee as an out-patient visit under an advances account, the refusals, the list handing
// back only a registration made in its own showing, and the keys between the box and the list.
#include "DemoHospital.h"
#include "Driving.h"
#include "platform/ModalDisplay.h"
#include "posting/frmEmployeeList.h"
#include "shared/clsEmployeeReg.h"
#include "support/DeskFixture.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using platform::BoxIcon;

namespace {

// Tests that drive the real employee list as a clerk would, by clicks and keys, and then check
// what it left behind. Each test opens the list through show(), which runs the test's callback
// while the dialog is up. The outcome is read once it has closed: the visit id in the shared
// EmployeeReg, the rows of PATIENT_DATA.tbOutPatient and the message boxes recorded in prompts.
// Widgets can be examined only inside the callback, because the dialog is a local of show().
class EmployeeList : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        demohospital::fill(conn(), {});
        prompts->allowUnscriptedOk();
        // Two staff on the employees' advances account, one patient of a shipping line.
        exec("INSERT INTO PATIENT_DATA.tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, AccountNum) VALUES "
             "('000901', 'O''NEIL', 'GRACE', 'LIM', 'F', 'E001'), ('000902', 'ONG', 'PETER', 'SY', 'M', 'E001'), "
             "('000903', 'OCHOA', 'RAMON', 'DIAZ', 'M', 'C100')");
        // Must not be empty: an empty OPD_ID after a showing then proves that the list cleared the
        // old id, not that none was ever set.
        EmployeeReg().setOPD_ID("77B"); // a registration of an earlier showing
    }
    // Shows the list with the search text; `act` plays the clerk's part while it is open.
    void show(const QString& search, std::function<void(frmEmployeeList&)> act)
    {
        frmEmployeeList list;
        list.Search = search;
        // The handler holds `act` by reference, so it is good only until show() returns; each call
        // installs its own.
        platform::setModalHandler("frmEmployeeList", [&](QDialog& d) {
            auto& l = static_cast<frmEmployeeList&>(d);
            EXPECT_TRUE(drive::showActive(d));
            act(l);
            // Hands back the result the dialog's own buttons or keys gave it, so the test never
            // decides how the list closed.
            return d.result();
        });
        list.Show();
    }
    // Joins columns 0, 1 and 4 of each row, giving for example "000901 O'NEIL E001", in the order
    // listed.
    static QStringList shown(frmEmployeeList& l)
    {
        QStringList rows;
        for (int r = 0; r < l.flexMSHList->model()->rowCount(); ++r)
            rows << l.flexMSHList->model()->index(r, 0).data().toString() + " " +
                        l.flexMSHList->model()->index(r, 1).data().toString() + " " +
                        l.flexMSHList->model()->index(r, 4).data().toString();
        return rows;
    }
    // One "IDNum AccountNum" text per out-patient visit. Comparing with a one-element list
    // therefore also catches a second visit made by mistake.
    QStringList visitsOf(const QString& hospitalNumber)
    {
        QStringList ids;
        const db::Recordset rs = conn().query(
            "SELECT IDNum, AccountNum FROM PATIENT_DATA.tbOutPatient WHERE HospNum = ? ORDER BY IDNum", {hospitalNumber});
        for (int r = 0; r < rs.recordCount(); ++r)
            ids << rs.at(r, "IDNum").toString() + " " + rs.at(r, "AccountNum").toString();
        return ids;
    }
};

TEST_F(EmployeeList, SearchesAsTypedAnApostropheIncluded)
{
    show("O'", [&](frmEmployeeList& l) {
        EXPECT_EQ(l.windowTitle(), "Employee List");
        EXPECT_EQ(l.txtSearch->text(), "O'");
        EXPECT_EQ(shown(l), QStringList{"000901 O'NEIL E001"});
        // Typing upper-cases and reloads at each character; a text that finds nobody lists
        // nobody, so no employee of the text before is left to register.
        l.txtSearch->clear();
        // The typed keys are meant for the search box, so it takes the focus first.
        l.txtSearch->setFocus();
        drive::type("on");
        EXPECT_EQ(l.txtSearch->text(), "ON");
        EXPECT_EQ(shown(l), QStringList{"000902 ONG E001"});
        drive::type("x");
        EXPECT_EQ(shown(l), QStringList{});
        drive::key(Qt::Key_Backspace);
        EXPECT_EQ(shown(l), QStringList{"000902 ONG E001"});
        l.cmdCancel->click();
    });
    EXPECT_EQ(EmployeeReg().OPD_ID(), "");
}

TEST_F(EmployeeList, RegistersAnEmployeeUnderTheAdvancesAccountOnly)
{
    // `row` is the row made current before `press`, or -1 to leave the list alone. An empty
    // `messages` means no box may appear, and an empty `hospitalNumber` means there is nobody
    // whose visits could be looked up.
    const struct Case {
        const char* what;
        QString search;
        int row;
        std::function<void(frmEmployeeList&)> press;
        QStringList messages;
        QString hospitalNumber;
        bool registered;
    } cases[] = {
        {"Register", "O'NEIL", 0, [](frmEmployeeList& l) { l.cmdRegister->click(); }, {}, "000901", true},
        {"Enter in the list", "ONG", 0,
         [](frmEmployeeList& l) {
             l.flexMSHList->setFocus();
             drive::key(Qt::Key_Return);
         },
         {}, "000902", true},
        {"double-click", "O", 1,
         [](frmEmployeeList& l) {
             // Row 1 of the search "O" is expected to be OCHOA, whose account C100 is refused.
             // Item views take mouse events on their viewport, and visualRect() gives viewport
             // coordinates.
             const QRect cell = l.flexMSHList->visualRect(l.flexMSHList->model()->index(1, 0));
             QTest::mouseClick(l.flexMSHList->viewport(), Qt::LeftButton, {}, cell.center());
             QTest::mouseDClick(l.flexMSHList->viewport(), Qt::LeftButton, {}, cell.center());
             QTest::mouseRelease(l.flexMSHList->viewport(), Qt::LeftButton, {}, cell.center());
         },
         {"Account Not Valid, Employee doesnt have Advances Account"}, "000903", false},
        {"nobody found", "ZZZ", -1, [](frmEmployeeList& l) { l.cmdRegister->click(); },
         {"Account Not Valid, Employee doesnt have Advances Account"}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompts->shown.clear();
        // Noted inside the callback, since the dialog is gone when show() returns. A refusal is
        // expected to close the list just as a registration does.
        bool closed = false;
        show(c.search, [&](frmEmployeeList& l) {
            if (c.row >= 0)
                l.flexMSHList->setCurrentIndex(l.flexMSHList->model()->index(c.row, 0));
            c.press(l);
            closed = !l.isVisible();
        });
        EXPECT_TRUE(closed);
        EXPECT_EQ(prompts->texts(), c.messages);
        if (!c.messages.isEmpty()) {
            EXPECT_EQ(prompts->last().title, "MESSAGE");
            EXPECT_EQ(prompts->last().icon, BoxIcon::Information);
        }
        const QString visit = EmployeeReg().OPD_ID();
        if (c.registered) {
            EXPECT_TRUE(visit.endsWith('B')) << visit.toStdString();
            // The id handed back must be that of the employee's only visit. Each registering case
            // uses a different employee, so no earlier case's visit is counted.
            EXPECT_EQ(visitsOf(c.hospitalNumber), QStringList{visit + " E001"});
        } else {
            EXPECT_EQ(visit, "");
            if (!c.hospitalNumber.isEmpty())
                EXPECT_TRUE(visitsOf(c.hospitalNumber).isEmpty());
        }
    }
}

TEST_F(EmployeeList, OkExitAndEscCloseWithoutARegistration)
{
    for (const char* how : {"OK", "Exit", "Esc"}) {
        SCOPED_TRACE(how);
        // Set again for each way of closing: the round before has already emptied it, and the
        // check below would then pass without the list clearing anything.
        EmployeeReg().setOPD_ID("77B");
        show("O'NEIL", [&](frmEmployeeList& l) {
            if (QString(how) == "Esc") {
                l.txtSearch->setFocus();
                drive::key(Qt::Key_Escape);
            } else {
                (QString(how) == "OK" ? l.cmdOK : l.cmdCancel)->click();
            }
            EXPECT_FALSE(l.isVisible());
        });
        EXPECT_EQ(EmployeeReg().OPD_ID(), "");
        EXPECT_TRUE(visitsOf("000901").isEmpty());
    }
}

TEST_F(EmployeeList, DownEntersTheListAndUpReturnsFromItsFirstRow)
{
    show("O", [&](frmEmployeeList& l) {
        l.txtSearch->setFocus();
        drive::key(Qt::Key_Down);
        EXPECT_EQ(drive::focus(), l.flexMSHList);
        EXPECT_EQ(l.flexMSHList->currentIndex().row(), 0);
        drive::key(Qt::Key_Up); // arrived from the box: one press returns
        EXPECT_EQ(drive::focus(), l.txtSearch);

        // The first Down enters at row 0 and the second moves to row 1. Coming back up to row 0
        // does not leave the list, and neither does the next press; only the one after returns to
        // the box. Page Up follows the same rule as Up.
        drive::key(Qt::Key_Down);
        drive::key(Qt::Key_Down);
        EXPECT_EQ(l.flexMSHList->currentIndex().row(), 1);
        drive::key(Qt::Key_Up);
        EXPECT_EQ(l.flexMSHList->currentIndex().row(), 0);
        drive::key(Qt::Key_PageUp); // arrived from below: the first press arms
        EXPECT_EQ(drive::focus(), l.flexMSHList);
        drive::key(Qt::Key_PageUp);
        EXPECT_EQ(drive::focus(), l.txtSearch);
        l.cmdCancel->click();
    });
}

} // namespace
