/*
 * Asks for a start and an end date and opens one of two reports for them in the shared frmView.
 * ReportType picks the report: 1 leads to number 22 and 2 to number 23, while another value makes
 * Generate return without opening anything.
 */
#include "printing/frmReportOX.h"
#include "platform/AppError.h"
#include "printing/ReportDates.h"
#include "printing/frmView.h"
#include "shared/DefaultInstance.h"
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

frmReportOX& frmReportOX::defaultInstance() { return ::defaultInstance<frmReportOX>(); }

frmReportOX::frmReportOX(QWidget* parent)
    : GenerateReportDialog(parent)
{
    setObjectName("frmReportOX");
    dtpStartDate = datePicker("dtpStartDate");
    dtpEndDate = datePicker("dtpEndDate");

    auto* grid = new QGridLayout(this);
    grid->addWidget(label("&Start Date", dtpStartDate), 0, 0);
    grid->addWidget(dtpStartDate, 0, 1);
    grid->addWidget(label("&EndDate", dtpEndDate), 1, 0);
    grid->addWidget(dtpEndDate, 1, 1);
    addGenerateRow(*grid, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);

}

void frmReportOX::Form_Load()
{
    const QDate today = serverToday();
    for (QDateEdit* d : {dtpStartDate, dtpEndDate}) {
        // The limit moves before the date. If the dialog loads again on a later day, setting the
        // date first would run into the old maximum.
        d->setMaximumDate(today);
        d->setDate(today);
    }
    setWindowTitle("(Station) Oxygen Consumption");
}

void frmReportOX::cmdGenerate_Click()
{
    platform::handlerGuard("frmReportOX", "cmdGenerate_Click", [&](platform::Line& line) {
        line = 100;
        if (ReportType != 1 && ReportType != 2)
            return;
        frmView& view = frmView::defaultInstance();
        view.WhatReport = ReportType == 1 ? 22 : 23;
        view.ReportDate = printing::mdyText(dtpStartDate->date());
        // The time is appended as text so that the range takes in the whole last day, not just its
        // midnight.
        view.EndDate = printing::mdyText(dtpEndDate->date()) + " 23:59:59.99";
        line = 102;
        view.Show();
    });
}
