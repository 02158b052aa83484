/*
 * Collects a starting and an ending date and hands them as text to the shared frmView, which is
 * then shown with the report number that fits ReportType.
 */
#include "printing/frmReportDateRange.h"
#include "platform/AppError.h"
#include "printing/ReportDates.h"
#include "printing/frmView.h"
#include "shared/DefaultInstance.h"
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

// The leading colons reach the global template; without them the name would resolve to this member
// function itself.
frmReportDateRange& frmReportDateRange::defaultInstance() { return ::defaultInstance<frmReportDateRange>(); }

frmReportDateRange::frmReportDateRange(QWidget* parent)
    : GenerateReportDialog(parent)
{
    setObjectName("frmReportDateRange");
    setWindowTitle("Date Range");
    dtpStartingDate = datePicker("dtpStartingDate");
    dtpEndingDate = datePicker("dtpEndingDate");

    auto* grid = new QGridLayout(this);
    grid->addWidget(label("&Starting Date", dtpStartingDate), 0, 0);
    grid->addWidget(dtpStartingDate, 0, 1);
    grid->addWidget(label("&Ending Date", dtpEndingDate), 1, 0);
    grid->addWidget(dtpEndingDate, 1, 1);
    addGenerateRow(*grid, 2);

}

void frmReportDateRange::Form_Load()
{
    // The server is asked once, so both boxes get the same day even when midnight passes in
    // between.
    const QDate today = serverToday();
    dtpStartingDate->setDate(today);
    dtpEndingDate->setDate(today);
}

void frmReportDateRange::cmdGenerate_Click()
{
    platform::handlerGuard("frmReportDateRange", "cmdGenerate_Click", [&](platform::Line& line) {
        line = 100;
        // Any other ReportType ends here, before the shared view is touched.
        if (ReportType != 1 && ReportType != 45)
            return;
        frmView& view = frmView::defaultInstance();
        view.StartDate = printing::mdyText(dtpStartingDate->date());
        view.EndDate = printing::mdyText(dtpEndingDate->date());
        if (ReportType == 45)
            view.RevenueID = "CS";
        // Type 1 asks for report 38, while 45 keeps its own number; the view's fields are all set
        // before Show.
        view.WhatReport = ReportType == 1 ? 38 : 45;
        line = 102;
        view.Show();
    });
}
