#pragma once
// A report exported to the name the clerk chose in a save dialog: the viewer's export and the
// report window's own panel share it, so every export names and tells its file the same way.
#include <QList>
#include <QString>

class QFileDialog;

namespace reportengine {

class Report;
enum class ExportFormat;

// A type a report is exported as, as a save dialog offers it.
struct ExportKind {
    QString filter;
    ExportFormat format;
    QString suffix;
    QString what; // as the clerk is told it
};

// The types a name's ending says: the first type of an ending is the one a name with it says.
const QList<ExportKind>& exportKinds();

// Prepares a save dialog for an export: the dialog itself never asks about replacing a file,
// since the name written may not be the name typed; exportChosen asks about the one written.
void prepareExportDialog(QFileDialog& dialog);

// Writes `report` to the name chosen (`selected`) for the type chosen. A name whose ending says a
// type is written as that type (told, when it is not the type chosen); any other name gets the
// chosen type's ending (told, when the name has an ending of its own). A file standing at the
// name written is replaced only when the clerk says so, and the question names it. A file that
// cannot be written, at any point until it is flushed and closed, is told; nothing is left of it,
// and a file it would have replaced stays as it was. True when the file was written.
bool exportChosen(Report& report, const QString& selected, const ExportKind& chosen);

} // namespace reportengine
