// The discharge-notice list, the clearance form, the package window and the reports over
// their tables, on the demo hospital.
#include "DemoHospital.h"
#include "db/Procedures.h"
#include "mainwindow/DischargeNotices.h"
#include "mainwindow/frmClearPatient.h"
#include "mainwindow/frmDischargeNotice.h"
#include "mainwindow/frmRequestVurm.h"
#include "platform/CharacterLimit.h"
#include "platform/FlexGrid.h"
#include "printing/frmView.h"
#include "reportengine/Report.h"
#include "shared/DefaultInstance.h"
#include "shared/clsCashInfo.h"
#include "shared/frmShift.h"
#include "support/DeskFixture.h"
#include "support/ProgramFolder.h"
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

// Runs the notice and package windows straight on the desk's connection, without a main window.
// SetUp fills the demo hospital for each test, so one test's clearances and postings never reach
// the next.
class NoticeWindows : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        demohospital::fill(conn(), {});
        // Refusals and confirmations come as message boxes that no test here scripts. They are
        // answered OK and kept in `prompts`, where the tests read their texts.
        prompts->allowUnscriptedOk();
    }
    // Takes every column the grid has, so a column added or dropped makes the comparison fail
    // along with a wrong cell.
    static QStringList row(const platform::FlexGrid& g, int r)
    {
        QStringList cells;
        for (int c = 0; c < g.Cols(); ++c)
            cells << g.TextMatrix(r, c);
        return cells;
    }
    // A package's lines are posted with its charge slip as RefNum, so 0 means that nothing of the
    // package reached the stock card.
    int stockCardLines(const QString& refNum)
    {
        return conn().scalar("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = ?", {refNum}).toInt();
    }
    // Gives "user|remarks", or an empty string when the admission has no clearance row. A
    // clearance with empty remarks still differs from none, since it keeps the user and the bar.
    QString clearanceOf(const QString& idNum)
    {
        db::Recordset rs = conn().query("SELECT UserID, ClearRemarks FROM PATIENT_DATA.tbDischargeClearance WHERE IDNum = ?",
                                        {idNum});
        return rs.isEmpty() ? QString() : rs.text("UserID") + "|" + rs.text("ClearRemarks");
    }
};

// Covers the three kinds of notice together: one open, one already cleared and one without a time.
// The first insert clears 26001204, and the second adds a third notice to the two the demo
// hospital has.
TEST_F(NoticeWindows, TheNoticeListShowsEachNoticeWithItsState)
{
    exec("INSERT INTO PATIENT_DATA.tbDischargeClearance (IDNum, DepartmentID, UserID, ClearDate) "
         "VALUES ('26001204', 'CS', '1001', '2026-12-13 09:00:00')");
    exec("INSERT INTO PATIENT_DATA.tbDischargeNotice (IDNum, DischargeNurse) VALUES ('26001203', 'N412')"); // no time
    frmDischargeNotice list;
    list.Form_Load();
    QStringList headers;
    for (int c = 0; c < list.lvwRequest->columnCount(); ++c)
        headers << list.lvwRequest->headerItem()->text(c);
    EXPECT_EQ(headers, (QStringList{"Patient", "Room", "Adm. #", "Billing Date", "Notice Time"}));
    ASSERT_EQ(list.lvwRequest->topLevelItemCount(), 3);
    QStringList shown;
    for (int i = 0; i < 3; ++i) {
        QTreeWidgetItem* item = list.lvwRequest->topLevelItem(i);
        // The fifth part is the state, "open" or "clear", which the list keeps as user data on the
        // first column instead of showing it as text. The notice time is left out here and checked
        // separately below.
        shown << QStringList{item->text(0), item->text(1), item->text(2), item->text(3), item->data(0, Qt::UserRole).toString()}
                     .join("|");
    }
    // The order is part of the check: the rows come by patient name, not by admission number. A
    // nurse reads as "code - name", but N412 comes out as the bare code.
    EXPECT_EQ(shown, (QStringList{"AQUINO, MIGUEL TORRES|412|26001203|N412|open",
                                  "DELA PAZ, ROBERTO GARCIA|301|26001201|N201 - REYES, CARMEN|open",
                                  "FERNANDEZ, ISABEL CRUZ|208|26001204|N208 - BAUTISTA, LORNA|clear"}));
    EXPECT_EQ(list.lvwRequest->topLevelItem(0)->text(4), ""); // a notice without a time
    EXPECT_FALSE(list.lvwRequest->topLevelItem(1)->text(4).isEmpty());

    // Print shows report 18 over the server's day and leaves the list open.
    QString printed;
    // Stands in for the report window: it notes the report number and date the list passed on, and
    // returns without showing anything.
    platform::setModalHandler("frmView", [&](QDialog& d) {
        auto& view = static_cast<frmView&>(d);
        printed = QString("%1 %2").arg(view.WhatReport).arg(view.ReportDate);
        return 0;
    });
    list.cmdPrint->click();
    EXPECT_EQ(printed, "18 12/13/2026");

    // A patient sent home drops off the list.
    exec("UPDATE PATIENT_DATA.tbPatient SET DcrDate = '2026-12-13 09:10:00' WHERE IDNum = '26001203'");
    // The two functions count differently. Sending 26001203 home leaves two of the three notices
    // listed, and one of those, 26001204, is already cleared, so the count of notices still open
    // is 1.
    EXPECT_EQ(notices::LoadDischargeNotice().recordCount(), 2);
    EXPECT_EQ(notices::LoadDischargeNoticeCount(), 1);
}

