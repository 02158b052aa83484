#pragma once
// The desk's report engine: a report file (our own JSON format under the .rpt names the desk
// looks up) opened into a report object whose parameter fields are filled by name, whose
// tables are re-pointed and logged on, and which renders its pages once for the viewer, the
// printer and the exports.
#include "reportengine/ReportDefinition.h"
#include "reportengine/Rendering.h"
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;
namespace db { class Connection; }

namespace reportengine {

class Report;

// Export formats, numbered as the desk's callers name them.
enum class ExportFormat { RichText = 4, Excel = 29, ExcelTabular = 30, Pdf = 31 };

// A table's log-on. The report never holds a password: the desk hands its one open
// connection to a log-on it accepts.
struct LogOnInfo {
    QString server;
    QString database;
    QString user;
};

// Gives the connection for a table's log-on, or nullptr to refuse it.
using ConnectionResolver = std::function<db::Connection*(const LogOnInfo&)>;
void setConnectionResolver(ConnectionResolver resolver);

class ParameterField {
public:
    QString name() const { return m_def.name; }
    QString type() const { return m_def.type; }
    // Names that begin with "@" are parameters of the report's stored-procedure data source.
    bool feedsDataSource() const { return m_def.name.trimmed().startsWith('@'); }
    bool hasCurrentValue() const { return m_hasValue; }
    QVariant currentValue() const { return m_hasValue ? m_value : QVariant(); }
    // The value is taken as it comes; the field's type only guides its display.
    void setCurrentValue(const QVariant& value);
    void clearCurrentValueAndRange();

private:
    friend class Report;
    Report* m_owner = nullptr;
    ParameterDef m_def;
    QVariant m_value;
    bool m_hasValue = false;
};

class DatabaseTable {
public:
    QString name() const { return m_def.name; }
    QString location() const { return m_def.location; }
    bool isProcedure() const { return m_def.procedure; }
    void setLocation(const QString& location);
    void setLogOnInfo(const QString& server, const QString& database, const QString& user);
    const LogOnInfo& logOnInfo() const { return m_logOn; }

private:
    friend class Report;
    Report* m_owner = nullptr;
    TableDef m_def;
    LogOnInfo m_logOn;
};

class Report {
public:
    // Opens a report file; throws AppError (the engine's file error) when it is missing or is
    // not a report.
    static std::shared_ptr<Report> open(const QString& path);
    static std::shared_ptr<Report> fromJson(const QByteArray& json, const QString& fileName);
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    QString fileName() const { return m_fileName; }
    QString title() const { return m_def.title; }
    const ReportDefinition& definition() const { return m_def; }

    // The two document text properties (special fields ReportTitle and ReportComments).
    QString reportTitle() const { return m_reportTitle; }
    void setReportTitle(const QString& text);
    QString reportComments() const { return m_reportComments; }
    void setReportComments(const QString& text);

    // Parameter fields in file order.
    std::vector<ParameterField>& parameterFields() { return m_params; }
    // The field whose trimmed, upper-cased name is the given one's; null when there is none.
    ParameterField* parameterField(const QString& name);
    // Sets a field by name; false (and nothing set) when the report has no such field.
    bool setParameterValue(const QString& name, const QVariant& value);

    std::vector<DatabaseTable>& tables() { return m_tables; }

    // Forgets the rows of the last rendering, so the next one reads the database again.
    void discardSavedData();
    bool hasSavedData() const { return m_data != nullptr; }

    // The pages, rendered on first use and kept until the report changes.
    const Rendering& render();

    // Prints on the workstation's default printer, with the print dialog when promptUser is
    // set. False when nothing was printed (dialog cancelled, no printer: the user is told).
    bool printOut(bool promptUser = false, int copies = 1, QWidget* parent = nullptr);
    // Writes the rendered pages to a file, under a temporary name beside it put in place only once
    // whole and on the disk; throws AppError when the file cannot be written (a file standing at
    // the name is then left as it was, and nothing of the new one stays).
    void exportTo(ExportFormat format, const QString& path);

    struct Data;
    ~Report();

private:
    friend class ParameterField;
    friend class DatabaseTable;
    Report(ReportDefinition def, QString fileName);
    void changed();
    void fetch();

    ReportDefinition m_def;
    QString m_fileName;
    QString m_reportTitle;
    QString m_reportComments;
    std::vector<ParameterField> m_params;
    std::vector<DatabaseTable> m_tables;
    std::unique_ptr<Data> m_data;
    std::optional<Rendering> m_rendering;
};

// Where printing goes. Empty (the default): the workstation's printers. A folder: every job
// is written there as a PDF and noted in printJobs() (tests and print previews of tools).
void setPrintToFolder(const QString& folder);
// The printer chosen in the desk's printer set-up for this run; empty: the system's default.
QString workstationPrinter();
void setWorkstationPrinter(const QString& printerName);
struct PrintJob {
    QString reportFile;  // the report's file name without folder
    int copies = 1;
    int pages = 0;       // pages of one copy
    bool withDialog = false;
    QString output;      // the PDF written, when printing goes to a folder
    QString text;        // the printed pages' plain text, when printing goes to a folder
};
const QList<PrintJob>& printJobs();
void clearPrintJobs();

} // namespace reportengine
