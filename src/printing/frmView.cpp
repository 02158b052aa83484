/*
 * Shows a report in a maximised window and lets the user print or export it. Callers set
 * WhatReport and the values the report needs, or hand over a report, and then call Show. Show
 * tests the server and runs the window modally; the first showEvent calls Form_Load, which opens a
 * catalogue report, takes the one given to setPubReport, or shows the one given to setReport as it
 * is. Form_Unload then drops the reports and the number. Load failures wrapped in
 * WindowOnlyFailure are told and close this window, while others go to reportAndEnd.
 */
#include "printing/frmView.h"
#include "app/Globals.h"
#include "db/Connection.h"
#include "platform/AppError.h"
#include "platform/ModalDisplay.h"
#include "platform/ProgramEnd.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "platform/WorkWindow.h"
#include "printing/ReportDates.h"
#include "printing/ReportDialog.h"
#include "printing/ReportFiles.h"
#include "reportengine/Exporting.h"
#include "reportengine/Report.h"
#include "reportengine/ReportViewer.h"
#include "shared/DefaultInstance.h"
#include "shared/clsCashInfo.h"
#include "shared/mdlMain.h"
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QLayout>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace {
// A failure that closes the report window but leaves the desk running.
struct WindowOnlyFailure {
    // The original error, kept so that Form_Load can show its description. BuildCatalogueReport
    // and AutoExport wrap a failed file check or export this way.
    platform::AppError error;
};

// Form_Load holds one while it builds the report. Unwinding destroys it before a catch block runs,
// so error messages appear with the normal cursor.
struct Hourglass {
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

// A panel picture: a coloured sheet with the letter of what the image does.
QIcon sheet(const QColor& colour, const QString& letter)
{
    // The 48 by 56 sheet starts at (8, 4), which leaves equal margins of 8 at the sides and 4
    // above and below in the 64 by 64 picture.
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(140), 2));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(8, 4, 48, 56), 6, 6);
    QFont f("DejaVu Sans", 26, QFont::Bold);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(8, 4, 48, 56), Qt::AlignCenter, letter);
    return QIcon(pm);
}

// Places one image of the More panel. Sizes are in twips, 1440 to the inch: a 480 icon in a 600
// button leaves 60 on each side. The rows start at 90, 765 and 1440, so 75 lies between them.
QToolButton* panelImage(QWidget* parent, const char* name, const QIcon& icon, int top)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setIcon(icon);
    b->setIconSize(QSize(platform::twipsToPixels(480), platform::twipsToPixels(480)));
    b->setGeometry(platform::twipsRect(90, top, 600, 600));
    return b;
}

// The text that goes with the image at the same top. The image ends at 690 and the label runs from
// 780 to 3340, inside the panel's width of 3435.
QLabel* panelLabel(QWidget* parent, const char* name, const QString& text, int top)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    l->setGeometry(platform::twipsRect(780, top, 2560, 600));
    return l;
}
} // namespace

frmView& frmView::defaultInstance() { return ::defaultInstance<frmView>(); }

frmView::frmView(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName("frmView");
    setFont(QFont("Segoe UI", 9));
    setWindowTitle("Form1");
    setWindowState(Qt::WindowMaximized);

    CRViewer1 = new reportengine::ReportViewer(this);
    CRViewer1->setObjectName("CRViewer1");

    cmdPrint = new QPushButton("&Print", this);
    cmdPrint->setObjectName("cmdPrint");
    cmdMore = new QPushButton("&More", this);
    cmdMore->setObjectName("cmdMore");

    pctMore = new QFrame(this);
    pctMore->setObjectName("pctMore");
    pctMore->setFrameShape(QFrame::Box);
    pctMore->setAutoFillBackground(true);
    QPalette white = pctMore->palette();
    white.setColor(QPalette::Window, Qt::white);
    pctMore->setPalette(white);
    pctMore->hide();
    // The desktop theme's printer icon is used if there is one, else the drawn sheet.
    imgPrint = panelImage(pctMore, "imgPrint", QIcon::fromTheme("document-print", sheet(QColor(90, 90, 90), "P")), 90);
    imgExcel = panelImage(pctMore, "imgExcel", sheet(QColor(33, 115, 70), "X"), 765);
    imgRTF = panelImage(pctMore, "imgRTF", sheet(QColor(43, 87, 154), "W"), 1440);
    Label1 = panelLabel(pctMore, "Label1", "Print report without closing the report window", 90);
    Label2 = panelLabel(pctMore, "Label2", "Export Report to Microsoft Excel Document", 765);
    Label3 = panelLabel(pctMore, "Label3", "Export Report to Rich Text Format", 1440);

    // One file dialog serves both export kinds; ExportReport sets its filter before each use.
    dlgOpen = new QFileDialog(this);
    dlgOpen->setObjectName("dlgOpen");
    reportengine::prepareExportDialog(*dlgOpen);

    connect(cmdPrint, &QPushButton::clicked, this, &frmView::cmdPrint_Click);
    connect(cmdMore, &QPushButton::clicked, this, &frmView::cmdMore_Click);
    connect(imgPrint, &QToolButton::clicked, this, &frmView::imgPrint_Click);
    connect(imgExcel, &QToolButton::clicked, this, &frmView::imgExcel_Click);
    connect(imgRTF, &QToolButton::clicked, this, &frmView::imgRTF_Click);
}