// One form object is loaded again for each state, so every load must also undo what the one before
// left: the lock on the remarks, the disabled save and the button's caption.
TEST_F(NoticeWindows, TheClearanceFormPerNoticeState)
{
    mdlMain::CurrentUserID = "1001";
    mdlMain::CurrentUserName = "SANTOS, MARIA";
    frmClearPatient form;
    // Packs the form's state into one string of eight parts, so that each expectation below checks
    // the boxes, the save button, the caption and the lock together.
    const auto load = [&](const QString& idNum) {
        form.IDNum = idNum;
        form.Form_Load();
        return QStringList{form.txtSname->text(), form.txtAdmNo->text(), form.txtDoctor->text(), form.txtClearedBy->text(),
                           form.txtClearDate->text(), form.cmdSave->isEnabled() ? "save" : "no save", form.cmdIgnore->text(),
                           form.txtClearRemarks->isReadOnly() ? "locked" : "open"}
            .join("|");
    };
    // Before a clearance exists, the form already proposes the signed-in user as "(1001) SANTOS,
    // MARIA" and puts "For clearing" where the date will stand.
    EXPECT_EQ(load("26001204"), "FERNANDEZ|26001204|TERESA SALAZAR|(1001) SANTOS, MARIA|For clearing|save|&Ignore|open");
    EXPECT_TRUE(form.txtFname->isReadOnly());
    EXPECT_FALSE(form.txtSname->isReadOnly());
    EXPECT_EQ(form.txtRemarks->toPlainText(), "Wound dressing done; for home care");
    EXPECT_FALSE(form.txtNoticeDate->text().isEmpty());

    // A remark with an apostrophe reaches the server with a backquote; the statement holds.
    form.txtClearRemarks->setPlainText("O'Neil's bill settled");
    form.cmdSave_Click();
    EXPECT_EQ(clearanceOf("26001204"), "1001|O`Neil`s bill settled");
    EXPECT_EQ(prompts->last().text, "Patient has been cleared for discharge.");

    // Cleared: shown read-only with no second clearance; another notice afterwards starts afresh.
    const QString cleared = load("26001204");
    // Once cleared, the box shows the stored user ID alone, without the name. The clearance date
    // that follows is not pinned down, so only the text before and after it is compared.
    EXPECT_TRUE(cleared.startsWith("FERNANDEZ|26001204|TERESA SALAZAR|1001|")) << cleared.toStdString();
    EXPECT_TRUE(cleared.endsWith("|no save|&Close|locked")) << cleared.toStdString();
    EXPECT_EQ(form.txtClearRemarks->toPlainText(), "O`Neil`s bill settled");
    EXPECT_EQ(load("26001201"), "DELA PAZ|26001201|RAFAEL OCAMPO|(1001) SANTOS, MARIA|For clearing|save|&Ignore|open");
    EXPECT_EQ(form.txtClearRemarks->toPlainText(), "");
    // No notice: empty boxes, and a save is refused by the server with its message.
    EXPECT_EQ(load("26009999"), "|||||save|&Ignore|open");
    prompts->shown.clear();
    form.cmdSave_Click();
    ASSERT_EQ(prompts->shown.size(), 1);
    // The two spaces are where the admission number would stand: the load found no notice and left
    // the number empty.
    EXPECT_TRUE(prompts->last().text.startsWith("Admission  has no discharge notice.")) << prompts->last().text.toStdString();
    // A second desk's clearance of a patient already cleared is refused.
    load("26001201");
    // The other desk clears the patient after this form was loaded, so the form still offers the
    // save. The refusal therefore has to come at the moment of saving, and the first clearance
    // must stay as it was.
    auto other = testsupport::secondConnection(conn());
    db::callProcedure(*other, "Pharma_ClearPatientForDischarge", QVariantList{"26001201", "CS", "9001", "first"});
    prompts->shown.clear();
    form.cmdSave_Click();
    EXPECT_TRUE(prompts->last().text.startsWith("Admission 26001201 has already been cleared for discharge."));
    EXPECT_EQ(clearanceOf("26001201"), "9001|first");
    EXPECT_EQ(programEnds, 0);
}

