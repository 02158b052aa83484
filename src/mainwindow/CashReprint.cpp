/*
 * Prepares and prints a cash assessment's slip again. RewriteAssessmentPrintRows goes first: it
 * rebuilds the print rows the report reads and returns the user that the other functions take as
 * printUser. ReprintPrintAssessSlip then opens the report, has FillAssessSlip set its parameters
 * from AssessSlipParameters, points its tables at the Inventory database and prints. The two
 * halves meet only in the print rows and the reference number, so printing without the rewrite
 * shows whatever rows are there.
 */
#include "mainwindow/CashReprint.h"
#include "app/Globals.h"
#include "db/Procedures.h"
#include "platform/AppError.h"
#include "printing/PrintTables.h"
#include "printing/ReportFiles.h"
#include "reportengine/Report.h"
#include "shared/AssessmentSlip.h"
#include "shared/clsCashInfo.h"
#include "shared/mdlMain.h"

namespace cashqueue {

QString RewriteAssessmentPrintRows(const QString& refNum, const QString& buyerName)
{
    // Only a truly empty number falls back to the buyer's name; one made of blanks is still used
    // as the number.
    const QString key = refNum.isEmpty() ? buyerName : refNum;
    auto& c = mdlMain::conn();
    const db::Recordset lines = db::openProcedure(c, "Pharma_GetCashReprint", {key});
    // Leaves before the delete, so a search that finds nothing keeps the existing print rows. It
    // also makes reading row 0 below valid.
    if (lines.isEmpty())
        return {};
    const QString printUser = lines.at(0, "UserID").toString();
    // The delete and the new rows belong together: without the transaction, an error halfway would
    // leave a slip with some of its lines missing.
    db::Transaction t(c, "reprint of assessment " + refNum.trimmed());
    // The slip's rows are keyed by "CASH" and the number alone, so a reprint by one clerk
    // replaces those another clerk wrote instead of adding to them.
    c.execute("DELETE FROM tbPharmaChargePrint WHERE IDNum = ? AND RefNum = ?", {QStringLiteral("CASH"), refNum});
    for (int r = 0; r < lines.recordCount(); ++r) {
        const auto text = [&](const char* field) { return lines.at(r, field).isNull() ? QString() : lines.at(r, field).toString(); };
        // A null needs no test here, since an empty QVariant converts to 0.
        const auto number = [&](const char* field) { return lines.at(r, field).toDouble(); };
        // The figures the slip prints beside the amount come back as the save printed them.
        mdlMain::AppendCharge(text("UserID"), refNum, text("Description"), text("Quantity"), number("Amount"), "CASH",
                              text("ItemID"), 0, number("Discount"), QString(), QString(), QString(), QString(), 0, false,
                              0, QString(), QString(), 0, number("VATAmount"), number("OrigUnitPrice"),
                              number("NetAmount"));
    }
    t.commit();
    return printUser;
}

QList<QPair<QString, QVariant>> AssessSlipParameters(const QString& buyerName, const QString& printUser,
                                                     const QString& refNum)
{
    // Stand-by header for assessments without a kept one: blank number and room, and the current
    // user as encoder.
    QList<QPair<QString, QVariant>> header{
        {"HOSPNUM", QString()}, {"ROOM", QString()}, {"ENCODER", mdlMain::CurrentUserName}};
    // The header the save printed, kept with the lines; older assessments keep none.
    QStringList columns;
    // Column names cannot be bound as parameters, so they are joined into the statement from the
    // shared table; the number is bound.
    for (const auto& [field, column] : assessmentslip::kHeaderColumns)
        columns << column;
    const db::Recordset kept = mdlMain::conn().query(
        "SELECT " + columns.join(", ") + " FROM BILLING.tbCashAssessment WHERE RefNum = ? AND SlipEncoder IS NOT NULL "
        "ORDER BY COALESCE(LineNum, 0), ItemID LIMIT 1",
        {refNum});
    if (!kept.isEmpty()) {
        // The kept header replaces the stand-by one whole; otherwise names such as ENCODER could
        // stand in the list twice.
        header.clear();
        for (const auto& [field, column] : assessmentslip::kHeaderColumns)
            header.append({field, kept.at(0, column).isNull() ? QString() : kept.at(0, column).toString()});
    }
    return header + QList<QPair<QString, QVariant>>{
            {"NAME", buyerName.trimmed()},
            {"ADMNUM", QStringLiteral("CASH")},
            {"ISSUEDBY", QString()},
            {"TRANSTYPE", QString()},
            {"INPUTUSERID", printUser},
            {"REFNUM", refNum},
            // the slip's lines are read by it
            {"@REFNUM", refNum},
            {"HOSPITALNAME", CashInfo().HospitalName()},
            {"HOSPITALADDRESS", CashInfo().HospitalAddress()}};
}

void FillAssessSlip(reportengine::Report& report, const QString& buyerName, const QString& printUser,
                    const QString& refNum)
{
    // Built once ahead of the loop because it queries the database.
    const auto values = AssessSlipParameters(buyerName, printUser, refNum);
    for (reportengine::ParameterField& field : report.parameterFields()) {
        // Names are compared trimmed and in upper case, so a field called " @RefNum " matches
        // "@REFNUM"; the names in the list must therefore be upper case. The inner loop does not
        // stop at a match, so of two equal names the later value wins.
        const QString name = field.name().trimmed().toUpper();
        for (const auto& [parameter, value] : values)
            if (parameter == name)
                field.setCurrentValue(value);
    }
}

void ReprintPrintAssessSlip(const QString& buyerName, const QString& printUser, const QString& refNum)
{
    platform::sharedRoutine("frmPharma", "ReprintPrintAssessSlip", [&](platform::Line& line) {
        // The number is set ahead of each step, so when one throws, line tells which: 102 for
        // opening the report, 104 for filling it, 108 for printing.
        line = 100;
        const QString path = mdlMain::GetReportPath("AssessSlip.rpt");
        mdlMain::CheckReportFile(path);
        line = 102;
        const std::shared_ptr<reportengine::Report> report = reportengine::Report::open(path);
        line = 104;
        FillAssessSlip(*report, buyerName, printUser, refNum);
        line = 106;
        // Must come before printOut, which reads the slip's lines from these tables.
        mdlMain::repointReportTables(*report, "Inventory");
        line = 108;
        report->printOut(false, 1);
    });
}

} // namespace cashqueue