frmView::~frmView() = default;

// Hands over a report that still gets the hospital heading and the database log-on. The number 999
// relies on having no catalogue entry, because Form_Load turns to m_pubReport only when the lookup
// finds nothing.
void frmView::setPubReport(std::shared_ptr<reportengine::Report> report)
{
    m_pubReport = std::move(report);
    WhatReport = 999;
}

// Hands over a finished report. The flag makes Form_Load show it directly, whatever WhatReport
// holds.
void frmView::setReport(std::shared_ptr<reportengine::Report> report)
{
    m_report = std::move(report);
    m_handedOver = true;
}

void frmView::LoadReport(std::shared_ptr<reportengine::Report> report)
{
    platform::sharedRoutine("frmView", "LoadReport", [&](platform::Line& line) {
        line = 100;
        setPubReport(std::move(report));
    });
}

void frmView::setEndDate(const QDate& date) { EndDate = printing::mdyText(date); }

void frmView::Show()
{
    // Numbers this showing, so that a delayed close from an earlier one can tell it is out of
    // date.
    ++m_showing;
    // The report reads the server as the window loads: with the server away the window says so
    // once and is not opened, rather than shown and closed again.
    if (!platform::windowLoads("frmView", [] { mdlMain::conn().reachServer(); })) {
        // A refused showing is cleared as well, or its number and reports would be waiting for the
        // next caller.
        Form_Unload();
        return;
    }
    m_loaded = false;
    // The report dialog that asked for the report is ready for the next one once it is closed.
    const QPointer<QWidget> asking = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                                       : QApplication::activeWindow();
    platform::maximise(*this);
    platform::showModal(*this);
    Form_Unload();
    // The pointer turns null if the asking dialog was destroyed while the report was open. A
    // hidden dialog, or a window of another kind, is left alone.
    if (auto* dialog = qobject_cast<printing::ReportDialog*>(asking.data()); dialog && dialog->isVisible())
        platform::readyForNextEntry(*dialog);
}

void frmView::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Show events also come when a minimised window is restored; the flag keeps the report from
    // being loaded again.
    if (m_loaded)
        return;
    m_loaded = true;
    if (!Form_Load()) {
        // Closed once the window's own loop runs; a later showing is left alone.
        const int showing = m_showing;
        // If showing 3 fails to load and showing 4 has begun when the timer fires, the numbers
        // differ and the new window stays open.
        QTimer::singleShot(0, this, [this, showing] {
            if (showing == m_showing && isVisible())
                done(QDialog::Rejected);
        });
    }
}

// Returns false when the window should close, which showEvent then arranges.
bool frmView::Form_Load()
{
    // Declared outside the try block so that the catch blocks can still read the last step
    // reached.
    platform::Line line;
    try {
        line = 100;
        // The window is reused, so what the last showing left behind is reset before the kinds of
        // report part ways.
        m_exportFlag = false;
        clickedPrint = false;
        setWindowTitle("Form1");
        pctMore->hide();
        CRViewer1->setDisplayGroupTree(true);
        if (m_handedOver) {
            // A finished report is shown as it came: no title, hospital, log-on or export.
            line = 102;
            titleFromReport();
            CRViewer1->setReportSource(m_report);
            CRViewer1->viewReport();
            return true;
        }
        Hourglass busy;
        line = 104;
        // Null means the number is not in the catalogue; the report then has to come from
        // setPubReport.
        const printing::CatalogueEntry* entry = printing::findCatalogueEntry(WhatReport);
        if (entry) {
            BuildCatalogueReport(*entry, line.number);
        } else {
            // With nothing handed over either, the load fails with error 91 rather than going on
            // with a null report.
            m_report = m_pubReport;
            if (!m_report)
                throw platform::AppError(91, platform::kProjectName, "Object variable or With block variable not set");
            titleFromReport();
        }
        line = 130;
        m_report->setReportTitle(CashInfo().HospitalName());
        m_report->setReportComments(CashInfo().HospitalAddress());
        line = 132;
        // The tables are pointed at their database before the export and the viewer, so both work
        // on the same prepared report. A report without a catalogue entry uses INVENTORY.
        mdlMain::repointReportTables(*m_report, entry ? entry->logOnDatabase : QStringLiteral("INVENTORY"));
        if (m_exportFlag)
            AutoExport(line.number);
        line = 150;
        CRViewer1->setReportSource(m_report);
        CRViewer1->viewReport();
        return true;
    } catch (const WindowOnlyFailure& f) {
        platform::msgBox(f.error.description() + "\n" + platform::errorLocation("frmView", "Form_Load", line),
                         platform::BoxIcon::Exclamation, platform::BoxButtons::Ok, QStringLiteral("Application Error"));
        return false;
    } catch (...) {
        // Failures not wrapped in WindowOnlyFailure end up here, including a report file that
        // passes the check but cannot be opened.
        platform::reportAndEnd(platform::currentError(), "frmView", "Form_Load", line);
        return false;
    }
}

