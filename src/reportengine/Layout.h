#pragma once
// Turns a report's definition and rows into pages (internal to the engine).
#include "db/Recordset.h"
#include "reportengine/Rendering.h"
#include "reportengine/ReportDefinition.h"
#include <QDateTime>
#include <QHash>

namespace reportengine {

struct LayoutInput {
    const ReportDefinition* def = nullptr;
    const db::Recordset* records = nullptr;            // the first table's rows
    QString recordsTable;                              // its name, upper case
    QHash<QString, const db::Recordset*> lookups;      // further tables by upper-case name
    QHash<QString, QVariant> parameters;               // by trimmed upper-case name
    QString reportTitle;
    QString reportComments;
    QDateTime printedAt;
};

Rendering layoutReport(const LayoutInput& in);

} // namespace reportengine
