/*
 * Serves many date-driven reports from one dialog by way of a table. ReportType selects a row of
 * kReports, and that row gives the window caption, whether an end date is asked for, and the
 * number frmView looks up. Form_Load shapes the window from the row and cmdGenerate_Click finds it
 * again, so ReportType has to be set before loading and stay unchanged until Generate.
 */
#include "printing/frmReports.h"
#include "platform/AppError.h"
#include "printing/ReportDates.h"
#include "printing/frmView.h"
#include "shared/DefaultInstance.h"
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <array>

namespace {
// type is matched with the dialog's ReportType, while report goes to frmView. The two numberings
// differ: type 2 opens report 3, and type 6 opens report 14.
struct MenuReport {
    short type;
    const char* caption;
    bool range; // asks for an end date too
    short report;
};
// The count has to follow the rows: too small does not compile, and too large adds zeroed rows
// that would match type 0. The types have gaps, such as 4, 5 and 20, for which menuReport finds
// nothing.
constexpr std::array<MenuReport, 19> kReports{{
    {1, "Daily Income Report", false, 1},
    {2, "Daily Discharges", false, 3},
    {3, "Patients for Discharge", false, 4},
    {6, "Cash Monthly Report", true, 14},
    {9, "Reports", true, 19},
    {10, "Cash Daily Report Summarized", true, 10},
    {11, "Cash Daily Report Detailed", true, 11},
    {12, "Reports", false, 24},
    {13, "Reports", true, 26},
    {14, "Reports", true, 27},
    {15, "Reports", true, 28},
    {16, "Reports", true, 30},
    {17, "Reports", true, 31},
    {18, "WOD / PHARMACY ISSUANCE REPORT", true, 33},
    {19, "WOD / PHARMACY TOTAL DAILY OUTPUT", true, 34},
    {21, "Summary Report of Returns per Supply", true, 36},
    {22, "Package Request", true, 37},
    {23, "Dalvo Inpatient Monthly Report - Summary", true, 47},
    {24, "Dalvo Outpatient Monthly Report - Summary", true, 48},
}};

// Returns a pointer into the constant table, which stays valid for the whole run, or null when no
// row has this type. Both callers test for null.
const MenuReport* menuReport(short type)
{
    for (const MenuReport& r : kReports)
        if (r.type == type)
            return &r;
    return nullptr;
}
} // namespace

frmReports& frmReports::defaultInstance() { return ::defaultInstance<frmReports>(); }

frmReports::frmReports(QWidget* parent)
    : GenerateReportDialog(parent)
{
    setObjectName("frmReports");
    setWindowTitle("Reports");
    dtpStartDate = datePicker("dtpStartDate");
    dtpEndDate = datePicker("dtpEndDate");
    lblReportDate = label("&Report Date", dtpStartDate);
    lblReportDate->setStyleSheet("font-weight: bold");
    lblStartDate = label("&Start Date", dtpStartDate);
    lblEndDate = label("&EndDate", dtpEndDate);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblReportDate, 0, 0, 1, 2);
    grid->addWidget(lblStartDate, 1, 0);
    grid->addWidget(dtpStartDate, 1, 1);
    grid->addWidget(lblEndDate, 2, 0);
    grid->addWidget(dtpEndDate, 2, 1);
    addGenerateRow(*grid, 3);
    // The window follows its layout's size, so it shrinks when Form_Load hides the end date.
    grid->setSizeConstraint(QLayout::SetFixedSize);

}

void frmReports::Form_Load()
{
    platform::handlerGuard("frmReports", "Form_Load", [&](platform::Line& line) {
        line = 100;
        lblEndDate->hide();
        dtpEndDate->hide();
        const MenuReport* r = menuReport(ReportType);
        setWindowTitle(r ? r->caption : "Reports");
        // An unknown type is treated like a single-date report here: the end date stays hidden.
        lblEndDate->setVisible(r && r->range);
        dtpEndDate->setVisible(r && r->range);
        line = 102;
        const QDate today = serverToday();
        for (QDateEdit* d : {dtpStartDate, dtpEndDate}) {
            // The maximum is set first, since a picker does not accept a date beyond its current
            // limit.
            d->setMaximumDate(today);
            d->setDate(today);
        }
    });
}

void frmReports::cmdGenerate_Click()
{
    platform::handlerGuard("frmReports", "cmdGenerate_Click", [&](platform::Line& line) {
        line = 100;
        const MenuReport* r = menuReport(ReportType);
        if (!r)
            return;
        frmView& view = frmView::defaultInstance();
        view.WhatReport = r->report;
        view.ReportDate = printing::mdyText(dtpStartDate->date());
        // EndDate is written for range rows alone; a single-date report passes just ReportDate.
        if (r->range)
            view.EndDate = printing::mdyText(dtpEndDate->date());
        line = 102;
        view.Show();
    });
}