void frmView::titleFromReport()
{
    // A slip handed over by its window is named by its own file, not left as "Form1".
    if (m_report && !m_report->title().trimmed().isEmpty())
        setWindowTitle(m_report->title().trimmed());
}

// Turns a catalogue entry into an open report with its parameters filled. line refers to
// Form_Load's own counter, so an exception thrown here leaves the step it happened in.
void frmView::BuildCatalogueReport(const printing::CatalogueEntry& entry, int& line)
{
    line = 106;
    // Without offersExport the flag keeps the false set by Form_Load, so the client name matters
    // only for entries that offer the export.
    if (entry.offersExport)
        m_exportFlag = mdlMain::ClientName == "QO";
    line = 108;
    // The title is worked out from this view, so the caller's fields have to be set by now. An
    // entry without one keeps "Form1".
    if (entry.title)
        setWindowTitle(entry.title(*this));
    if (entry.groupTree == printing::GroupTree::OffBeforeOpening)
        CRViewer1->setDisplayGroupTree(false);
    line = 110;
    m_reportPath = mdlMain::GetReportPath(entry.file);
    try {
        // Checked before opening, so that a file failing the check costs the user this window
        // alone.
        mdlMain::CheckReportFile(m_reportPath);
    } catch (...) {
        throw WindowOnlyFailure{platform::currentError()};
    }
    line = 112;
    m_report = reportengine::Report::open(m_reportPath);
    line = 114;
    for (reportengine::ParameterField& field : m_report->parameterFields()) {
        // The report's names are trimmed and put in upper case, but the catalogue's are not, so
        // those must be written that way: " EndDate " in a report matches "ENDDATE". Parameters
        // known to one side only are skipped.
        const QString name = field.name().trimmed().toUpper();
        for (const printing::CatalogueParameter& p : entry.parameters)
            if (p.name == name)
                field.setCurrentValue(p.value(*this));
    }
    line = 116;
    if (entry.groupTree == printing::GroupTree::OffAfterParameters)
        CRViewer1->setDisplayGroupTree(false);
}

QString frmView::autoExportPath(const QString& reportFile, const QDateTime& serverTime)
{
    // The user's documents folder: "My Documents" in the profile the environment names,
    // else the documents folder of this workstation's user.
    const QString profile = qEnvironmentVariable("USERPROFILE");
    const QString folder = !profile.isEmpty() ? QDir(profile).filePath("My Documents")
                                              : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Only the last suffix is cut, so "a.b.rpt" gives "a.b" before the stamp. The stamp goes down
    // to the second, which keeps exports made at different seconds apart.
    const QString name = QFileInfo(reportFile).completeBaseName() + "." + serverTime.toString("yyyy.MM.dd.HH.mm.ss") + ".xls";
    return QDir(folder).filePath(name);
}

// Offers to save the report before it is shown. Form_Load calls it after the heading and the
// log-on are set, so the file carries them too.
void frmView::AutoExport(int& line)
{
    line = 140;
    // The path is fixed before the question, so its stamp is the time of asking, not of saving.
    const QString path = autoExportPath(m_reportPath, mdlMain::ServerNow());
    line = 142;
    // Any answer but Yes skips the export, and the report is still shown.
    if (platform::msgBox("Do you want to export the file?", platform::BoxIcon::Information, platform::BoxButtons::YesNo,
                         platform::kProgramTitle) != platform::BoxAnswer::Yes)
        return;
    line = 144;
    try {
        m_report->exportTo(reportengine::ExportFormat::ExcelTabular, path);
    } catch (...) {
        // A failed export leaves Form_Load before the viewer gets its report, so the window closes
        // without showing it.
        throw WindowOnlyFailure{platform::currentError()};
    }
    line = 146;
    platform::msgBox("Report was successfully exported to " + path, platform::BoxIcon::Information,
                     platform::BoxButtons::Ok, QStringLiteral("Information"));
}

