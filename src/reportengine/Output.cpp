// Printing and the exports: every output draws or writes the pages that render() made.
#include "platform/ModalDisplay.h"
#include "platform/Prompter.h"
#include "reportengine/EngineError.h"
#include "reportengine/PdfFile.h"
#include "reportengine/Report.h"
#include "reportengine/ValueFormat.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QRandomGenerator>
#include <xlsxwriter.h>
#include <cmath>
#include <cerrno>
#include <set>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace reportengine {
namespace {

// A file an export could not write, told in the clerk's words (never the writer's own).
platform::AppError notWritten(const QString& path)
{
    const QFileInfo file(path);
    if (!file.absoluteDir().exists())
        return engineError("The report was not exported: the folder " + QDir::toNativeSeparators(file.absolutePath())
                           + " does not exist.");
    return engineError("The report was not exported: " + QDir::toNativeSeparators(file.absoluteFilePath())
                       + " cannot be written.");
}

QString g_printFolder;
QString g_printerName;
QList<PrintJob> g_jobs;

QPageLayout layoutFor(const QSize& paper)
{
    const QSizeF inches(paper.width() / 1440.0, paper.height() / 1440.0);
    const bool landscape = inches.width() > inches.height();
    const QPageSize size(landscape ? inches.transposed() : inches, QPageSize::Inch, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

void drawPages(QPagedPaintDevice& device, QPainter& p, const Rendering& r, int copies)
{
    const QRectF target(0, 0, p.device()->width(), p.device()->height());
    bool first = true;
    for (int c = 0; c < copies; ++c)
        for (int i = 0; i < r.pageCount(); ++i) {
            if (!first)
                device.newPage();
            first = false;
            r.paintPage(p, r.pages.build(i), target);
        }
}

QString docName(const Report& r) { return r.title().isEmpty() ? QFileInfo(r.fileName()).completeBaseName() : r.title(); }

bool isNumberValue(const QVariant& v)
{
    const int t = v.typeId();
    return t == QMetaType::Double || t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Float;
}

// Page items an export writes: page headers once and no page footers for the tabular form.
bool exported(const PageItem& it, int page, bool tabular)
{
    if (!tabular)
        return true;
    if (it.band == SectionKind::PageFooter)
        return false;
    return it.band != SectionKind::PageHeader || page == 0;
}

} // namespace

// QSaveFile's commit takes no notice of a write that fails as it flushes its buffer on closing:
// the buffer is flushed, and its failure told, first.
bool wholeAndInPlace(QSaveFile& file) { return file.flush() && file.commit(); }

namespace {

// Through Qt's PDF writer: for a report whose text needs a font that cannot be embedded.
void writePdfWithQt(Report& report, const Rendering& r, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw notWritten(path);
    {
        QPdfWriter w(&file);
        w.setResolution(1200);
        w.setPageLayout(layoutFor(r.paper));
        w.setTitle(docName(report));
        QPainter p;
        if (!p.begin(&w))
            throw notWritten(path);
        drawPages(w, p, r, 1);
        p.end();
    }
    if (!wholeAndInPlace(file))
        throw notWritten(path);
}

// The workbook's writer takes a name, not a device: it writes under a temporary name beside the
// file, which is put in place once the workbook is closed whole and on the disk, so that a failed
// export leaves neither part of a workbook nor less of the file it would have replaced.
class WrittenAside {
public:
    explicit WrittenAside(const QString& path)
        : m_path(path)
    {
        // Made as the file itself would be (the user's mask), or with the modes of the file it
        // replaces; the name stays taken until the file is put in place or removed.
        const QByteArray target = QFile::encodeName(QFileInfo(path).absoluteFilePath());
        for (int tries = 0; tries < 100 && m_aside.isEmpty(); ++tries) {
            const QByteArray name = target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno == EEXIST)
                continue;
            if (fd < 0)
                break;
            struct stat standing {};
            if (::stat(target.constData(), &standing) == 0)
                (void)::fchmod(fd, standing.st_mode & 07777);
            ::close(fd);
            m_aside = name;
        }
        if (m_aside.isEmpty())
            throw notWritten(path);
    }
    ~WrittenAside()
    {
        if (!m_aside.isEmpty())
            ::unlink(m_aside.constData());
    }
    WrittenAside(const WrittenAside&) = delete;
    WrittenAside& operator=(const WrittenAside&) = delete;

    const QByteArray& name() const { return m_aside; }
    void putInPlace()
    {
        const int fd = ::open(m_aside.constData(), O_RDONLY | O_CLOEXEC);
        const bool synced = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!synced || ::rename(m_aside.constData(), QFile::encodeName(QFileInfo(m_path).absoluteFilePath()).constData()) != 0)
            throw notWritten(m_path);
        m_aside.clear();
    }

private:
    QString m_path;
    QByteArray m_aside;
};

void writePdf(Report& report, const Rendering& r, const QString& path)
{
    try {
        PdfFile pdf(path, r.paper, docName(report));
        if (!pdf.isOpen())
            throw notWritten(path);
        for (int i = 0; i < r.pageCount(); ++i)
            pdf.addPage(r.pages.build(i));
        if (!pdf.finish())
            throw notWritten(path);
    } catch (const PdfFile::FontNotEmbeddable&) {
        writePdfWithQt(report, r, path);
    }
}

void writeExcel(Report& report, const Rendering& r, const QString& path, bool tabular)
{
    // Columns are the distinct left edges of the exported texts, rows the distinct tops.
    std::set<int> lefts;
    double rightmost = 0;
    for (int pg = 0; pg < r.pageCount(); ++pg)
        for (const PageItem& it : r.pages.build(pg).items)
            if (it.kind == PageItem::Kind::Text && exported(it, pg, tabular)) {
                lefts.insert(int(std::lround(it.rect.left())));
                rightmost = std::max(rightmost, it.rect.right());
            }
    const std::vector<int> cols(lefts.begin(), lefts.end());

    WrittenAside file(path);
    lxw_workbook* wb = workbook_new(file.name().constData());
    if (!wb)
        throw notWritten(path);
    QString sheet = docName(report).left(31);
    for (QChar& c : sheet)
        if (QStringLiteral("[]:*?/\\").contains(c))
            c = ' ';
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.isEmpty() ? nullptr : sheet.toUtf8().constData());
    for (size_t i = 0; i < cols.size(); ++i) {
        const double next = i + 1 < cols.size() ? cols[i + 1] : rightmost;
        worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i), std::max(2.0, (next - cols[i]) / 105.0), nullptr);
    }
    QHash<QString, lxw_format*> formats;
    auto formatFor = [&](const PageItem& it, bool number) {
        const QString numFormat = number && !it.format.isEmpty() ? it.format : QString();
        const QString k = QString::number(it.font.bold) + QString::number(it.font.italic) + QString::number(int(it.align)) + numFormat;
        auto f = formats.find(k);
        if (f != formats.end())
            return f.value();
        lxw_format* fmt = workbook_add_format(wb);
        if (it.font.bold)
            format_set_bold(fmt);
        if (it.font.italic)
            format_set_italic(fmt);
        format_set_align(fmt, it.align == Align::Right ? LXW_ALIGN_RIGHT : it.align == Align::Center ? LXW_ALIGN_CENTER : LXW_ALIGN_LEFT);
        if (!numFormat.isEmpty())
            format_set_num_format(fmt, numFormat.toUtf8().constData());
        return formats.insert(k, fmt).value();
    };

    lxw_row_t row = 0;
    for (int pg = 0; pg < r.pageCount(); ++pg) {
        const Page page = r.pages.build(pg);
        for (const auto& items : page.rows()) {
            QMap<int, QList<const PageItem*>> cells;
            for (const PageItem* it : items)
                if (exported(*it, pg, tabular))
                    cells[int(std::lower_bound(cols.begin(), cols.end(), int(std::lround(it->rect.left()))) - cols.begin())] << it;
            if (cells.isEmpty())
                continue;
            for (auto c = cells.begin(); c != cells.end(); ++c) {
                const PageItem& first = *c.value().first();
                if (c.value().size() == 1 && isNumberValue(first.value)) {
                    // The figure the page shows, not a sum's binary rest (812.2, never 812.1999999999999).
                    worksheet_write_number(ws, row, lxw_col_t(c.key()), shownNumber(first.value.toDouble(), first.format),
                                           formatFor(first, true));
                    continue;
                }
                QStringList texts;
                for (const PageItem* it : c.value())
                    texts << it->text;
                worksheet_write_string(ws, row, lxw_col_t(c.key()), texts.join(' ').toUtf8().constData(), formatFor(first, false));
            }
            ++row;
        }
    }
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR)
        throw notWritten(path);
    file.putInPlace();
}

