/*
 * Runs reports through the engine's outputs (printer, PDF, two Excel layouts, Rich Text) and
 * through the viewer, then judges them by the files left on disk. The helpers below read those
 * files independently of the engine: one counts PDF pages, one reads leading bytes, one unpacks an
 * entry of an xlsx. The fixture fills in the movements and sends print jobs to a temporary folder.
 * Dialogs never wait for a user: a modal handler plays the file or print dialog, and answers for
 * message boxes are queued before the call that shows them.
 */
#include "ReportFixture.h"
#include "platform/ModalDisplay.h"
#include "reportengine/EngineError.h"
#include "reportengine/ReportViewer.h"
#include "support/FullDisk.h"
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTreeWidget>
#include <zlib.h>

namespace {
using namespace reporttest;

// Counts page objects by their type entry in the raw file. The trailing [^s] keeps out the page
// tree nodes, whose type is /Pages. A file that cannot be opened gives -1, which no expected count
// equals. Latin-1 turns every byte into one character, so the binary parts do not upset the
// search.
int pdfPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return int(QString::fromLatin1(f.readAll()).count(QRegularExpression("/Type\\s*/Page[^s]")));
}

// Gives fewer than n bytes for a shorter file and none for a file that cannot be opened, so
// comparing it with a signature also fails when the file is missing.
QByteArray head(const QString& path, int n)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
}

// One file of a zip archive (an xlsx), unpacked; empty when it is not there.
QByteArray zipEntry(const QString& path, const QByteArray& name)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray zip = f.readAll();
    // Zip numbers are little-endian: the bytes 34 12 (hex) read as 0x1234. The cast to quint8
    // stops a byte of 0x80 or more from being sign-extended into the upper bits.
    const auto u16 = [&zip](qsizetype at) { return quint32(quint8(zip[at])) | quint32(quint8(zip[at + 1])) << 8; };
    const auto u32 = [&](qsizetype at) { return u16(at) | u16(at + 2) << 16; };
    // The record that closes the central directory stands at the end of the archive, so the search
    // runs backwards. Without it the file is not a complete zip.
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        return {};
    // Offset 16 of the end record holds where the central directory starts, and offset 10 how many
    // entries it has.
    qsizetype at = u32(end + 16);
    for (quint32 i = 0, n = u16(end + 10); i < n; ++i) {
        // Sizes are taken from the central directory because a local header may leave them zero
        // when the archive was written as a stream.
        const quint32 method = u16(at + 10), packed = u32(at + 20), size = u32(at + 24), local = u32(at + 42);
        const quint32 nameSize = u16(at + 28);
        if (zip.mid(at + 46, nameSize) == name) {
            // The data follows the local header: 30 fixed bytes, then that header's own name and
            // extra field. Their lengths are read again here because the local extra field may
            // differ in length from the central one.
            const QByteArray data = zip.mid(local + 30 + u16(local + 26) + u16(local + 28), packed);
            // Method 0 means stored without compression; anything else is taken to be deflate.
            if (method == 0)
                return data;
            QByteArray unpacked(qsizetype(size), '\0');
            z_stream z{};
            // Negative window bits tell zlib to expect raw deflate data, as a zip entry carries no
            // zlib header or checksum.
            inflateInit2(&z, -MAX_WBITS);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
            z.avail_in = uInt(data.size());
            z.next_out = reinterpret_cast<Bytef*>(unpacked.data());
            z.avail_out = uInt(unpacked.size());
            // One call with Z_FINISH is enough because the output buffer already has the full
            // unpacked size. Any result but Z_STREAM_END, such as cut-off data, returns empty
            // below, the same as an entry that is missing.
            const int done = inflate(&z, Z_FINISH);
            inflateEnd(&z);
            return done == Z_STREAM_END ? unpacked : QByteArray();
        }
        // Steps to the next central header: 46 fixed bytes, then name, extra field and comment,
        // each of variable length.
        at += 46 + nameSize + u16(at + 30) + u16(at + 32);
    }
    return {};
}

class ReportOutputTest : public ReportEngineTest {
protected:
    void SetUp() override
    {
        ReportEngineTest::SetUp();
        // Makes two groups of 15 rows: "Item 00" to "Item 14" in ER, "Item 15" to "Item 29" in
        // WARD. Tests below rely on this, for instance on two entries in the group tree and on the
        // figures of Item 14.
        for (int i = 0; i < 30; ++i)
            move(i < 15 ? "ER" : "WARD", QString("Item %1").arg(i, 2, 10, QChar('0')), 1, 2.5);
        setPrintToFolder(out.path());
    }
    QTemporaryDir out;
};

