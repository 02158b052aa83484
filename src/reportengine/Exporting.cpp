/*
 * Turns a name picked in a save dialog into an exported report file. A fixed list of export types
 * supplies the dialog's filters, the endings and the wording of the messages. The export first
 * settles the type and final path from the typed ending, then asks about replacing a file at that
 * path, and only then has the report write it. Refusal and failure both return false.
 */
#include "reportengine/Exporting.h"
#include "platform/AppError.h"
#include "platform/Prompter.h"
#include "reportengine/Report.h"
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <algorithm>

namespace reportengine {

namespace {
QString tr(const char* text) { return QCoreApplication::translate("reportengine::ReportViewer", text); }
} // namespace

const QList<ExportKind>& exportKinds()
{
    // Built on the first call and kept, so the texts stay in the language active then. Order
    // matters: of the two xlsx types, a search by ending finds the plain workbook first.
    static const QList<ExportKind> kinds{
        {tr("PDF (*.pdf)"), ExportFormat::Pdf, "pdf", tr("a PDF")},
        {tr("Excel Workbook (*.xlsx)"), ExportFormat::Excel, "xlsx", tr("an Excel workbook")},
        {tr("Excel Workbook, data only (*.xlsx)"), ExportFormat::ExcelTabular, "xlsx",
         tr("an Excel workbook of the data only")},
        {tr("Rich Text Format (*.rtf)"), ExportFormat::RichText, "rtf", tr("a Rich Text file")}};
    return kinds;
}

void prepareExportDialog(QFileDialog& dialog)
{
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
}

bool exportChosen(Report& report, const QString& selected, const ExportKind& chosen)
{
    // The name typed decides when its ending names a type; else the type chosen gives the name its ending.
    QString path = selected;
    const QString typed = QFileInfo(path).fileName();
    // Lower-cased so that "Stock.PDF" matches the suffix "pdf".
    const QString ending = QFileInfo(path).suffix().toLower();
    const ExportKind* written = &chosen;
    QString told;
    // An ending that already fits skips the search, which keeps a data-only choice with an .xlsx
    // name from becoming the plain workbook.
    if (ending != chosen.suffix) {
        const QList<ExportKind>& kinds = exportKinds();
        const auto named = std::find_if(kinds.begin(), kinds.end(), [&](const ExportKind& k) { return k.suffix == ending; });
        if (named != kinds.end()) {
            written = &*named;
            if (written->format != chosen.format)
                told = tr("The name \"%1\" says %2, so %2 was written, not %3.").arg(typed, written->what, chosen.what);
        } else {
            // With PDF chosen, "Stock" becomes "Stock.pdf" without a message, while "Stock.old"
            // becomes "Stock.old.pdf" and the clerk is told.
            path += '.' + chosen.suffix;
            if (typed.contains('.')) {
                // The endings a name may have, the chosen type's first where the list has it not.
                QStringList endings;
                // The shared xlsx ending is listed once, so the message reads ".pdf, .xlsx or
                // .rtf".
                for (const ExportKind& k : kinds)
                    if (!endings.contains('.' + k.suffix))
                        endings << '.' + k.suffix;
                if (!endings.contains('.' + chosen.suffix))
                    endings.prepend('.' + chosen.suffix);
                const QString last = endings.takeLast();
                told = tr("The name \"%1\" does not end in %2 or %3, so %4 was written, named \"%5\".")
                           .arg(typed, endings.join(", "), last, chosen.what, QFileInfo(path).fileName());
            }
        }
    }
    // Checked only now, because the ending added above may have changed the path.
    const bool stood = QFileInfo::exists(path);
    if (stood
        && platform::msgBox(tr("\"%1\" already exists. Do you want to replace it?").arg(QFileInfo(path).fileName()),
                            platform::BoxIcon::Exclamation, platform::BoxButtons::YesNo)
               != platform::BoxAnswer::Yes)
        return false;
    try {
        report.exportTo(written->format, path);
    } catch (...) {
        // The writers put a file in place only once it is whole: nothing is left to take away.
        platform::msgBox(platform::currentError().description(), platform::BoxIcon::Exclamation);
        return false;
    }
    // Held back until the export has succeeded, since the text says the file was written.
    if (!told.isEmpty())
        platform::msgBox(told, platform::BoxIcon::Information);
    return true;
}

} // namespace reportengine
