/*
 * Prints a posted charge slip or memo again by refilling its print rows and running its report
 * over them. Both routines take the same path: read the document's lines by procedure, take the
 * first row's poster as key, clear that key's old rows, append a row per line whose item is found,
 * load the patient, fill the report and print. The ReprintMember passed in picks the patient
 * component, the report file and the number of copies. Out-patient rows are cleared once more at
 * the end, while in-patient rows stay until the same key is reprinted.
 */
#include "lists/Reprints.h"
#include "app/Globals.h"
#include "components/OPDPatient.h"
#include "components/Patient.h"
#include "components/clsDrug.h"
#include "db/Procedures.h"
#include "platform/AppError.h"
#include "printing/EmployeeSlip.h"
#include "printing/PrintTables.h"
#include "printing/ReportFiles.h"
#include "printing/SlipCopies.h"
#include "printing/frmView.h"
#include "reportengine/Report.h"
#include "shared/clsCashInfo.h"
#include "shared/mdlMain.h"
#include <cmath>

namespace lists {
namespace {

// A column the reprint reads: it must be there and hold a value.
QVariant required(const db::Recordset& rs, const QString& field)
{
    const QVariant v = rs.value(field);
    if (v.isNull())
        throw platform::AppError(94, platform::kProjectName, "Invalid use of Null");
    return v;
}

QString requiredText(const db::Recordset& rs, const QString& field) { return required(rs, field).toString(); }

// A null raises error 94 in required() first; a value that is present but does not convert raises
// 13 instead of passing on as 0.
double requiredNumber(const db::Recordset& rs, const QString& field)
{
    bool ok = false;
    const double x = required(rs, field).toDouble(&ok);
    if (!ok)
        throw platform::AppError(13, platform::kProjectName, "Type mismatch");
    return x;
}

// The item of a line at the dispensing location; false when the location does not carry it.
bool findItem(const QString& itemId, QString& text)
{
    // The drug component is shared and each search refills it, so the text is put together before
    // the next line's item is looked up.
    Selvak::DrugItem& drug = mdlMain::DrugComponent->Drug;
    if (!drug.SearchDrug(itemId, mdlMain::RuzoderoduLocationID))
        return false;
    text = reprintItemText(drug.GenericName, drug.Description, drug.DrugName);
    return true;
}

// The first row's poster, who keys the print rows and the report.
struct Poster {
    // Kept untrimmed, because this exact value keys both the clearing and the appended rows; only
    // the report gets it trimmed.
    QString userId;
    // Printed as ISSUEDBY on a charge slip and as RECEIVED on a memo.
    QString dispenser;
    QString encoder;
};
// Needs at least one row, so callers test isEmpty() first. It moves the cursor, and a null in any
// of the three fields throws before a print row has been cleared or written.
Poster posterOf(db::Recordset& rs)
{
    rs.moveFirst();
    return {requiredText(rs, "UserID"), requiredText(rs, "DispenserName"), requiredText(rs, "Encoder")};
}

// The patient of the document, as the report names it.
struct PatientFacts {
    // The room stays empty for an out-patient; the doctor and the account stay empty for an
    // in-patient.
    QString name, number, hospitalNumber, room, doctor, account;
};
// Loads the patient into the shared component of its kind and copies the trimmed facts out. When
// it returns false, p is left as it was.
bool loadPatient(const ReprintMember& m, const QString& idNum, PatientFacts& p)
{
    if (m.inPatient) {
        Tobrin::Patient& patient = *mdlMain::PatientComponent;
        if (!patient.LoadInfo(idNum))
            return false;
        p = {patient.PatientName.trimmed(), patient.AdmissionNumber.trimmed(), patient.HospitalNumber.trimmed(),
             patient.RoomNumber.trimmed(), QString(), QString()};
        return true;
    }
    Yarrick::OPDPatient& visit = *mdlMain::OutPatientComponent;
    if (!visit.Search(idNum))
        return false;
    p = {visit.PatientName.trimmed(), visit.OPDNumber.trimmed(), visit.HospitalNumber.trimmed(), QString(),
         visit.Doctor.trimmed(), visit.AccountName.trimmed()};
    return true;
}

// Straight to the printer without a dialog: HORVI's posted lists print the workstation's
// number of copies (none below 1), everything else one.
void printCopies(const ReprintMember& m, reportengine::Report& report)
{
    const int copies = m.postedList && mdlMain::ClientName == "HORVI" ? mdlMain::storedSlipCopies() : 1;
    for (int i = 1; i <= copies; ++i)
        report.printOut(false);
}

// Only the out-patient slip verification reports under the OPD name: postedOutPatient() still
// gives "GetChargeRecords", verifiedOutPatient() gives "GetChargeRecordsOPD".
const char* routineName(const ReprintMember& m, const char* base, const char* opd)
{
    return !m.postedList && !m.inPatient ? opd : base;
}

} // namespace

const ReprintMember& postedInPatient()
{
    static const ReprintMember m{"frmListPosted", true, true};
    return m;
}
const ReprintMember& postedOutPatient()
{
    static const ReprintMember m{"frmListPostedOP", false, true};
    return m;
}
const ReprintMember& verifiedInPatient()
{
    // Both verification members carry the same window name; inPatient alone tells them apart.
    static const ReprintMember m{"frmListChargeSlip", true, false};
    return m;
}
const ReprintMember& verifiedOutPatient()
{
    static const ReprintMember m{"frmListChargeSlip", false, false};
    return m;
}

// With a generic name of one blank, description "500 mg" and name "Abc", the result is " 500 mg
// (Abc)", with the leading blank left by the trimmed generic name.
QString reprintItemText(const QString& genericName, const QString& description, const QString& drugName)
{
    // A generic name of blanks still counts as one.
    if (!genericName.isEmpty())
        return genericName.trimmed() + " " + description.trimmed() + " (" + drugName.trimmed() + ")";
    return drugName.trimmed() + " " + description.trimmed();
}

void GetChargeRecords(const ReprintMember& m, const QString& strIDNum, const QString& strRefNum)
{
    using namespace mdlMain;
    platform::sharedRoutine(m.window, routineName(m, "GetChargeRecords", "GetChargeRecordsOPD"), [&](platform::Line& line) {
        line = 100;
        const QString file = m.inPatient ? "ChargeSlip.rpt" : "OPDChargeSlip.rpt";
        const QString idNum = strIDNum.trimmed();
        const QString refNum = strRefNum.trimmed();
        line = 102;
        db::Recordset rs = db::openProcedure(conn(), "Pharma_GetChargePrint", {idNum, refNum});
        // Leaving here comes before the clearing, so a slip without lines does not touch the print
        // table.
        if (rs.isEmpty())
            return;
        line = 104;
        const Poster poster = posterOf(rs);
        line = 106;
        // Must come before the appends: rows left under this key by an earlier in-patient reprint
        // would otherwise print along with the new ones.
        ClearChargePrint(poster.userId, idNum, refNum);
        // An employee's slip prints as it first did: its own report, each line at what it was
        // charged when the slip was saved.
        const std::optional<EmployeeSlip> employee = m.inPatient ? std::nullopt : EmployeeSlipOf(conn(), idNum, refNum);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            line = 108;
            const QString itemId = requiredText(rs, "ItemID");
            // A line whose item the dispensing location does not carry is left off the slip
            // without a message, and the other lines still print.
            QString text;
            if (!findItem(itemId, text))
                continue;
            line = 110;
            // The results of these two calls are dropped; they are made only so that a null in
            // either field stops the reprint.
            requiredText(rs, "IDNum");
            requiredText(rs, "UserID");
            // Every row under the key the erase and the report use (the first line's poster), so
            // a slip posted by several clerks prints whole and leaves no row behind.
            const double amount = requiredNumber(rs, "Amount");
            // For an employee's slip with amount 120 and charged amount 100, the row gets the
            // difference 20 and the charged 100; for other slips both are 0.
            const double charged = employee ? rs.number("ChargedAmount") : 0;
            AppendCharge(poster.userId, requiredText(rs, "refnum"), text, requiredText(rs, "Quantity"), amount, idNum,
                         itemId, 0, employee ? amount - charged : 0, QString(), QString(), QString(), QString(), 0, false,
                         0, QString(), QString(), 0, 0, 0, charged);
        }
        line = 112;
        // The patient is loaded after the rows are written, so a failed out-patient look-up has to
        // clear them again before leaving.
        PatientFacts p;
        if (!loadPatient(m, idNum, p)) {
            if (!m.inPatient)
                ClearChargePrint(poster.userId, idNum, refNum);
            return;
        }
        line = 114;
        ChargeSlipValues v;
        v.NAME = p.name;
        v.ADMNUM = p.number;
        v.HOSPNUM = p.hospitalNumber;
        // The out-patient slip has no room: the doctor's name stands there.
        v.ROOM = m.inPatient ? p.room : p.doctor;
        v.ENCODER = poster.encoder.trimmed();
        v.ISSUEDBY = poster.dispenser.trimmed();
        v.TRANSTYPE = "Reprint";
        v.INPUTUSERID = poster.userId.trimmed();
        v.REFNUM = refNum;
        // An employee's slip names the account found with the slip, not the one of the visit; an
        // in-patient's account is empty.
        v.ACCOUNT = employee ? employee->account : p.account;
        v.HOSPITALNAME = CashInfo().HospitalName();
        v.HOSPITALADDRESS = CashInfo().HospitalAddress();
        std::shared_ptr<reportengine::Report> report;
        SetChargeSlipReport(report, employee ? QStringLiteral("OPDChargeSlip_Emp.rpt") : file, v);
        line = 116;
        // The switch is read for the posted lists only; the slip verification prints directly
        // whatever its setting.
        if (m.postedList && GetInvSwitch("99")) {
            // Shown for the clerk to look at; printed only from the report window itself.
            frmView& view = frmView::defaultInstance();
            view.setPubReport(report);
            view.Show();
        } else {
            printCopies(m, *report);
        }
        line = 118;
        if (!m.inPatient)
            ClearChargePrint(poster.userId, idNum, refNum);
    });
}

