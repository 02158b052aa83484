/*
 * Drives the report window as its callers and the clerk do: a report is handed over or chosen by
 * number, loaded, then printed, exported or closed. The tests share the window's default instance,
 * so what one load leaves in its members matters to the next, and several checks are about just
 * that. Dialogs are answered by handlers and message boxes by answers queued beforehand, in the
 * order the boxes will come. A small probe report stands in for the real ones, and print jobs go
 * to a temporary folder.
 */
#include "platform/AppError.h"
#include "platform/ModalDisplay.h"
#include "printing/ReportFiles.h"
#include "printing/frmView.h"
#include "reportengine/Report.h"
#include "reportengine/ReportViewer.h"
#include "shared/clsCashInfo.h"
#include "support/DeskFixture.h"
#include "support/FullDisk.h"
#include "support/ProgramFolder.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

using reportengine::Report;

// The table's location names BILLING, so a test can tell whether loading moved the report to
// INVENTORY or left it alone. The title is left out on purpose of the "Form1" checks, and one test
// adds it.
const QByteArray kProbe = R"({"parameters": [{"name": "@STRTRANSDATE"}, {"name": "HOSPITALNAME"}],
  "tables": [{"name": "rows", "location": "BILLING.dbo.tbProbe"}],
  "sections": [{"kind": "details", "height": 240, "objects": [{"type": "field", "field": "Marker", "x": 0, "y": 0, "w": 2000, "h": 240}]}]})";

// Most tests either call Form_Load and Form_Unload themselves or go through showWith, which opens
// the window by Show and lets a function act on it.
class frmViewTest : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        // The same table name stands in two places: this one holds a row and BILLING's is empty,
        // so the probe finds a table wherever it is pointed.
        exec("CREATE TABLE tbProbe (Marker TEXT COLLATE CI)");
        exec("INSERT INTO tbProbe VALUES ('a line')");
        exec("CREATE TABLE BILLING.tbProbe (Marker TEXT COLLATE CI)");
        CashInfo().setHospitalName("Riverside General Hospital");
        CashInfo().setHospitalAddress("14 Harbour Road");
        // Printing is turned to a folder and the job list emptied, so that a test can count its
        // own jobs from zero.
        reportengine::setPrintToFolder(printed.path());
        reportengine::clearPrintJobs();
    }
    void TearDown() override
    {
        // Undoes what outlives the test object: the print folder, the job list and the
        // environment. The folder setting goes first because the temporary directory it names is
        // removed with the fixture.
        reportengine::setPrintToFolder({});
        reportengine::clearPrintJobs();
        // A variable that was not set is removed again rather than set to an empty value, which
        // autoExportPath could take differently.
        if (hadProfile)
            qputenv("USERPROFILE", profile);
        else
            qunsetenv("USERPROFILE");
        DeskFixture::TearDown();
    }
    std::shared_ptr<Report> slip() { return Report::fromJson(kProbe, "Slip.rpt"); }
    // Shows the window through its caller's road; the handler acts as the clerk.
    void showWith(const std::function<void(frmView&)>& clerk)
    {
        // Show ends up in this handler, so the window is really shown but no modal loop waits for
        // a user.
        platform::setModalHandler("frmView", [&](QDialog& d) {
            auto& w = static_cast<frmView&>(d);
            w.show(); // loads
            clerk(w);
            QCoreApplication::processEvents();
            // Read after the pending events have run and before hide(), so it tells whether the
            // clerk's action closed the window. A window still open returns 0, a closed one its
            // own result.
            const bool open = w.isVisible();
            w.hide();
            return open ? 0 : w.result();
        });
        frmView::defaultInstance().Show();
    }
    testsupport::ProgramFolder folder;
    QTemporaryDir printed;
    // Taken when the fixture is built, before a test body changes the variable. qgetenv gives an
    // empty value for both an unset and an empty variable, so the flag keeps them apart.
    const bool hadProfile = qEnvironmentVariableIsSet("USERPROFILE");
    const QByteArray profile = qgetenv("USERPROFILE");
};

