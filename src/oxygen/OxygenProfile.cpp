#include "oxygen/OxygenProfile.h"
#include "components/OPDListPrevious.h"
#include "components/OPDPatient.h"
#include "components/Patient.h"
#include "components/Session.h"
#include "components/clsOxygen.h"
#include "components/patientlist.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "printing/frmView.h"
#include "shared/DefaultInstance.h"
#include "shared/Numbers.h"
#include "shared/frmShift.h"
#include "shared/mdlMain.h"
#include <QHeaderView>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>

namespace oxygen {
namespace {
constexpr int kColumns = 13;
constexpr int kSlip = 1;
constexpr int kDescription = 3;
constexpr int kCode = 4;
constexpr int kStatus = 5;
constexpr int kQuantity = 6;
constexpr int kAmount = 7;
constexpr int kInitial = 9;
constexpr int kLast = 10;
constexpr int kConsumed = 11;
constexpr int kTank = 12;
constexpr int kListWidth = 10515;

// A listed quantity or amount, which may carry thousands separators.
double listedNumber(const QString& text)
{
    return numbers::numberAtStart(QString(text).remove(','));
}
} // namespace

bool findOpensPicker(const QString& boxText)
{
    const int n = int(boxText.trimmed().size());
    return !numbers::isRegionalNumber(boxText.left(std::max(0, n - 1)));
}

short reprintReport(const QString& status)
{
    const QString s = status.trimmed();
    return s == "Posted" ? 7 : s == "Adjusted" ? 17 : 0;
}

OxygenProfile::OxygenProfile(platform::FlexGrid& grid, bool inPatient)
    : m_grid(grid)
    , m_inPatient(inPatient)
{
}

void OxygenProfile::ClearGridList()
{
    m_records = 0;
    m_grid.clearData();
    m_grid.setCols(kColumns);
    m_grid.setRows(2);
    // The columns past the designed six are headed as a find heads them (the oxygen records'
    // own names), so the empty list shows no blank headings.
    const QStringList headers{"Trans. Date", "Ref. #", "Posted by", "Description", "Code", "DateStart", "Quantity",
                              "Amount", "Room", "Initial", "Last", "Consumed", "Tank #"};
    for (int c = 0; c < kColumns; ++c) {
        m_grid.setTextMatrix(0, c, c < headers.size() ? headers[c] : QString());
        m_grid.setTextMatrix(1, c, QString());
    }
    m_grid.setColAlignment(5, Qt::AlignLeft | Qt::AlignTop);
    m_grid.setColAlignment(6, Qt::AlignLeft | Qt::AlignTop);
    m_grid.setColAlignment(7, Qt::AlignLeft | Qt::AlignVCenter);
    // The date and the amount get room for what they show (a date with its time, thousands).
    const int widths[10] = {std::max(1500, int(std::lround(kListWidth / 11.0))), 1000, 1900, 2100, 800, 1000, 1000, 1200, 950, 950};
    for (int c = 0; c < 10; ++c)
        m_grid.setColWidth(c, widths[c]);
    // The readings past them keep the grid's default width, set as their own so that they give
    // what they hold beyond their texts as the others do.
    const int defaultWidth = platform::pixelsToTwips(m_grid.horizontalHeader()->defaultSectionSize());
    for (int c = 10; c < kColumns; ++c)
        m_grid.setColWidth(c, defaultWidth);
    // A long description gives up width before any column leaves the view.
    m_grid.setGivingColumn(kDescription, kColumns - 1);
}

void OxygenProfile::ClearAll()
{
    box.clear();
    forgetPatient();
}

void OxygenProfile::forgetPatient()
{
    for (QString& f : fields)
        f.clear();
    ClearGridList();
}

OxygenProfile::Found OxygenProfile::find(const QString& boxText)
{
    if (boxText.trimmed().isEmpty()) {
        platform::msgBox("Please enter the LastName / IDNum of the Patient that you wanted to View.",
                         platform::BoxIcon::Information, platform::BoxButtons::Ok, "MESSAGE");
        return Found::Nothing;
    }
    // A find that lists no patient (the picker closed, the patient not found, the server away)
    // leaves no record or field of the patient before; the box holds what was looked for.
    auto forgotten = qScopeGuard([this] { forgetPatient(); });
    QString text = boxText;
    if (findOpensPicker(text))
        text = m_inPatient ? mdlMain::AdmissionListComponent->ShowList(text.trimmed())
                           : mdlMain::PreviousVisitListComponent->ShowList(text.trimmed());
    box = text;
    const QString id = text.trimmed();
    if (id.isEmpty())
        return Found::Nothing;
    // Nothing of the patient before stands behind the message or an outage.
    forgetPatient();
    const bool found = m_inPatient ? mdlMain::PatientComponent->LoadInfo(id) : mdlMain::OutPatientComponent->Search(id);
    if (!found) {
        mdlMain::InfoBox("Patient number not found!");
        if (focusFindBox)
            focusFindBox();
        return Found::NotFound;
    }
    ClearAll();
    fillHeader();
    listRecords();
    forgotten.dismiss();
    return Found::Listed;
}

void OxygenProfile::fillHeader()
{
    if (m_inPatient) {
        const Tobrin::Patient& p = *mdlMain::PatientComponent;
        box = " " + p.AdmissionNumber;
        fields[0] = " " + p.HospitalNumber;
        fields[1] = " " + p.PatientName;
        fields[2] = " " + p.Doctor;
        fields[3] = " " + p.StationID + " - " + p.Station;
        fields[4] = " " + p.RoomNumber;
    } else {
        const Yarrick::OPDPatient& p = *mdlMain::OutPatientComponent;
        box = " " + p.OPDNumber;
        fields[0] = " " + p.HospitalNumber;
        fields[1] = " " + p.PatientName;
        fields[2] = " " + p.Doctor;
        fields[3] = " " + p.AccountName;
        fields[4] = " OP";
    }
}

void OxygenProfile::listRecords()
{
    const db::Recordset rows = mdlMain::OxygenComponent->ListPosted(box.trimmed());
    if (rows.recordCount() < 1) {
        ClearGridList();
    } else {
        m_records = rows.recordCount();
        mdlMain::ShowRecordset(m_grid, rows, kColumns);
    }
    m_grid.setRow(1);
    m_grid.setCol(0);
}

bool OxygenProfile::CanCancelRow() const
{
    return hasRecords() && m_grid.Row() >= 1 && m_grid.TextMatrix(m_grid.Row(), kStatus).trimmed() == "Posted";
}

bool OxygenProfile::cancel()
{
    if (platform::msgBox("Are you sure to cancel the transation?", platform::BoxIcon::Question, platform::BoxButtons::YesNo,
                         "PLEASE CONFIRM") != platform::BoxAnswer::Yes)
        return false;
    // The button follows the row, but the row may have changed meanwhile on another desk: the
    // component refuses a charge that is no longer "Posted".
    if (!CanCancelRow())
        return false;
    const int row = m_grid.Row();
    const auto cell = [&](int col) { return m_grid.TextMatrix(row, col).trimmed(); };
    Haskerel::OxygenRecord r;
    r.IdNum = box.trimmed();
    r.RefNum = cell(kSlip);
    r.ItemID = cell(kCode);
    r.InitialReading = cell(kInitial);
    r.LastReading = cell(kLast);
    r.Consumed = cell(kConsumed);
    r.Quantity = -listedNumber(m_grid.TextMatrix(row, kQuantity));
    r.Amount = -listedNumber(m_grid.TextMatrix(row, kAmount));
    r.TankNum = cell(kTank);
    r.UserID = mdlMain::SessionUser->employeecode();
    r.Shift = short(defaultInstance<frmShift>().Shift());
    r.Room = fields[4].trimmed();
    r.ChargeCode = "OX";
    const bool written = mdlMain::OxygenComponent->CancelOxygenRecord(r);
    if (written)
        showReport(17, r.RefNum);
    else
        mdlMain::InfoBox("This charge has already been cancelled.");
    find(box);
    return written;
}

void OxygenProfile::reprint()
{
    const int row = m_grid.Row();
    if (!hasRecords() || row < 1)
        return;
    const short report = reprintReport(m_grid.TextMatrix(row, kStatus));
    if (report != 0)
        showReport(report, m_grid.TextMatrix(row, kSlip).trimmed());
}

void OxygenProfile::printAll()
{
    frmView& view = frmView::defaultInstance();
    view.WhatReport = 8;
    view.IDnumber = box.trimmed();
    view.Show();
}

void OxygenProfile::showReport(short report, const QString& slip)
{
    frmView& view = frmView::defaultInstance();
    view.WhatReport = report;
    view.Chargeslip = slip;
    view.Show();
}

} // namespace oxygen