void GetCreditMemo(const ReprintMember& m, const QString& strIDNum, const QString& strRefNum, int intMemoType)
{
    using namespace mdlMain;
    platform::sharedRoutine(m.window, routineName(m, "GetCreditMemo", "GetCreditMemoOPD"), [&](platform::Line& line) {
        line = 100;
        // Type 1 picks the credit memo file and any other value, 0 included, the adjustment file,
        // each with its own out-patient version.
        const QString file = m.inPatient ? (intMemoType == 1 ? "CMSlip_2.rpt" : "AdjustSlip_2.rpt")
                                         : (intMemoType == 1 ? "OPDCMSlip_2.rpt" : "OPDAdjustSlip_2.rpt");
        const QString path = GetReportPath(file);
        // Checked before the rows are read or cleared, so a failure raised here leaves the print
        // table as it was.
        CheckReportFile(path);
        const QString idNum = strIDNum.trimmed();
        const QString refNum = strRefNum.trimmed();
        line = 102;
        db::Recordset rs = db::openProcedure(conn(), "Pharma_GetCMPrint", {idNum, refNum});
        if (rs.isEmpty())
            return;
        line = 104;
        const Poster poster = posterOf(rs);
        line = 106;
        ClearCMPrint(poster.userId, idNum, refNum);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            line = 108;
            QString text;
            if (!findItem(requiredText(rs, "ItemID"), text))
                continue;
            line = 110;
            // Called only for its null check. Unlike the charge slip, the memo does not ask for a
            // UserID on rows after the first.
            requiredText(rs, "IDNum");
            // A memo prints what came back: the quantity without its sign, the amount as stored.
            AppendCM(poster.userId, refNum, text, std::abs(requiredNumber(rs, "Quantity")), requiredNumber(rs, "Amount"),
                     requiredText(rs, "refnum"), 0, idNum);
        }
        line = 112;
        PatientFacts p;
        if (!loadPatient(m, idNum, p)) {
            if (!m.inPatient)
                ClearCMPrint(poster.userId, idNum, refNum);
            return;
        }
        line = 114;
        const std::shared_ptr<reportengine::Report> report = reportengine::Report::open(path);
        // ADMNUM shows the id the caller passed, trimmed, where the charge slip shows the number
        // from the patient's record.
        QList<QPair<QString, QString>> values{{"NAME", p.name}, {"ADMNUM", idNum}};
        // Without this entry an out-patient report that has a ROOM field keeps the value stored in
        // the file.
        if (m.inPatient)
            values.append({"ROOM", p.room});
        values.append({{"HOSPNUM", p.hospitalNumber},
                       {"RECEIVED", poster.dispenser.trimmed()},
                       {"ENCODER", poster.encoder.trimmed()},
                       {"INPUTUSERID", poster.userId.trimmed()},
                       {"REFNUM", refNum},
                       {"HOSPITALNAME", CashInfo().HospitalName()},
                       {"HOSPITALADDRESS", CashInfo().HospitalAddress()}});
        // Fields of other names keep what the file holds.
        for (reportengine::ParameterField& field : report->parameterFields()) {
            // Field names are matched trimmed and in upper case, so " RefNum" finds "REFNUM"; keys
            // added to the list above must therefore be in upper case.
            const QString name = field.name().trimmed().toUpper();
            for (const auto& [key, value] : values)
                if (key == name) {
                    field.setCurrentValue(value);
                    break;
                }
        }
        line = 116;
        // Has to precede the printing, so that the report reads its rows from the repointed
        // tables.
        repointReportTables(*report, "Inventory");
        line = 118;
        printCopies(m, *report);
        line = 120;
        // Cleared only after the copies are printed, since the report draws its lines from these
        // rows.
        if (!m.inPatient)
            ClearCMPrint(poster.userId, idNum, refNum);
    });
}

} // namespace lists