// One window instance goes through five loads and a LoadReport call, changing between numbered and
// handed-over reports. Each step starts from what the last Form_Unload left, so the order of the
// steps is part of the test.
TEST_F(frmViewTest, HandedOverReportsAndNumberedReportsTakeTurns)
{
    folder.write("Reports/IncomeReportDalvo.rpt", kProbe);
    frmView& view = frmView::defaultInstance();
    view.WhatReport = 1;
    view.ReportDate = "12/13/2026";
    ASSERT_TRUE(view.Form_Load());
    EXPECT_EQ(QFileInfo(view.shownReport()->fileName()).fileName(), "IncomeReportDalvo.rpt");
    EXPECT_EQ(view.windowTitle(), "Daily Income Report");
    view.Form_Unload();

    // A prepared slip: 999, hospital properties and INVENTORY log-on, no title.
    const auto prepared = slip();
    // WhatReport is still set from the numbered load or cleared by its unload; either way the
    // hand-over must replace it with 999.
    view.setPubReport(prepared);
    EXPECT_EQ(view.WhatReport, 999);
    ASSERT_TRUE(view.Form_Load());
    EXPECT_EQ(view.shownReport(), prepared);
    EXPECT_EQ(view.windowTitle(), "Form1");
    EXPECT_EQ(prepared->reportTitle(), "Riverside General Hospital");
    EXPECT_EQ(prepared->reportComments(), "14 Harbour Road");
    // The probe names BILLING, so INVENTORY here shows that loading repointed the table of a
    // prepared report.
    EXPECT_EQ(prepared->tables()[0].location(), "INVENTORY.dbo.tbProbe");
    EXPECT_EQ(prepared->tables()[0].logOnInfo().database, "INVENTORY");
    view.Form_Unload();
    EXPECT_FALSE(view.pubReport());

    // The number is set first so that the 999 below can only come from LoadReport.
    view.WhatReport = 1;
    view.LoadReport(slip());
    EXPECT_EQ(view.WhatReport, 999);
    view.Form_Unload();

    // A finished report wins over the number and is shown as it came.
    const auto finished = slip();
    // Pointed at BILLING before the hand-over: a load that treated this report like a prepared
    // slip would move it to INVENTORY and give it the hospital's title, and the checks below would
    // fail.
    mdlMain::repointReportTables(*finished, "BILLING");
    view.WhatReport = 1;
    view.setReport(finished);
    // Left over from an earlier print, as far as the window can tell. Form_Load has to clear it,
    // or a caller would take the new report for printed.
    view.clickedPrint = true;
    ASSERT_TRUE(view.Form_Load());
    EXPECT_FALSE(view.clickedPrint);
    EXPECT_EQ(view.shownReport(), finished);
    EXPECT_EQ(view.windowTitle(), "Form1");
    EXPECT_EQ(finished->reportTitle(), "");
    EXPECT_EQ(finished->tables()[0].location(), "BILLING.dbo.tbProbe");
    view.Form_Unload();

    // Closing cleared the hand-over and the catalogue number (a later hand-over never meets
    // an old number); the other members kept their values.
    EXPECT_EQ(view.WhatReport, 0);
    // ReportDate is not set again: the parameter checked below gets 12/13/2026 from the value
    // given at the top of the test, through all the unloads between.
    view.WhatReport = 1;
    ASSERT_TRUE(view.Form_Load());
    EXPECT_EQ(view.windowTitle(), "Daily Income Report");
    EXPECT_EQ(view.shownReport()->parameterField("@STRTRANSDATE")->currentValue().toString(), "12/13/2026");
    view.Form_Unload();
    EXPECT_EQ(programEnds, 0);
}

