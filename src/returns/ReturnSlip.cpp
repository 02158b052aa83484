/*
 * Each slip goes through one chain: path resolved and checked, report opened, parameters filled,
 * saved rows dropped, tables repointed, then printed.
 */
#include "returns/ReturnSlip.h"
#include "printing/ReportFiles.h"
#include "reportengine/Report.h"

namespace returns {

QString slipPath(const QString& fileName)
{
    const QString path = mdlMain::GetReportPath(fileName);
    mdlMain::CheckReportFile(path);
    return path;
}

std::shared_ptr<reportengine::Report> openSlip(const QString& fileName, const QHash<QString, QString>& values)
{
    std::shared_ptr<reportengine::Report> report = reportengine::Report::open(slipPath(fileName));
    for (reportengine::ParameterField& field : report->parameterFields()) {
        // Only the field's name is normalised, so keys must already be trimmed and upper case: "
        // Name " finds "NAME", never "Name".
        const auto it = values.find(field.name().trimmed().toUpper());
        if (it != values.end())
            field.setCurrentValue(it.value());
    }
    // The rows of this entry, not those of an earlier showing.
    report->discardSavedData();
    mdlMain::repointReportTables(*report, "INVENTORY");
    return report;
}

void printSlip(const QString& fileName, const QHash<QString, QString>& values)
{
    // The temporary pointer keeps the report alive until printOut returns.
    openSlip(fileName, values)->printOut(false);
}

} // namespace returns