QString rtfText(const QString& text)
{
    QString out;
    for (QChar c : text) {
        if (c == '\\' || c == '{' || c == '}')
            out += '\\' + QString(c);
        else if (c == '\n')
            out += "\\line ";
        else if (c.unicode() > 127)
            out += "\\u" + QString::number(qint16(c.unicode())) + '?';
        else
            out += c;
    }
    return out;
}

void writeRtf(Report& report, const Rendering& r, const QString& path)
{
    const ReportDefinition& d = report.definition();
    const int ml = d.margins.left();
    QString rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 " + rtfText(d.font.family) + ";}}\n";
    rtf += QString("\\paperw%1\\paperh%2\\margl%3\\margr%4\\margt%5\\margb%6%7\n")
               .arg(r.paper.width()).arg(r.paper.height()).arg(ml).arg(d.margins.right())
               .arg(d.margins.top()).arg(d.margins.bottom()).arg(r.paper.width() > r.paper.height() ? "\\landscape" : "");
    for (int pg = 0; pg < r.pageCount(); ++pg) {
        if (pg > 0)
            rtf += "\\page\n";
        const Page page = r.pages.build(pg);
        for (const auto& items : page.rows()) {
            // Each row is a paragraph with a tab stop where each item stands.
            QString stops, body;
            for (const PageItem* it : items) {
                const int left = int(std::lround(it->rect.left())) - ml;
                const int right = int(std::lround(it->rect.right())) - ml;
                if (it->align == Align::Right)
                    stops += "\\tqr\\tx" + QString::number(right);
                else if (it->align == Align::Center)
                    stops += "\\tqc\\tx" + QString::number((left + right) / 2);
                else if (left > 0)
                    stops += "\\tx" + QString::number(left);
                if (it->align != Align::Left || left > 0)
                    body += "\\tab";
                body += QString("{\\fs%1%2%3%4 %5}")
                            .arg(int(std::lround(it->font.size * 2)))
                            .arg(it->font.bold ? "\\b" : "")
                            .arg(it->font.italic ? "\\i" : "")
                            .arg(it->font.underline ? "\\ul" : "")
                            .arg(rtfText(it->text));
            }
            rtf += "\\pard\\plain" + stops + ' ' + body + "\\par\n";
        }
    }
    rtf += "}\n";
    // Written whole or not at all: a write the disk refuses shows at the latest when the file is
    // flushed and closed, and a file it would have replaced stays as it was.
    // A disk that fills up part way takes part of a write without an error: the whole must go.
    const QByteArray bytes = rtf.toLatin1();
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !wholeAndInPlace(f))
        throw notWritten(path);
}

} // namespace