// The clearance shows the notice's three dates whole as the regional settings write them
// ("4/12/26 4:20 PM" in a box of ten characters), and any text the window sets in its boxes.
TEST_F(NoticeWindows, TheClearanceShowsItsDatesAndTextsWhole)
{
    frmClearPatient form;
    form.IDNum = "26001204";
    form.Form_Load();
    // The expected dates are read from the tables and written by the same `generalDate`, so the
    // test holds under any regional settings.
    const db::Recordset rs = conn().query("SELECT p.AdmDate, n.NoticeDate, n.OrderedDate FROM PATIENT_DATA.tbPatient p "
                                          "JOIN PATIENT_DATA.tbDischargeNotice n ON n.IDNum = p.IDNum WHERE p.IDNum = ?",
                                          {"26001204"});
    const std::pair<QLineEdit*, const char*> dates[] = {
        {form.txtAdmDate, "AdmDate"}, {form.txtNoticeDate, "NoticeDate"}, {form.txtOrderDate, "OrderedDate"}};
    for (const auto& [box, field] : dates) {
        EXPECT_EQ(box->text(), notices::generalDate(rs.value(field))) << field;
        EXPECT_FALSE(box->text().isEmpty()) << field;
    }
    // Shows that the limit does not cut text set by the program: "4/12/26 4:20 PM" has 15
    // characters against a limit of ten. QLineEdit's own maxLength would shorten such text.
    EXPECT_GT(form.txtAdmDate->text().size(), platform::characterLimit(form.txtAdmDate));
    const QString longer(45, QChar('W'));
    for (QLineEdit* box : form.findChildren<QLineEdit*>()) {
        box->setText(longer);
        EXPECT_EQ(box->text(), longer) << box->objectName().toStdString();
    }
}

// Clearance remarks holding a character an engine cannot store are refused alike and the form
// stays; line breaks and tabs are kept as typed.
TEST_F(NoticeWindows, ClearanceRemarksAreStoredAsTypedOrRefused)
{
    mdlMain::CurrentUserID = "1001";
    frmClearPatient form;
    form.IDNum = "26001204";
    form.Form_Load();
    // The null character is joined in as a QChar, because a C string literal holding it would be
    // read only up to that point.
    form.txtClearRemarks->setPlainText(QString("Bill") + QChar(0) + " settled");
    prompts->shown.clear();
    form.cmdSave_Click();
    // Comparing the whole list of texts also proves that the clerk is told just once.
    EXPECT_EQ(prompts->texts(),
              QStringList{"The remarks hold a character that cannot be saved. Nothing was saved; please type it again."});
    EXPECT_EQ(clearanceOf("26001204"), "");
    // The save must stay enabled, since the same form is used again below with corrected remarks.
    EXPECT_TRUE(form.cmdSave->isEnabled());
    form.txtClearRemarks->setPlainText("Bill settled\n\tby the family");
    form.cmdSave_Click();
    EXPECT_EQ(clearanceOf("26001204"), "1001|Bill settled\n\tby the family");
    EXPECT_EQ(programEnds, 0);
}