TEST_F(frmViewTest, ASlipHandedOverIsTitledByItsReport)
{
    // However a window hands its slip over, the viewer carries the slip's own title; a
    // report without one keeps the window's "Form1".
    QByteArray titled = kProbe;
    // Position 1 is just after the opening brace, so the title becomes the first member and its
    // trailing comma joins it to "parameters".
    titled.insert(1, R"("title": "Charge Slip", )");
    frmView& view = frmView::defaultInstance();
    const struct {
        const char* road;
        std::function<void(std::shared_ptr<Report>)> hand;
        QByteArray file;
        QString title;
    } cases[] = {
        {"setReport", [&](auto r) { view.setReport(r); }, titled, "Charge Slip"},
        {"setPubReport", [&](auto r) { view.setPubReport(r); }, titled, "Charge Slip"},
        {"LoadReport", [&](auto r) { view.LoadReport(r); }, titled, "Charge Slip"},
        {"setReport, no title", [&](auto r) { view.setReport(r); }, kProbe, "Form1"},
    };
    for (const auto& c : cases) {
        auto slip = Report::fromJson(c.file, "ChargeSlip.rpt");
        mdlMain::repointReportTables(*slip, "INVENTORY"); // as its window prepared it
        c.hand(slip);
        ASSERT_TRUE(view.Form_Load()) << c.road;
        EXPECT_EQ(view.windowTitle(), c.title) << c.road;
        view.Form_Unload();
    }
    EXPECT_EQ(programEnds, 0);
}

// clickedPrint is what the caller reads after the window closes. It becomes true, and the window
// closes, only when cmdPrint is clicked and the print dialog accepted; printing from the panel
// sends a job too but leaves the flag false and the window open.
TEST_F(frmViewTest, OnlyAJobReallySentCountsAsPrinted)
{
    frmView& view = frmView::defaultInstance();
    int printDialogAnswer = QDialog::Rejected;
    // The answer is captured by reference, so a case can change it just before its click without a
    // new handler.
    platform::setModalHandler("QPrintDialog", [&](QDialog&) { return printDialogAnswer; });
    const struct {
        const char* clerk;
        std::function<void(frmView&)> act;
        bool printed;
        bool windowOpen;
    } cases[] = {
        {"cancels the print dialog", [](frmView& w) { w.cmdPrint->click(); }, false, true},
        {"prints from the panel", [&](frmView& w) {
             printDialogAnswer = QDialog::Accepted;
             w.cmdMore->click();
             EXPECT_TRUE(w.pctMore->isVisible());
             w.imgPrint->click();
         }, false, true},
        {"prints", [&](frmView& w) {
             printDialogAnswer = QDialog::Accepted;
             w.cmdPrint->click();
         }, true, false},
        {"only looks", [](frmView&) {}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clerk);
        // Back to refusal before each case, or the acceptance set by one case would carry over to
        // the next.
        printDialogAnswer = QDialog::Rejected;
        view.setPubReport(slip());
        bool open = false;
        showWith([&](frmView& w) {
            EXPECT_FALSE(w.clickedPrint);
            EXPECT_FALSE(w.pctMore->isVisible());
            c.act(w);
            // Read inside the callback because showWith hides the window before it returns.
            open = w.isVisible();
        });
        EXPECT_EQ(view.clickedPrint, c.printed);
        EXPECT_EQ(open, c.windowOpen);
    }
    // Two of the four cases accept the print dialog, the panel's and the plain print. The
    // cancelled one and the one that only looks add no job.
    EXPECT_EQ(reportengine::printJobs().size(), 2);
}