void setPrintToFolder(const QString& folder) { g_printFolder = folder; }
QString workstationPrinter() { return g_printerName; }
void setWorkstationPrinter(const QString& printerName) { g_printerName = printerName; }
const QList<PrintJob>& printJobs() { return g_jobs; }
void clearPrintJobs() { g_jobs.clear(); }

bool Report::printOut(bool promptUser, int copies, QWidget* parent)
{
    const Rendering& r = render(); // a report that cannot be built fails before any dialog
    QPrinter printer(QPrinter::HighResolution);
    QString output;
    if (!g_printFolder.isEmpty()) {
        output = QDir(g_printFolder).filePath(QString("%1-%2.pdf").arg(g_jobs.size() + 1, 3, 10, QChar('0')).arg(QFileInfo(m_fileName).completeBaseName()));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output);
    } else if (!g_printerName.isEmpty()) {
        printer.setPrinterName(g_printerName);
    }
    if (g_printFolder.isEmpty() && !promptUser && QPrinterInfo::availablePrinterNames().isEmpty()) {
        platform::msgBox("No printer is installed on this workstation, so \"" + docName(*this) +
                             "\" was not printed. Install a printer and print it again.",
                         platform::BoxIcon::Exclamation);
        return false;
    }
    printer.setPageLayout(layoutFor(r.paper));
    printer.setFullPage(true);
    printer.setDocName(docName(*this));
    printer.setCopyCount(std::max(1, copies));
    if (promptUser) {
        QPrintDialog dialog(&printer, parent);
        if (platform::showModal(dialog) != QDialog::Accepted)
            return false;
    }
    const int wanted = std::max(1, printer.copyCount());
    int loops = 1;
    if (printer.outputFormat() == QPrinter::PdfFormat || !printer.supportsMultipleCopies()) {
        loops = wanted;
        printer.setCopyCount(1);
    }
    QPainter p;
    if (!p.begin(&printer))
        throw engineError("The printer " + printer.printerName() + " could not start printing \"" + docName(*this) + "\".");
    drawPages(printer, p, r, loops);
    p.end();
    if (!g_printFolder.isEmpty()) {
        QString text;
        for (const Page& page : r.pages)
            text += page.plainText();
        g_jobs << PrintJob{QFileInfo(m_fileName).fileName(), wanted, r.pageCount(), promptUser, output, text};
    }
    return true;
}

void Report::exportTo(ExportFormat format, const QString& path)
{
    const Rendering& r = render();
    switch (format) {
    case ExportFormat::Pdf:
        writePdf(*this, r, path);
        break;
    case ExportFormat::Excel:
    case ExportFormat::ExcelTabular:
        writeExcel(*this, r, path, format == ExportFormat::ExcelTabular);
        break;
    case ExportFormat::RichText:
        writeRtf(*this, r, path);
        break;
    }
}

} // namespace reportengine