// Follows one package from pending to processed. Each report opened adds an entry to `reports`, so
// its size shows how many processings went through.
TEST_F(NoticeWindows, PackageWindowListsProcessesAndRefusesASecondProcessing)
{
    QStringList reports;
    platform::setModalHandler("frmView", [&](QDialog& d) {
        auto& view = static_cast<frmView&>(d);
        reports << QString("%1 %2").arg(view.WhatReport).arg(view.Chargeslip);
        return 0;
    });
    frmRequestVurm window;
    window.Form_Load();
    EXPECT_EQ(window.dtTransDate->date(), QDate(2026, 12, 13));
    EXPECT_EQ(window.grdList->TextMatrix(0, 4).trimmed(), "ChargeSlip");
    EXPECT_EQ(row(*window.grdList, 1), (QStringList{"000452", "26001202", "VILLANUEVA, CORAZON MENDOZA", "PERSONAL", "PK000001"}));
    // A header row and the package's three lines, the same three that reach the stock card below.
    ASSERT_EQ(window.grdDetails->Rows(), 4);
    EXPECT_EQ(window.grdDetails->TextMatrix(0, 1).trimmed(), "Charge Slip");
    EXPECT_EQ(row(*window.grdDetails, 1), (QStringList{"", "PK000001", "100101", "GAUZE PAD 4 X 4 STERILE, 12 PLY", "4", "20", "Pending"}));

    window.cmdProcess->click();
    EXPECT_EQ(reports, QStringList{"32 PK000001"});
    EXPECT_EQ(stockCardLines("PK000001"), 3);
    db::Recordset card = conn().query("SELECT UserID, IdNum, LocationID, SummaryCode, TransDate FROM tbInvStockCard "
                                      "WHERE RefNum = 'PK000001' AND ItemID = '100108'");
    // The four fields are compared as one string: after the user's code, "2600120221CS" is
    // admission 26001202, location 21 and summary code CS.
    EXPECT_EQ(card.text("UserID") + card.text("IdNum") + card.text("LocationID") + card.text("SummaryCode"),
              mdlMain::SessionUser->employeecode() + "2600120221CS");
    EXPECT_EQ(card.text("TransDate"), "2026-12-13 09:30:00");
    // The gauze line asks for 4, and 796 is what 800 leaves after it.
    EXPECT_EQ(conn().scalar("SELECT OnHand FROM tbInvent WHERE ItemID = '100101' AND LocationID = '21'").toInt(), 796);
    // The pendings no longer list it; "Show all" does, with its lines processed.
    EXPECT_EQ(window.grdList->TextMatrix(1, 4), "");
    window.optPending1->click();
    EXPECT_EQ(window.grdList->TextMatrix(1, 4), "PK000001");
    EXPECT_EQ(window.grdDetails->TextMatrix(3, 6), "Processed");

    // Processed once: a second processing is refused with its error and posts nothing.
    window.cmdProcess->click();
    // Still one report: a refused processing must not print the charge slip again.
    EXPECT_EQ(reports.size(), 1);
    EXPECT_TRUE(prompts->last().text.startsWith("Package request PK000001 has already been processed."));
    EXPECT_EQ(stockCardLines("PK000001"), 3);
    window.optPending0->click();
    EXPECT_EQ(window.grdList->TextMatrix(1, 4), "");
    prompts->shown.clear();
    window.cmdProcess->click(); // nothing to process
    EXPECT_TRUE(prompts->shown.isEmpty());
    EXPECT_EQ(programEnds, 0);
}

