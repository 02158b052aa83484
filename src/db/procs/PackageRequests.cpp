// Package requests of the outside request system: the day's check, the header and detail
// lists of the package window, the processing and the reports over them. Dates come as the
// desk hands them over ("12/13/2026"); a plain date stands for its whole day.
#include "db/DateText.h"
#include "db/Procedures.h"
#include "db/procs/SqlText.h"
#include "db/ServerFunctions.h"
#include "platform/AppError.h"

namespace db {
namespace {

// A request with its patient (an admission or an out-patient visit) and company.
#define REQUESTS                                                                                \
    "FROM tbDalvoPackageRequest h "                                                            \
    "LEFT JOIN PATIENT_DATA.tbPatient p ON p.IDNum = h.IDNum "                                 \
    "LEFT JOIN PATIENT_DATA.tbOutPatient o ON o.IDNum = h.IDNum "                              \
    "LEFT JOIN PATIENT_DATA.tbMaster m ON m.HospNum = h.HospNum "                              \
    "LEFT JOIN Build_File.tbCoCompany co ON co.AccountNum = COALESCE(p.AccountNum, o.AccountNum) "

bool pendingsOnly(const ProcCall& c) { return c.text("@Pendings").trimmed() != "0"; }

const ProcParam kRevenue{"@RevenueID", QMetaType::QString, 5};
const ProcParam kDate{"@TransDate", QMetaType::QString, 30};
const ProcParam kPendings{"@Pendings", QMetaType::QString, 1};
const ProcParam kSlip{"@ChargeSlip", QMetaType::QString, 20};

} // namespace

void registerProcs_PackageRequests(ProcedureRegistry& r)
{
    // A row when a request of the department filed on the day still waits.
    r.add("Pharma_CheckVurmRequest", {kRevenue, kDate}, [](ProcCall& c) {
        const QString day = c.text("@TransDate");
        return c.conn.query("SELECT h.ChargeSlip FROM tbDalvoPackageRequest h WHERE h.RevenueID = ? AND "
                            "h.RequestDate BETWEEN ? AND ? AND " SQL_WAITING("h") " LIMIT 1",
                            {c.text("@RevenueID"), rangeStart(day), rangeEnd(day)});
    });

    // The department's requests of the day (@Pendings "1": only those still waiting), in the
    // five columns of the package window's list, the charge slip last.
    r.add("Pharma_GetVurmRequest_Header", {kRevenue, kDate, kPendings}, [](ProcCall& c) {
        const QString day = c.text("@TransDate");
        QString sql = "SELECT h.HospNum AS HospNum, h.IDNum AS IDNum, " SQL_PATIENT_NAME
                      " AS PatientName, COALESCE(co.Company, p.AccountNum, o.AccountNum, '') AS Company, h.ChargeSlip " REQUESTS "WHERE h.RevenueID = ? AND h.RequestDate BETWEEN ? AND ? ";
        if (pendingsOnly(c))
            sql += "AND " SQL_WAITING("h") " ";
        return c.conn.query(sql + "ORDER BY h.RequestDate, h.ChargeSlip",
                            {c.text("@RevenueID"), rangeStart(day), rangeEnd(day)});
    });

    // The lines of one request (@Pendings "1": only those still waiting), in the six
    // columns of the window's detail grid.
    r.add("Pharma_GetVurmRequest_Details", {kSlip, kPendings, kRevenue}, [](ProcCall& c) {
        QString sql = "SELECT l.ChargeSlip, l.ItemID, TRIM(COALESCE(i.ItemName, '') || ' ' || COALESCE(i.ItemDesc, '')) "
                      "AS ItemName, l.Quantity, l.Amount, CASE WHEN " SQL_WAITING("l")
                      " THEN 'Pending' ELSE 'Processed' END AS Status "
                      "FROM tbDalvoPackageRequestDetail l JOIN tbDalvoPackageRequest h ON h.ChargeSlip = l.ChargeSlip "
                      "LEFT JOIN tbInvMaster i ON i.ItemID = l.ItemID WHERE l.ChargeSlip = ? AND h.RevenueID = ? ";
        if (pendingsOnly(c))
            sql += "AND " SQL_WAITING("l") " ";
        return c.conn.query(sql + "ORDER BY l.DetailID", {c.text("@ChargeSlip").trimmed(), c.text("@RevenueID")});
    });

    // Issues a waiting request under its charge slip: one stock-card line per waiting line
    // from the request's location at the server's time, under the desk's shift (@Shift), the
    // stock taken off, the lines and the request marked processed by the employee. All or
    // nothing. Refused, with nothing written and the request still waiting, when the request is
    // not found, no longer waits or has no lines, or when a line's item is not stocked at the
    // location or its quantity is not above zero.
    r.add("Pharma_GetVurmRequest_Process",
          {kSlip, {"@EmployeeCode", QMetaType::QString, 10}, kRevenue, {"@Shift", QMetaType::Int, 0}}, [](ProcCall& c) {
        const QString slip = c.text("@ChargeSlip").trimmed();
        const QString employee = c.text("@EmployeeCode").trimmed();
        const auto refuse = [&](const QString& why) {
            return platform::AppError(50000, "Pharma_GetVurmRequest_Process", "Package request " + slip + why);
        };
        Transaction t(c.conn);
        Recordset h = c.conn.query("SELECT h.ChargeSlip, h.IDNum, h.HospNum, h.LocationID, h.RecordStatus, "
                                   "p.IDNum AS Admission, p.RoomID, p.DoctorID, o.DoctorID AS VisitDoctor "
                                   "FROM tbDalvoPackageRequest h "
                                   "LEFT JOIN PATIENT_DATA.tbPatient p ON p.IDNum = h.IDNum "
                                   "LEFT JOIN PATIENT_DATA.tbOutPatient o ON o.IDNum = h.IDNum "
                                   "WHERE h.ChargeSlip = ? AND h.RevenueID = ?",
                                   {slip, c.text("@RevenueID")});
        if (h.isEmpty())
            throw refuse(" was not found.");
        if (!h.text("RecordStatus").trimmed().isEmpty())
            throw refuse(" has already been processed.");
        const QString location = h.text("LocationID");
        // Every line is checked before anything is written; the first that fails refuses the request.
        Recordset lines = c.conn.query("SELECT l.DetailID, l.ItemID, l.Quantity, l.Amount, v.ItemID AS Stocked "
                                       "FROM tbDalvoPackageRequestDetail l "
                                       "LEFT JOIN tbInvent v ON v.ItemID = l.ItemID AND v.LocationID = ? "
                                       "WHERE l.ChargeSlip = ? AND " SQL_WAITING("l") " ORDER BY l.DetailID",
                                       {location, slip});
        if (lines.isEmpty())
            throw refuse(" has no lines to process.");
        const auto lineName = [&](int n) {
            return ", line " + QString::number(n) + " (" + lines.text("ItemID").trimmed() + ")";
        };
        int n = 1;
        for (lines.moveFirst(); !lines.eof(); lines.moveNext(), ++n) {
            if (lines.isNull("Stocked"))
                throw refuse(lineName(n) + ": the item is not stocked at location " + location + ".");
            if (!(lines.number("Quantity") > 0))
                throw refuse(lineName(n) + ": the quantity " + QString::number(lines.number("Quantity")) +
                             " is not above zero.");
        }
        const bool admitted = !h.isNull("Admission");
        const QString now = toDbDateTime(serverNow());
        const QVariant doctor = admitted ? h.value("DoctorID") : h.value("VisitDoctor");
        n = 1;
        for (lines.moveFirst(); !lines.eof(); lines.moveNext(), ++n) {
            c.conn.execute("INSERT INTO tbInvStockCard (HospNum, IdNum, ItemID, TransDate, EntryDate, RefNum, UserID, Quantity, "
                           "Amount, DoctorID, LocationID, RoomID, Shift, PatientType, HostID, SummaryCode, TransType) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'CS', 'CS')",
                           {h.text("HospNum"), h.text("IDNum"), lines.text("ItemID"), now, now, slip, employee,
                            lines.number("Quantity"), lines.number("Amount"), doctor, location, h.value("RoomID"),
                            c.arg("@Shift"), admitted ? "I" : "O", hostId()});
            if (c.conn.execute("UPDATE tbInvent SET OnHand = COALESCE(OnHand, 0) - ? WHERE ItemID = ? AND LocationID = ?",
                               {lines.number("Quantity"), lines.text("ItemID"), location})
                < 1)
                throw refuse(lineName(n) + ": the stock at location " + location + " could not be updated.");
            c.conn.execute("UPDATE tbDalvoPackageRequestDetail SET RecordStatus = 'P' WHERE DetailID = ?",
                           {lines.value("DetailID")});
        }
        c.conn.execute("UPDATE tbDalvoPackageRequest SET RecordStatus = 'P', ProcessedBy = ?, ProcessedDate = ? "
                       "WHERE ChargeSlip = ?",
                       {employee, now, slip});
        t.commit();
        return Recordset();
    });

    // Report: the charge slip of one request, line by line, with its patient. A blank
    // @REVENUEID stands for every department, in this report and the next.
    r.add("sp_Dalvo_RptPackageChargeslip", {{"@CHARGESLIP", QMetaType::QString, 20}, {"@REVENUEID", QMetaType::QString, 5}},
          [](ProcCall& c) {
              return c.conn.query(
                  "SELECT h.ChargeSlip, h.IDNum, h.HospNum, " SQL_PATIENT_NAME
                      " AS PatientName, COALESCE(p.RoomID, '') AS RoomID, COALESCE(h.PackageName, '') AS PackageName, "
                      "h.RequestDate, h.ProcessedDate, h.ProcessedBy, l.ItemID, "
                      "TRIM(COALESCE(i.ItemName, '') || ' ' || COALESCE(i.ItemDesc, '')) AS ItemName, l.Quantity, l.Amount " REQUESTS
                      "JOIN tbDalvoPackageRequestDetail l ON l.ChargeSlip = h.ChargeSlip "
                      "LEFT JOIN tbInvMaster i ON i.ItemID = l.ItemID "
                      "WHERE h.ChargeSlip = ? AND (? = '' OR h.RevenueID = ?) ORDER BY l.DetailID",
                  {c.text("@CHARGESLIP").trimmed(), c.text("@REVENUEID").trimmed(), c.text("@REVENUEID")});
          });

    // Report: the department's requests between two dates with their totals and state.
    r.add("sp_Dalvo_RptPackageRequests",
          {{"@REVENUEID", QMetaType::QString, 5}, {"@STARTDATE", QMetaType::QString, 30}, {"@ENDDATE", QMetaType::QString, 30}},
          [](ProcCall& c) {
              return c.conn.query(
                  "SELECT h.RequestDate, h.ChargeSlip, h.IDNum, " SQL_PATIENT_NAME
                      " AS PatientName, COALESCE(h.PackageName, '') AS PackageName, "
                      "(SELECT COALESCE(SUM(l.Amount), 0) FROM tbDalvoPackageRequestDetail l WHERE l.ChargeSlip = h.ChargeSlip) "
                      "AS Amount, CASE WHEN " SQL_WAITING("h") " THEN 'Pending' ELSE 'Processed' END AS Status " REQUESTS
                      "WHERE (? = '' OR h.RevenueID = ?) AND h.RequestDate BETWEEN ? AND ? ORDER BY h.RequestDate, h.ChargeSlip",
                  {c.text("@REVENUEID").trimmed(), c.text("@REVENUEID"), rangeStart(c.text("@STARTDATE")),
                   rangeEnd(c.text("@ENDDATE"))});
          });
}

} // namespace db