TEST_F(frmViewTest, MissingFileOrFailedExportClosesOnlyTheReportWindow)
{
    frmView& view = frmView::defaultInstance();
    view.WhatReport = 2;
    const QString missing = QDir(folder.path()).filePath("AdmissionList.rpt");
    // Queued before the window opens, since the error box appears during loading and takes its
    // answer from here.
    prompts->answer(platform::BoxAnswer::Ok);
    bool open = true;
    showWith([&](frmView& w) {
        // Runs pending events before looking, so a close that was only posted during loading has
        // taken effect.
        QCoreApplication::processEvents();
        open = w.isVisible();
    });
    EXPECT_FALSE(open);
    EXPECT_EQ(prompts->last().text, "File not found: " + missing + "\nin prjDalvoRuzoderodu.frmView.Form_Load at line 110");
    EXPECT_EQ(prompts->last().title, "Application Error");

    // The automatic copy into a documents folder that is not there.
    folder.write("Reports/AdmissionList.rpt", kProbe);
    QTemporaryDir home;
    // The profile exists but has no "My Documents" folder in it, so the copy has nowhere to be
    // written.
    qputenv("USERPROFILE", home.path().toUtf8());
    mdlMain::ClientName = "QO";
    view.WhatReport = 2;
    // Yes goes to the question about exporting and Ok to the error box after it. The failure makes
    // Form_Load return false, yet programEnds stays 0: the program goes on.
    prompts->answer(platform::BoxAnswer::Yes).answer(platform::BoxAnswer::Ok);
    EXPECT_FALSE(view.Form_Load());
    EXPECT_EQ(prompts->last().title, "Application Error");
    EXPECT_TRUE(prompts->last().text.endsWith("in prjDalvoRuzoderodu.frmView.Form_Load at line 144"));
    view.Form_Unload();
    EXPECT_EQ(programEnds, 0);
}