// Ends a showing, whether the window ran or the server test refused it. Fields such as ReportDate,
// EndDate and Shift are not reset, so a caller has to set those its report uses.
void frmView::Form_Unload()
{
    // A later showing that hands a report over never finds this showing's catalogue number.
    WhatReport = 0;
    m_report.reset();
    m_pubReport.reset();
    m_handedOver = false;
    // The viewer was given the report too, so its source is cleared along with the members.
    CRViewer1->setReportSource(nullptr);
}

// Passes on the viewer's answer, and turns a failure into a message and false, so callers need no
// handling of their own.
bool frmView::PrintShownReport()
{
    // A printer that fails is reported; the report stays on screen.
    try {
        return CRViewer1->printReport();
    } catch (...) {
        platform::msgBox(platform::currentError().description(), platform::BoxIcon::Exclamation);
        return false;
    }
}

void frmView::cmdPrint_Click()
{
    platform::handlerGuard("frmView", "cmdPrint_Click", [&](platform::Line& line) {
        line = 100;
        // Only a job really sent counts as printed; a cancelled print dialog keeps the window open.
        if (!PrintShownReport())
            return;
        // Tells the caller that the report was printed; the next Form_Load sets it back to false.
        clickedPrint = true;
        line = 102;
        done(QDialog::Accepted);
    });
}

void frmView::cmdMore_Click() { pctMore->setVisible(!pctMore->isVisible()); }

void frmView::imgPrint_Click()
{
    platform::handlerGuard("frmView", "imgPrint_Click", [&](platform::Line& line) {
        line = 100;
        // The result is not used: this way of printing leaves the window open and clickedPrint
        // unchanged.
        PrintShownReport();
    });
}

void frmView::imgExcel_Click()
{
    ExportReport({"Microsof Excel (*.xls)", reportengine::ExportFormat::Excel, "xls", "an Excel workbook"});
}

void frmView::imgRTF_Click()
{
    ExportReport({"Rich Text Format (*.rtf)", reportengine::ExportFormat::RichText, "rtf", "a Rich Text file"});
}

void frmView::ExportReport(const reportengine::ExportKind& kind)
{
    // An export that fails is told; the report stays shown.
    platform::actionGuard("frmView", "ExportReport", [&](platform::Line& line) {
        line = 100;
        // The dialog is shared by both exports, so the filter is set anew and the file name of the
        // last export is cleared.
        dlgOpen->setNameFilter(kind.filter);
        dlgOpen->selectFile(QString());
        if (platform::showModal(*dlgOpen) != QDialog::Accepted || dlgOpen->selectedFiles().isEmpty())
            return;
        line = 102;
        const QString path = dlgOpen->selectedFiles().first();
        // Nothing is exported without a loaded report or with an empty path.
        if (m_report && !path.isEmpty())
            reportengine::exportChosen(*m_report, path, kind);
    });
}

void frmView::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    CRViewer1->setGeometry(0, 0, width(), height());
    // The two buttons stand over the viewer, on its toolbar row beyond its last control, so
    // they hide none of the viewer's own controls; the panel opens under More.
    QRect print = platform::twipsRect(840, 360, 960, 330);
    // These places hold only if the viewer has no cboZoom; otherwise both buttons are moved beside
    // it below.
    QRect more = platform::twipsRect(1830, 360, 960, 330);
    // A new size only schedules the layouts. They are run now, the viewer's before its toolbar's,
    // so that the position of cboZoom read below is the current one.
    if (CRViewer1->layout())
        CRViewer1->layout()->activate();
    if (auto* bar = CRViewer1->findChild<QWidget*>("tbrViewer"); bar && bar->layout())
        bar->layout()->activate();
    if (const QWidget* last = CRViewer1->findChild<QWidget*>("cboZoom")) {
        // The zoom box reports its place within its own parents, so it is mapped to this window,
        // where the buttons live.
        const QRect at(last->mapTo(this, QPoint(0, 0)), last->size());
        // Centred on the zoom box's height: with its centre at y 40, a button 22 high starts at
        // 29.
        print.moveTo(at.right() + platform::twipsToPixels(360), at.center().y() - print.height() / 2);
        more.moveTo(print.right() + platform::twipsToPixels(75), print.top());
    }
    cmdPrint->setGeometry(print);
    cmdMore->setGeometry(more);
    QRect panel = platform::twipsRect(1830, 720, 3435, 2145);
    // Hangs the panel just under More, aligned with its left edge, wherever the button ended up.
    panel.moveTo(more.left(), more.bottom() + platform::twipsToPixels(30));
    pctMore->setGeometry(panel);
    // All three overlap the viewer and have to stay above it. The panel is raised last, so it also
    // lies over the buttons.
    cmdPrint->raise();
    cmdMore->raise();
    pctMore->raise();
}
