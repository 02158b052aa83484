/*
 * Collects an item code and a date range and passes them to the shared report window as report 46.
 * Form_Load puts both dates on the server's day. The item can be typed, or picked in the item
 * lookup, which opens from the button or from Enter in the code box. OK copies the code and the
 * dates into frmView's default instance and then calls Show, so the fields have to be filled
 * first.
 */
#include "printing/frmReportFilter.h"
#include "app/Globals.h"
#include "platform/AppError.h"
#include "printing/ReportDates.h"
#include "printing/frmView.h"
#include "shared/DefaultInstance.h"
#include "shared/LookupKeys.h"
#include "shared/frmItemLookup.h"
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmReportFilter& frmReportFilter::defaultInstance() { return ::defaultInstance<frmReportFilter>(); }

frmReportFilter::frmReportFilter(QWidget* parent)
    : ReportDialog(parent)
{
    setObjectName("frmReportFilter");
    setWindowTitle("List of Corrected Items");
    txtItemCode = new QLineEdit(this);
    txtItemCode->setObjectName("txtItemCode");
    cmdLookup = button("...", "cmdLookup");
    // Measured in the dialog's own font: the width of four dots plus 12 pixels leaves room around
    // the three-dot caption.
    cmdLookup->setFixedWidth(cmdLookup->fontMetrics().horizontalAdvance("....") + 12);
    txtItemName = new QLineEdit(this);
    txtItemName->setObjectName("txtItemName");
    txtItemName->setReadOnly(true);
    txtItemName->setMinimumWidth(260);
    dtpFrom = datePicker("dtpFrom");
    dtpTo = datePicker("dtpTo");
    cmdOK = button("OK", "cmdOK");
    cmdCancel = button("Cancel", "cmdCancel");

    auto* grid = new QGridLayout(this);
    grid->addWidget(label("Item:"), 0, 0);
    auto* item = new QHBoxLayout;
    item->addWidget(txtItemCode);
    item->addWidget(cmdLookup);
    item->addWidget(txtItemName, 1);
    grid->addLayout(item, 0, 1);
    grid->addWidget(label("Date Range:"), 1, 0);
    auto* range = new QHBoxLayout;
    range->addWidget(dtpFrom);
    range->addWidget(label("TO"));
    range->addWidget(dtpTo);
    range->addStretch(1);
    grid->addLayout(range, 1, 1);
    addButtonRow(*grid, 2, {cmdOK, cmdCancel});
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdLookup, &QPushButton::clicked, this, &frmReportFilter::cmdLookup_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmReportFilter::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmReportFilter::cmdCancel_Click);
    // Without this filter eventFilter would not see the box's keys, and Enter could travel on to
    // the dialog and press its default button.
    txtItemCode->installEventFilter(this);
}

void frmReportFilter::Form_Load()
{
    // One reading of the server's date serves both pickers, so they cannot land on different days
    // around midnight.
    const QDate today = serverToday();
    dtpFrom->setDate(today);
    dtpTo->setDate(today);
}

bool frmReportFilter::eventFilter(QObject* watched, QEvent* e)
{
    // The KeyPress test has to come before the cast, because other event types are not QKeyEvent
    // objects.
    if (watched == txtItemCode && e->type() == QEvent::KeyPress && modLookup::isEnterKey(*static_cast<QKeyEvent*>(e))) {
        cmdLookup_Click();
        // Returning true stops the key here, so Enter opens the lookup and does nothing else.
        return true;
    }
    return ReportDialog::eventFilter(watched, e);
}

void frmReportFilter::cmdLookup_Click()
{
    platform::handlerGuard("frmReportFilter", "cmdLookup_Click", [&](platform::Line& line) {
        line = 100;
        frmItemLookup& lookup = frmItemLookup::defaultInstance();
        lookup.setLocationCode(mdlMain::RuzoderoduLocationID);
        lookup.setSearchString(txtItemCode->text());
        line = 102;
        lookup.Show();
        // The chosen code comes back through the shared LookupResult, the name through the lookup
        // window itself. An empty result leaves both boxes as they were.
        if (!modLookup::LookupResult.isEmpty()) {
            txtItemCode->setText(modLookup::LookupResult);
            txtItemName->setText(lookup.ItemName);
        }
    });
}

void frmReportFilter::cmdOK_Click()
{
    platform::handlerGuard("frmReportFilter", "cmdOK_Click", [&](platform::Line& line) {
        line = 100;
        frmView& view = frmView::defaultInstance();
        view.ItemID = txtItemCode->text();
        // From the start of the first day to the end of the last.
        view.StartDate = printing::dateTimeText(QDateTime(dtpFrom->date(), QTime(0, 0)));
        // With both pickers on the same day the range runs from 00:00:00 to 23:59:59, so a one-day
        // range still covers that day.
        view.EndDate = printing::dateTimeText(QDateTime(dtpTo->date(), QTime(23, 59, 59)));
        view.WhatReport = 46;
        line = 102;
        view.Show();
    });
}

void frmReportFilter::cmdCancel_Click() { done(QDialog::Rejected); }
