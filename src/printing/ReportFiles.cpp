/*
 * Finds a report file on disk, prepares it with the session's database and the slip's values, and
 * shows reports in a modal viewer. SetChargeSlipReport runs the chain: GetReportPath picks the
 * file, the opened report gets its title, repointReportTables redirects its tables, and then the
 * parameter fields are filled. SessionUser and the hospital profile are shared globals read along
 * the way, so tables resolve to a connection only while a session has one. ShowReport is a
 * separate step that this chain does not call.
 */
#include "printing/ReportFiles.h"
#include "app/Globals.h"
#include "components/Session.h"
#include "db/Connection.h"
#include "platform/AppError.h"
#include "platform/ProgramFolder.h"
#include "platform/ModalDisplay.h"
#include "platform/Prompter.h"
#include "printing/frmReportViewer.h"
#include "reportengine/Report.h"
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace mdlMain {

QString GetReportPath(const QString& fileName)
{
    const QDir program(platform::programFolder());
    // The client code names a folder only when it is a plain folder name, so a profile value
    // cannot lead the lookup anywhere else.
    static const QRegularExpression plain("^[A-Za-z0-9_-]+$");
    // An empty ClientName fails the pattern too, since it needs at least one character, and the
    // search then starts at the common folder.
    if (plain.match(ClientName).hasMatch()) {
        const QString own = program.filePath("Reports/" + ClientName + "/" + fileName);
        if (QFileInfo(own).isFile())
            return own;
    }
    const QString common = program.filePath("Reports/" + fileName);
    if (QFileInfo(common).isFile())
        return common;
    return program.filePath(fileName);
}

void CheckReportFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw platform::AppError(platform::kObjectErrorBase + 1, platform::kProgramTitle, "File not found: " + path);
}

void repointReportTables(reportengine::Report& report, const QString& database)
{
    // A table logged on with the session's server and user reads through the session's one
    // connection; any other log-on is refused.
    reportengine::setConnectionResolver([](const reportengine::LogOnInfo& logOn) -> db::Connection* {
        // The lambda captures nothing and looks at SessionUser on each call, so it answers for the
        // session of that moment, and with null when there is none.
        if (!SessionUser || !SessionUser->hasConnection())
            return nullptr;
        const bool known = std::any_of(db::databaseNames().begin(), db::databaseNames().end(),
                                       [&](const QString& n) { return n.compare(logOn.database, Qt::CaseInsensitive) == 0; });
        if (!known || logOn.server.compare(SessionUser->ServerName(), Qt::CaseInsensitive) != 0 ||
            logOn.user.compare(SessionUser->UserID(), Qt::CaseInsensitive) != 0)
            return nullptr;
        return &SessionUser->SQLConnection();
    });
    for (reportengine::DatabaseTable& t : report.tables()) {
        const QString location = t.location();
        const qsizetype dot = location.indexOf('.');
        if (dot < 0)
            throw platform::AppError(5, platform::kProjectName, "Invalid procedure call or argument");
        // The part taken over begins with the dot itself: for INVENTORY, OLD.dbo.Items becomes
        // INVENTORY.dbo.Items. A location without a dot has already thrown by here, with the
        // tables before it in the list changed.
        t.setLocation(database + location.mid(dot));
        t.setLogOnInfo(SessionUser ? SessionUser->ServerName() : QString(), database,
                       SessionUser ? SessionUser->UserID() : QString());
    }
}

void SetChargeSlipReport(std::shared_ptr<reportengine::Report>& report, const QString& fileName,
                         const ChargeSlipValues& v)
{
    platform::sharedRoutine("mdlMain", "SetChargeSlipReport", [&](platform::Line& line) {
        line = 100;
        // The old report is let go first, so if opening throws, the caller's pointer is null and
        // not the previous slip.
        report.reset();
        report = reportengine::Report::open(GetReportPath(fileName));
        line = 102;
        report->setReportTitle(HospitalCompany);
        line = 104;
        repointReportTables(*report, "INVENTORY");
        line = 106;
        // Keys must be upper case, because field names are raised to upper case before the lookup;
        // a lower-case key would never match.
        const QHash<QString, QString> values{
            {"NAME", v.NAME},
            {"ADMNUM", v.ADMNUM},
            {"@IDNUM", v.ADMNUM},
            {"HOSPNUM", v.HOSPNUM},
            {"ROOM", v.ROOM},
            {"ENCODER", v.ENCODER},
            {"ISSUEDBY", v.ISSUEDBY},
            {"TRANSTYPE", v.TRANSTYPE},
            {"INPUTUSERID", v.INPUTUSERID},
            {"@VARUSERID", v.INPUTUSERID},
            {"REFNUM", v.REFNUM},
            {"@REFNUMBER", v.REFNUM},
            {"TRANSDATE", v.TRANSDATE},
            {"PROCESSDATE", v.TRANSDATE},
            {"DOCTOR", v.DOCTOR},
            {"COMPANY", v.COMPANY},
            {"STATION", v.STATION},
            {"AGE", v.AGE},
            {"SEX", v.SEX},
            {"DATEREQUEST", v.DATEREQUEST},
            {"REQUESTDATE", v.DATEREQUEST},
            {"PACKAGE", v.PACKAGE},
            {"POSITION", v.POSITION},
            {"REMARKS", v.REMARKS},
            {"POSTEDDATE", v.POSTEDDATE},
            {"ACCOUNT", v.ACCOUNT},
            {"HOSPITALNAME", v.HOSPITALNAME.isEmpty() ? HospitalCompany : v.HOSPITALNAME},
            {"HOSPITALADDRESS", v.HOSPITALADDRESS.isEmpty() ? HospitalAddress1 : v.HOSPITALADDRESS}};
        for (reportengine::ParameterField& field : report->parameterFields()) {
            // Clearing comes before the lookup, so a field whose name is not in the table leaves
            // this loop without a current value.
            field.clearCurrentValueAndRange();
            const auto it = values.find(field.name().trimmed().toUpper());
            if (it != values.end())
                field.setCurrentValue(it.value());
        }
    });
}

void ShowReport(bool showGroupTree, const QString& caption, bool /*directPrint*/, bool /*modal*/)
{
    try {
        // The viewer is a local object, destroyed once the modal display returns, so its settings
        // are made afresh each time.
        frmReportViewer viewer;
        viewer.setShowGroupTree(showGroupTree);
        viewer.setWindowTitle(caption);
        platform::showModal(viewer);
    } catch (...) {
    }
}

} // namespace mdlMain