TEST_F(ReportOutputTest, PrintsCopiesWithAndWithoutTheDialog)
{
    auto r = movements();
    const int pages = r->render().pageCount();
    // With a single page, a mix-up between pages and copies could go unnoticed in the products
    // checked below.
    ASSERT_GT(pages, 1);

    ASSERT_TRUE(r->printOut(false, 3));
    ASSERT_EQ(printJobs().size(), 1);
    EXPECT_EQ(printJobs()[0].copies, 3);
    EXPECT_FALSE(printJobs()[0].withDialog);
    // The copies are in the output itself: a report of 2 pages printed 3 times must hold 6 page
    // objects.
    EXPECT_EQ(pdfPages(printJobs()[0].output), 3 * pages);

    // A dialog turned down must return false and add no job, so the count stays at 1.
    platform::setModalHandler("QPrintDialog", [](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_FALSE(r->printOut(true, 1));
    EXPECT_EQ(printJobs().size(), 1);

    // Sets the copies on the dialog's own printer, as a user would. The 2 chosen here must win
    // over the 1 passed to printOut.
    platform::setModalHandler("QPrintDialog", [](QDialog& d) {
        static_cast<QPrintDialog&>(d).printer()->setCopyCount(2);
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(r->printOut(true, 1));
    ASSERT_EQ(printJobs().size(), 2);
    EXPECT_TRUE(printJobs()[1].withDialog);
    EXPECT_EQ(pdfPages(printJobs()[1].output), 2 * pages);
}

TEST_F(ReportOutputTest, PrintingWithoutAPrinterSaysSo)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    // Takes back the folder set in SetUp; with it in place the job would be written there and no
    // printer would be missed.
    setPrintToFolder({});
    prompts->answer(platform::BoxAnswer::Ok);
    EXPECT_FALSE(movements()->printOut(false, 1));
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(prompts->last().text, "No printer is installed on this workstation, so \"Movements\" was not printed. "
                                     "Install a printer and print it again.");
}

TEST_F(ReportOutputTest, ExportsThePagesToEachFormat)
{
    auto r = movements();
    const int pages = r->render().pageCount();

    r->exportTo(ExportFormat::Pdf, out.filePath("m.pdf"));
    EXPECT_EQ(head(out.filePath("m.pdf"), 4), "%PDF");
    EXPECT_EQ(pdfPages(out.filePath("m.pdf")), pages);

    r->exportTo(ExportFormat::Excel, out.filePath("m.xlsx"));
    r->exportTo(ExportFormat::ExcelTabular, out.filePath("t.xlsx"));
    EXPECT_EQ(head(out.filePath("m.xlsx"), 2), "PK");
    EXPECT_EQ(head(out.filePath("t.xlsx"), 2), "PK");

    r->exportTo(ExportFormat::RichText, out.filePath("m.rtf"));
    QFile rtf(out.filePath("m.rtf"));
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(rtf.readAll());
    EXPECT_TRUE(text.startsWith("{\\rtf1"));
    // The page break stands between pages, so there is one fewer than there are pages.
    EXPECT_EQ(text.count("\\page\n"), pages - 1);
    // A row is a paragraph with a tab stop per item: left-aligned at its left edge, right-aligned
    // at its right edge, from the margin.
    EXPECT_TRUE(text.contains("\\tx200\\tqr\\tx5000\\tqr\\tx6500 \\tab{\\fs18 Item 14}\\tab{\\fs18 1}\\tab{\\fs18 2.50}\\par"));

    // The folder does not exist, so each format has to throw. Coming back from exportTo normally
    // is the failure, and the error must name the engine as its source.
    for (ExportFormat f : {ExportFormat::Pdf, ExportFormat::Excel, ExportFormat::RichText}) {
        try {
            r->exportTo(f, out.filePath("no/such/folder/x"));
            ADD_FAILURE() << int(f);
        } catch (const platform::AppError& e) {
            EXPECT_EQ(e.source(), kEngineSource);
        }
    }
}

// A spreadsheet's numbers are the figures the pages show: a sum of 167.17 and 645.03 (in binary
// 812.1999999999999) is 812.2, an unformatted 0.1 + 0.2 is 0.3.
TEST_F(ReportOutputTest, TheSpreadsheetHoldsTheFiguresThePagesShow)
{
    // Clears the fixture's 30 rows so that the sums come from the two rows below alone.
    exec("DELETE FROM tbMove");
    move("ER", "Gauze", 0.1 + 0.2, 167.17);
    move("ER", "Tape", 1, 645.03);
    auto r = movements();
    for (ExportFormat f : {ExportFormat::Excel, ExportFormat::ExcelTabular}) {
        SCOPED_TRACE(int(f));
        r->exportTo(f, out.filePath("sums.xlsx"));
        const QByteArray sheet = zipEntry(out.filePath("sums.xlsx"), "xl/worksheets/sheet1.xml");
        ASSERT_FALSE(sheet.isEmpty());
        // Both rows belong to ER, so the location's sum and the report's are the same figure and
        // it appears twice.
        EXPECT_EQ(sheet.count("<v>812.2</v>"), 2) << sheet.toStdString(); // the location's and the report's
        EXPECT_TRUE(sheet.contains("<v>0.3</v>")) << sheet.toStdString();
        EXPECT_TRUE(sheet.contains("<v>645.03</v>")) << sheet.toStdString();
        // Looks for three or more decimals in any cell value: 812.1999999999999 would match, 812.2
        // and 645.03 do not.
        EXPECT_FALSE(QString::fromUtf8(sheet).contains(QRegularExpression("<v>-?[0-9]+\\.[0-9]{3,}</v>")))
            << sheet.toStdString(); // no binary rest in any number
    }
}

TEST_F(ReportOutputTest, ViewerMovesPagesZoomsAndFollowsTheGroupTree)
{
    ReportViewer v;
    v.resize(900, 700);
    v.setReportSource(movements());
    v.viewReport();
    // More than two pages, so that page 2 is not yet the last one and showLastPage has somewhere
    // to go.
    ASSERT_GT(v.pageCount(), 2);
    EXPECT_EQ(v.currentPage(), 1);
    auto* next = v.findChild<QAction*>("actNextPage");
    auto* first = v.findChild<QAction*>("actFirstPage");
    EXPECT_FALSE(first->isEnabled());
    next->trigger();
    EXPECT_EQ(v.currentPage(), 2);
    v.showLastPage();
    EXPECT_EQ(v.currentPage(), v.pageCount());
    EXPECT_FALSE(next->isEnabled());

    QTreeWidget* tree = v.groupTree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "WARD");
    // The viewer stands on the last page at this point, so arriving at page 1 shows that the click
    // on the first group moved it.
    emit tree->itemClicked(tree->topLevelItem(0), 0);
    EXPECT_EQ(v.currentPage(), 1);

    v.zoom(200);
    const int wide = v.findChild<QWidget*>("pageView")->width();
    v.zoom(50);
    // From 200 to 50 the width should shrink about four times; asking for more than three leaves
    // room for margins and rounding.
    EXPECT_LT(v.findChild<QWidget*>("pageView")->width() * 3, wide);

    v.setEnableGroupTree(false);
    EXPECT_TRUE(tree->isHidden());
    EXPECT_FALSE(v.findChild<QAction*>("actGroupTree")->isVisible());
}

TEST_F(ReportOutputTest, ViewerExportsWhereTheDialogSays)
{
    ReportViewer v;
    v.setReportSource(movements());
    v.viewReport();
    // The name has no ending, so the .rtf expected below can only come from the filter chosen.
    const QString target = out.filePath("chosen");
    platform::setModalHandler("QFileDialog", [&](QDialog& d) {
        auto& fd = static_cast<QFileDialog&>(d);
        fd.selectNameFilter("Rich Text Format (*.rtf)");
        fd.selectFile(target);
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(v.exportReport());
    EXPECT_EQ(head(target + ".rtf", 6), "{\\rtf1");
}

// The file written is of the type its name says; a name that says no type takes the chosen one's
// ending. Whenever the name and the type chosen differ, a box tells which was written.
TEST_F(ReportOutputTest, ViewerWritesTheTypeTheNameSaysAndTellsIt)
{
    const QString pdf = "PDF (*.pdf)", excel = "Excel Workbook (*.xlsx)", data = "Excel Workbook, data only (*.xlsx)",
                  rtf = "Rich Text Format (*.rtf)";
    struct Row {
        QString typed, chosen, written;
        QByteArray head;
        QString told; // empty: no box
        bool pageFooters = true; // an Excel workbook's pages whole, not the data only
    };
    // The rows cover three cases. A known ending, in any letter case, decides the type over the
    // filter. An .xlsx name fits both Excel types, so there the filter still decides between whole
    // pages and data only. Any other name gets the filter's ending added: "name" silently, but
    // "name.txt" and even "name." with a box, since their dot reads as an ending that is not
    // known.
    const QList<Row> rows{
        {"name.xlsx", pdf, "name.xlsx", "PK",
         "The name \"name.xlsx\" says an Excel workbook, so an Excel workbook was written, not a PDF."},
        {"Name.XLSX", rtf, "Name.XLSX", "PK",
         "The name \"Name.XLSX\" says an Excel workbook, so an Excel workbook was written, not a Rich Text file."},
        {"name.pdf", data, "name.pdf", "%PDF",
         "The name \"name.pdf\" says a PDF, so a PDF was written, not an Excel workbook of the data only."},
        {"name.rtf", pdf, "name.rtf", "{\\rtf",
         "The name \"name.rtf\" says a Rich Text file, so a Rich Text file was written, not a PDF."},
        {"name.pdf", pdf, "name.pdf", "%PDF", {}},
        {"name.xlsx", excel, "name.xlsx", "PK", {}},
        {"name.xlsx", data, "name.xlsx", "PK", {}, false},
        {"name", rtf, "name.rtf", "{\\rtf", {}},
        {"name", data, "name.xlsx", "PK", {}, false},
        {"name.txt", pdf, "name.txt.pdf", "%PDF",
         "The name \"name.txt\" does not end in .pdf, .xlsx or .rtf, so a PDF was written, named \"name.txt.pdf\"."},
        {"name.xls", excel, "name.xls.xlsx", "PK",
         "The name \"name.xls\" does not end in .pdf, .xlsx or .rtf, so an Excel workbook was written, named "
         "\"name.xls.xlsx\"."},
        {"name.", rtf, "name..rtf", "{\\rtf",
         "The name \"name.\" does not end in .pdf, .xlsx or .rtf, so a Rich Text file was written, named "
         "\"name..rtf\"."},
    };
    ReportViewer v;
    v.setReportSource(movements());
    v.viewReport();
    for (const Row& row : rows) {
        SCOPED_TRACE((row.typed + " as " + row.chosen).toStdString());
        // A new folder for each row keeps an earlier row's file from raising the replace question
        // or showing up in the listing below.
        QTemporaryDir folder;
        platform::setModalHandler("QFileDialog", [&](QDialog& d) {
            auto& fd = static_cast<QFileDialog&>(d);
            fd.setDirectory(folder.path());
            fd.selectNameFilter(row.chosen);
            fd.selectFile(row.typed);
            d.accept(); // the dialog's own Save: it adds nothing to the name typed
            return d.result();
        });
        prompts->shown.clear();
        if (!row.told.isEmpty())
            prompts->answer(platform::BoxAnswer::Ok);
        EXPECT_TRUE(v.exportReport());
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{row.written});
        const QString written = QDir(folder.path()).filePath(row.written);
        EXPECT_EQ(head(written, row.head.size()), row.head);
        // Both Excel types begin with "PK", so they are told apart by content: "nobody" is among
        // the workbook's strings only when the page footers were written.
        if (row.head == "PK")
            EXPECT_EQ(zipEntry(written, "xl/sharedStrings.xml").contains("nobody"), row.pageFooters);
        if (row.told.isEmpty()) {
            EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->texts().join('\n').toStdString();
        } else {
            ASSERT_EQ(prompts->shown.size(), 1);
            EXPECT_EQ(prompts->last().text.toStdString(), row.told.toStdString());
            EXPECT_EQ(prompts->last().icon, platform::BoxIcon::Information);
            EXPECT_EQ(prompts->last().buttons, platform::BoxButtons::Ok);
        }
    }
}

// A name the export gave an ending to may stand already: it is replaced only when the clerk says
// so, and the question names it. A file of the bare name typed is not asked about, and stays.
TEST_F(ReportOutputTest, ViewerAsksBeforeReplacingAFileOfTheNameItGave)
{
    ReportViewer v;
    v.setReportSource(movements());
    v.viewReport();
    {
        QFile bare(out.filePath("kept"));
        ASSERT_TRUE(bare.open(QIODevice::WriteOnly | QIODevice::Truncate));
        bare.write("bare");
    }
    platform::setModalHandler("QFileDialog", [&](QDialog& d) {
        auto& fd = static_cast<QFileDialog&>(d);
        // The dialog's own question would name "kept", a file the export never writes.
        if (!fd.testOption(QFileDialog::DontConfirmOverwrite)) {
            ADD_FAILURE() << "the dialog asks about the name typed";
            return int(QDialog::Rejected);
        }
        fd.setDirectory(out.path());
        fd.selectNameFilter("PDF (*.pdf)");
        fd.selectFile("kept");
        d.accept();
        return d.result();
    });
    const QString kept = out.filePath("kept.pdf");
    // Each round first puts "earlier" back into kept.pdf, so the answer Yes is tested against a
    // standing file just as No is. After No its first four bytes are still "earl".
    for (platform::BoxAnswer answer : {platform::BoxAnswer::No, platform::BoxAnswer::Yes}) {
        SCOPED_TRACE(int(answer));
        {
            QFile f(kept);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("earlier");
        }
        prompts->shown.clear();
        prompts->answer(answer);
        EXPECT_EQ(v.exportReport(), answer == platform::BoxAnswer::Yes);
        ASSERT_EQ(prompts->shown.size(), 1);
        EXPECT_EQ(prompts->last().text.toStdString(), "\"kept.pdf\" already exists. Do you want to replace it?");
        EXPECT_EQ(prompts->last().buttons, platform::BoxButtons::YesNo);
        EXPECT_EQ(head(kept, 4), answer == platform::BoxAnswer::Yes ? "%PDF" : "earl");
        EXPECT_EQ(head(out.filePath("kept"), 4), "bare");
    }
}

// On a disk that fills up (at once, or part way through the file) every type is told as not
// written, whatever the writer met it at (a buffered write shows only as the file is closed): no
// file is left under the name or beside it, and a file the export was to replace stays byte for
// byte as it was.
TEST_F(ReportOutputTest, AnExportTheDiskCannotHoldIsToldAndCostsNoFile)
{
    // Long enough that the Rich Text is written in one block larger than a file's buffer, which a
    // disk filling up part way takes part of without an error.
    for (int i = 30; i < 400; ++i)
        move("WARD", QString("Item %1").arg(i, 3, 10, QChar('0')), 1, 2.5);
    ReportViewer v;
    v.setReportSource(movements());
    v.viewReport();
    // The handler holds these by reference; each kind sets them before exporting, so one handler
    // serves all four.
    QString filter, name;
    platform::setModalHandler("QFileDialog", [&](QDialog& d) {
        auto& fd = static_cast<QFileDialog&>(d);
        fd.setDirectory(out.path());
        fd.selectNameFilter(filter);
        fd.selectFile(name);
        d.accept();
        return d.result();
    });
    // The letters repeat every 23 bytes, which does not line up with block sizes that are powers
    // of two: byte 16384 is 'i', not 'a'. A block lost, moved or written twice would therefore
    // change the content.
    QByteArray earlier(40000, '\0');
    for (qsizetype i = 0; i < earlier.size(); ++i)
        earlier[i] = char('a' + i % 23);
    const struct {
        const char* filter;
        const char* name;
    } kinds[] = {{"PDF (*.pdf)", "big.pdf"},
                 {"Excel Workbook (*.xlsx)", "big.xlsx"},
                 {"Excel Workbook, data only (*.xlsx)", "big.xlsx"},
                 {"Rich Text Format (*.rtf)", "big.rtf"}};
    for (const auto& kind : kinds) {
        filter = kind.filter;
        name = kind.name;
        const QString path = out.filePath(name);
        // How much the whole file needs, on a disk with room.
        QFile::remove(path);
        prompts->shown.clear();
        ASSERT_TRUE(v.exportReport()) << prompts->texts().join(" | ").toStdString();
        const qint64 whole = QFileInfo(path).size();
        // Rich Text must exceed 32768 bytes so that half of it, the room given below, is still
        // more than 16384.
        ASSERT_GT(whole, name.endsWith(".rtf") ? 2 * 16384 : 100);
        for (const bool standing : {false, true}) {
            for (const qint64 room : {qint64(0), whole / 2}) {
                SCOPED_TRACE(QString("%1, %2 bytes of room%3").arg(kind.filter).arg(room).arg(standing ? ", replacing" : "").toStdString());
                const testsupport::ExportNotWritten target(path, standing ? earlier : QByteArray());
                prompts->shown.clear();
                if (standing)
                    prompts->answer(platform::BoxAnswer::Yes);
                // Answers are used in the order queued: when a file stands there, Yes goes to the
                // replace question first and Ok to the message that nothing was written.
                prompts->answer(platform::BoxAnswer::Ok);
                // Starts as true so that only a false returned by the export can pass the check
                // below.
                bool written = true;
                {
                    // The limit lasts for this block only; the checks after it, which touch the
                    // disk again, run with room restored.
                    testsupport::FullDisk full{rlim_t(room)};
                    written = v.exportReport();
                }
                EXPECT_FALSE(written);
                ASSERT_FALSE(prompts->shown.isEmpty());
                // The last box is the one compared, because a replace question may have come
                // before it.
                EXPECT_EQ(prompts->last().text, target.told());
                target.expectNothingLost();
            }
        }
    }
}

} // namespace