TEST_F(frmViewTest, TheOneClientGetsAnExcelCopyNamedAfterTheReportAndTheServerTime)
{
    folder.write("Reports/IncomeReportDalvo.rpt", kProbe);
    QTemporaryDir home;
    qputenv("USERPROFILE", home.path().toUtf8());
    const QString documents = QDir(home.path()).filePath("My Documents");
    // The folder has to exist before the load, because the export does not make it: the test above
    // gets an error for a missing one.
    QDir().mkpath(documents);
    const QString path = QDir(documents).filePath("IncomeReportDalvo.2026.12.13.09.30.00.xls");
    // The folder comes from USERPROFILE and the name from the report's file name without .rpt,
    // then the time with dots: 9:30 on 13 December 2026 gives 2026.12.13.09.30.00. The loads below
    // must arrive at this same path.
    EXPECT_EQ(frmView::autoExportPath("/x/Reports/IncomeReportDalvo.rpt", QDateTime(QDate(2026, 12, 13), QTime(9, 30))), path);

    mdlMain::ClientName = "QO";
    frmView& view = frmView::defaultInstance();
    view.WhatReport = 1;
    // Refused first, while no copy exists, so the file found later can only come from the second
    // load.
    prompts->answer(platform::BoxAnswer::No);
    ASSERT_TRUE(view.Form_Load());
    EXPECT_FALSE(QFileInfo::exists(path));
    view.Form_Unload();

    view.WhatReport = 1;
    prompts->answer(platform::BoxAnswer::Yes).answer(platform::BoxAnswer::Ok);
    ASSERT_TRUE(view.Form_Load());
    EXPECT_TRUE(QFileInfo(path).size() > 0);
    // Index 0 is the question answered No in the first load, so index 1 is the same question in
    // the second; the success box comes last.
    EXPECT_EQ(prompts->shown[1].text, "Do you want to export the file?");
    EXPECT_EQ(prompts->shown[1].title, "Dalvo Vuzerevoze");
    EXPECT_EQ(prompts->last().text, "Report was successfully exported to " + path);
    EXPECT_EQ(prompts->last().title, "Information");
    view.Form_Unload();

    // Without a profile the copy goes to this user's documents folder.
    qunsetenv("USERPROFILE");
    EXPECT_EQ(QFileInfo(frmView::autoExportPath("IncomeReportDalvo.rpt", {})).path(),
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

// The panel's exports write the shown report under the name typed, as the type its ending says
// (told when that is not the type chosen), and give a name without an ending the chosen type's.
// A file that cannot be written is told, nothing is written, and the report stays shown; a file
// standing at the name written is replaced only when the clerk says so, the question naming it.
TEST_F(frmViewTest, PanelExportsWriteTheTypeTheNameSaysAndTellWhatTheyDid)
{
    QTemporaryDir out;
    frmView& view = frmView::defaultInstance();
    // Set by the test before each click and read by the handler when the dialog opens. Left empty,
    // it makes the clerk cancel.
    QString chosen;
    QStringList filters;
    platform::setModalHandler("QFileDialog", [&](QDialog& d) {
        auto& fd = static_cast<QFileDialog&>(d);
        filters = fd.nameFilters();
        if (chosen.isEmpty())
            return int(QDialog::Rejected);
        // The dialog asks about no name itself: the name typed may not be the one written.
        if (!fd.testOption(QFileDialog::DontConfirmOverwrite)) {
            ADD_FAILURE() << "the dialog asks about the name typed";
            return int(QDialog::Rejected);
        }
        // A folder that is gone by the time the export writes (taken away, or never there).
        const QString folder = QFileInfo(chosen).isAbsolute() ? QFileInfo(chosen).path() : out.path();
        // The folder is made so that the dialog can be pointed at it, and taken away again below
        // once the name is selected. Only a folder other than the test's own is removed, so the
        // export meets a missing folder in just those cases.
        QDir().mkpath(folder);
        fd.setDirectory(folder);
        fd.selectFile(QFileInfo(chosen).fileName());
        if (folder != out.path())
            QDir(folder).removeRecursively();
        d.accept(); // the dialog's own Save
        return d.result();
    });
    const QString noFolder = QDir(out.path()).filePath("no/such/folder");
    const struct {
        // A pointer to the member button lets one loop click either export on whichever window
        // showWith hands it.
        QToolButton* frmView::*image;
        QString typed;
        QString written; // empty: nothing written
        // The first bytes tell the real type whatever the name says: a workbook is a zip package
        // and starts with "PK", even when named .xls.
        QByteArray starts;
        QString told; // empty: no box
    } cases[] = {
        {&frmView::imgExcel, "copy.xls", "copy.xls", "PK", {}},
        {&frmView::imgExcel, "copy", "copy.xls", "PK", {}},
        {&frmView::imgExcel, "copy.xlsx", "copy.xlsx", "PK", {}},
        {&frmView::imgExcel, "copy.pdf", "copy.pdf", "%PDF",
         "The name \"copy.pdf\" says a PDF, so a PDF was written, not an Excel workbook."},
        {&frmView::imgRTF, "copy.rtf", "copy.rtf", "{\\rtf", {}},
        {&frmView::imgRTF, "copy.txt", "copy.txt.rtf", "{\\rtf",
         "The name \"copy.txt\" does not end in .pdf, .xlsx or .rtf, so a Rich Text file was written, named "
         "\"copy.txt.rtf\"."},
        {&frmView::imgExcel, noFolder + "/copy.xls", {}, {},
         "The report was not exported: the folder " + QDir::toNativeSeparators(noFolder) + " does not exist."},
        {&frmView::imgRTF, noFolder + "/copy.rtf", {}, {},
         "The report was not exported: the folder " + QDir::toNativeSeparators(noFolder) + " does not exist."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // The first two cases both write copy.xls. Without this clearing the second would raise
        // the replace question, for which no answer is queued.
        for (const QString& name : QDir(out.path()).entryList(QDir::Files))
            QFile::remove(QDir(out.path()).filePath(name));
        prompts->shown.clear();
        if (!c.told.isEmpty())
            prompts->answer(platform::BoxAnswer::Ok);
        view.setPubReport(slip());
        showWith([&](frmView& w) {
            // Cancel comes first in the same showing, so the later checks on files and boxes also
            // cover the cancelled click.
            chosen.clear();
            (w.*c.image)->click(); // cancelled: nothing written
            chosen = c.typed;
            (w.*c.image)->click();
            EXPECT_TRUE(w.isVisible());
        });
        EXPECT_EQ(filters, QStringList{c.image == &frmView::imgExcel ? "Microsof Excel (*.xls)" : "Rich Text Format (*.rtf)"});
        // Only files are listed, so the parent folders left behind by the missing-folder cases do
        // not count.
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), c.written.isEmpty() ? QStringList() : QStringList{c.written});
        EXPECT_FALSE(QFileInfo::exists(noFolder));
        if (!c.written.isEmpty()) {
            QFile written(QDir(out.path()).filePath(c.written));
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            EXPECT_TRUE(written.readAll().startsWith(c.starts));
        }
        // Compares the whole list of boxes, so an unexpected extra box fails as surely as a
        // missing one.
        EXPECT_EQ(prompts->texts(), c.told.isEmpty() ? QStringList() : QStringList{c.told});
    }

    // A name without an ending where a file of that bare name stands: the question names the file
    // the export would replace, and the bare one is left alone.
    for (const platform::BoxAnswer answer : {platform::BoxAnswer::No, platform::BoxAnswer::Yes}) {
        SCOPED_TRACE(int(answer));
        // Both files are written afresh in each round, so each answer starts from the same
        // contents.
        for (const QString& name : {QString("both"), QString("both.rtf")}) {
            QFile f(QDir(out.path()).filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("earlier");
        }
        prompts->shown.clear();
        prompts->answer(answer);
        view.setPubReport(slip());
        showWith([&](frmView& w) {
            chosen = "both";
            w.imgRTF->click();
        });
        EXPECT_EQ(prompts->texts(), QStringList{"\"both.rtf\" already exists. Do you want to replace it?"});
        QFile bare(QDir(out.path()).filePath("both")), typed(QDir(out.path()).filePath("both.rtf"));
        ASSERT_TRUE(bare.open(QIODevice::ReadOnly) && typed.open(QIODevice::ReadOnly));
        EXPECT_EQ(bare.readAll(), "earlier");
        // After Yes the file starts as Rich Text; after No it still holds "earlier". The bare file
        // keeps its contents in both rounds.
        EXPECT_TRUE(typed.readAll().startsWith(answer == platform::BoxAnswer::Yes ? "{\\rtf" : "earlier"));
    }
}

// The panel's exports to a full disk, as Excel, Rich Text and (by its name) PDF: told as not
// written, nothing left in the folder, and a file they were to replace as it was.
TEST_F(frmViewTest, PanelExportsToAFullDiskAreToldAndCostNoFile)
{
    QTemporaryDir out;
    frmView& view = frmView::defaultInstance();
    QString chosen;
    platform::setModalHandler("QFileDialog", [&](QDialog& d) {
        auto& fd = static_cast<QFileDialog&>(d);
        fd.setDirectory(out.path());
        fd.selectFile(chosen);
        d.accept();
        return d.result();
    });
    const QByteArray earlier(20000, 'e');
    const struct {
        QToolButton* frmView::*image;
        QString name;
    } cases[] = {{&frmView::imgExcel, "copy.xls"}, {&frmView::imgRTF, "copy.rtf"}, {&frmView::imgRTF, "copy.pdf"}};
    for (const auto& c : cases) {
        for (const bool standing : {false, true}) {
            SCOPED_TRACE(c.name.toStdString() + (standing ? ", replacing" : ""));
            const QString path = QDir(out.path()).filePath(c.name);
            // Built before the export, with the contents of the file that stands at the path; an
            // empty array is the case with nothing standing there. It is asked afterwards for the
            // expected message and whether anything was lost.
            const testsupport::ExportNotWritten target(path, standing ? earlier : QByteArray());
            prompts->shown.clear();
            // Answers are used in the order queued, so the Yes for the replace question must come
            // before the Ok for the failure box. With no file standing there is no question.
            if (standing)
                prompts->answer(platform::BoxAnswer::Yes);
            prompts->answer(platform::BoxAnswer::Ok);
            view.setPubReport(slip());
            showWith([&](frmView& w) {
                chosen = c.name;
                // Lives only inside the callback, so the disk is usable again when the folder is
                // checked below.
                testsupport::FullDisk full(0);
                (w.*c.image)->click();
                EXPECT_TRUE(w.isVisible());
            });
            ASSERT_FALSE(prompts->shown.isEmpty());
            EXPECT_EQ(prompts->last().text, target.told());
            target.expectNothingLost();
        }
    }
}

} // namespace