// Each bad request must be refused as a whole, with its status, the stock card and the stock on
// hand untouched.
TEST_F(NoticeWindows, APackageIsProcessedWholeOrRefusedNamingTheLine)
{
    defaultInstance<frmShift>().setShift(3); // the desk's shift, whatever the hour (09:30)
    // Sums the whole location, so a posting of any item shows up, not only of the item refused.
    const auto onHand = [&] { return conn().scalar("SELECT SUM(OnHand) FROM tbInvent WHERE LocationID = '21'").toDouble(); };
    // Counts the request and its lines that have no status yet. An untouched PK000011 gives 1 + 2
    // = 3, PK000014 without lines gives 1, and a processed request gives 0.
    const auto waiting = [&](const QString& slip) {
        return conn().scalar("SELECT COUNT(*) FROM tbDalvoPackageRequest WHERE ChargeSlip = ? AND RecordStatus IS NULL",
                             {slip}).toInt()
            + conn().scalar("SELECT COUNT(*) FROM tbDalvoPackageRequestDetail WHERE ChargeSlip = ? AND RecordStatus IS NULL",
                            {slip}).toInt();
    };
    struct Line {
        const char* item;
        double quantity;
    };
    // In PK000011 and PK000013 the bad line comes second, after a good one. Posting line by line
    // without undoing would leave the first line on the stock card. Lines are numbered from 1 in
    // the messages.
    const struct {
        const char* slip;
        std::vector<Line> lines;
        QString refusal;
    } cases[] = {
        {"PK000011", {{"100101", 2}, {"100199", 1}}, "Package request PK000011, line 2 (100199): the item is not stocked at location 21."},
        {"PK000012", {{"100106", 0}, {"100101", 2}}, "Package request PK000012, line 1 (100106): the quantity 0 is not above zero."},
        {"PK000013", {{"100101", 2}, {"100108", -3}}, "Package request PK000013, line 2 (100108): the quantity -3 is not above zero."},
        {"PK000014", {}, "Package request PK000014 has no lines to process."},
    };
    frmRequestVurm window;
    const double stock = onHand();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slip);
        exec("INSERT INTO tbDalvoPackageRequest (ChargeSlip, RevenueID, IDNum, HospNum, LocationID, RequestDate) "
             "VALUES (?, 'CS', '26001202', '000452', '21', '2026-12-13 08:40:00')",
             {c.slip});
        for (const Line& l : c.lines)
            exec("INSERT INTO tbDalvoPackageRequestDetail (ChargeSlip, ItemID, Quantity, Amount) VALUES (?, ?, ?, ?)",
                 {c.slip, l.item, l.quantity, 5 * l.quantity});
        prompts->shown.clear();
        EXPECT_FALSE(window.SavePackage(c.slip));
        ASSERT_EQ(prompts->shown.size(), 1);
        EXPECT_TRUE(prompts->last().text.startsWith(c.refusal)) << prompts->last().text.toStdString();
        EXPECT_EQ(stockCardLines(c.slip), 0);
        EXPECT_EQ(waiting(c.slip), 1 + int(c.lines.size()));
        EXPECT_DOUBLE_EQ(onHand(), stock);
    }

    // A request whose lines all pass posts them under the desk's confirmed shift.
    ASSERT_TRUE(window.SavePackage("PK000001"));
    // All three lines must carry shift 3, the one set at the start of the test.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = 'PK000001' AND Shift = 3").toInt(), 3);
    EXPECT_EQ(waiting("PK000001"), 0);
}

// Prepares one cleared patient and one processed package, then renders five reports through the
// same `frmView` and looks for key texts in each.
TEST_F(NoticeWindows, ReportsOverNoticesClearancesAndPackages)
{
    exec("INSERT INTO PATIENT_DATA.tbDischargeClearance (IDNum, DepartmentID, UserID, ClearDate, ClearRemarks) "
         "VALUES ('26001204', 'CS', '1001', '2026-12-13 09:00:00', 'Bill settled')");
    // Processes the package through the procedure itself, with slip, user and department, so no
    // window is needed.
    db::callProcedure(conn(), "Pharma_GetVurmRequest_Process", QVariantList{"PK000001", "1001", "CS"});
    CashInfo().setHospitalName("Riverside General Hospital");
    testsupport::ProgramFolder folder(true);
    frmView& view = frmView::defaultInstance();
    view.ReportDate = "12/13/2026";
    view.EndDate = "12/13/2026";
    view.Chargeslip = "PK000001";
    // Report 4 counts three patients with a discharge order, while 18 and 19 count the two with a
    // notice. Both package reports must arrive at the same total, 86.00.
    const struct {
        short number;
        QStringList shows;
    } cases[] = {
        {4, {"PATIENTS WITH DISCHARGE ORDER", "DELA PAZ, ROBERTO GARCIA", "FERNANDEZ, ISABEL CRUZ", "Patients:  3"}},
        {18, {"Riverside General Hospital", "Not Cleared", "Cleared", "Patients:  2"}},
        {19, {"FERNANDEZ, ISABEL CRUZ", "Bill settled", "SANTOS, MARIA", "Patients:  2"}},
        {32, {"MINOR SURGERY SET", "IV CANNULA", "VILLANUEVA, CORAZON MENDOZA", "86.00"}},
        {37, {"PK000001", "Processed", "86.00", "Requests:  1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        view.WhatReport = c.number;
        ASSERT_TRUE(view.Form_Load());
        QStringList text;
        // The pages are joined before the search, so it does not matter on which page a text
        // falls.
        for (const auto& page : view.shownReport()->render().pages)
            text << page.plainText();
        const QString all = text.join('\n');
        for (const QString& s : c.shows)
            EXPECT_TRUE(all.contains(s)) << s.toStdString() << "\n" << all.toStdString();
        // The view is shared by all cases, so each report is unloaded before the next number is
        // set and loaded.
        view.Form_Unload();
    }
    EXPECT_EQ(programEnds, 0);
}

} // namespace
