#pragma once
// Finding, opening and preparing report files, and the plain viewer of prepared reports.
#include "app/Globals.h"
#include <QString>
#include <memory>

namespace reportengine { class Report; }

namespace mdlMain {

// The client's own report folder, then the common "Reports" folder, then the program folder
// (returned unchecked).
QString GetReportPath(const QString& fileName);
// Raises "File not found: " with the path when no file is there.
void CheckReportFile(const QString& path);

// The values a charge-slip report's parameter fields receive, in the order the callers pass
// them; the names are the fields' (trimmed, upper case).
struct ChargeSlipValues {
    QString NAME;
    QString ADMNUM;      // also "@IDNUM"
    QString HOSPNUM;
    QString ROOM;
    QString ENCODER;
    QString ISSUEDBY;
    QString TRANSTYPE;
    QString INPUTUSERID; // also "@VARUSERID"
    QString REFNUM;      // also "@REFNUMBER"
    QString TRANSDATE;   // also "PROCESSDATE"
    QString DOCTOR;
    QString COMPANY;
    QString STATION;
    QString AGE;
    QString SEX;
    QString DATEREQUEST; // also "REQUESTDATE"
    QString PACKAGE;
    QString POSITION;
    QString REMARKS;
    QString POSTEDDATE;
    QString ACCOUNT;
    QString HOSPITALNAME;    // the hospital profile's name when empty
    QString HOSPITALADDRESS; // the hospital profile's address when empty
};

// Opens a charge-slip report file, points its tables at INVENTORY under the session's log-on
// and fills every parameter field it knows. On return report holds the opened report (also
// when a later step fails).
void SetChargeSlipReport(std::shared_ptr<reportengine::Report>& report, const QString& fileName,
                         const ChargeSlipValues& values);

// Points every table of a report at one of the desk's databases (keeping owner and object)
// and logs it on with the session's server and user. The password never reaches the report:
// the log-on is answered with the session's open connection.
void repointReportTables(reportengine::Report& report, const QString& database);

// Shows CurrentReport in the plain maximised viewer; failures end quietly. Direct print and
// modal are taken for the callers' sake: the viewer is always modal and never prints by itself.
void ShowReport(bool showGroupTree, const QString& caption, bool directPrint, bool modal);

} // namespace mdlMain
