/*
 * Asks for one day, and in some cases a shift, and opens the matching report in the shared
 * frmView. ReportType doubles as the report number: 12 and 13 pass the chosen shift, while 41 and
 * 42 hide the shift row and pass a location instead. Form_Load sets the title, the shift row and
 * the date from ReportType, so the type has to be set before the dialog loads. cmdGenerate_Click
 * then fills the view's fields and shows it.
 */
#include "printing/frmReportsRange.h"
#include "app/Globals.h"
#include "db/DateText.h"
#include "platform/AppError.h"
#include "printing/ReportDates.h"
#include "printing/frmView.h"
#include "shared/DefaultInstance.h"
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Gives an empty text for a number outside 1 to 3, such as the 0 that Shift starts with.
QString shiftName(short shift)
{
    switch (shift) {
    case 1: return "First Shift";
    case 2: return "Second Shift";
    case 3: return "Third Shift";
    default: return {};
    }
}
} // namespace

frmReportsRange& frmReportsRange::defaultInstance() { return ::defaultInstance<frmReportsRange>(); }

frmReportsRange::frmReportsRange(QWidget* parent)
    : GenerateReportDialog(parent)
{
    setObjectName("frmReportsRange");
    setWindowTitle("Reports");
    dtpReportDate = datePicker("dtpReportDate");
    fraShift = new QWidget(this);
    fraShift->setObjectName("fraShift");
    auto* shifts = new QHBoxLayout(fraShift);
    shifts->setContentsMargins(0, 0, 0, 0);
    shifts->addWidget(new QLabel("Shift", fraShift));
    for (int i = 0; i < 3; ++i) {
        // Captions run from 1 to 3 but indexes and object names from 0 to 2. The shared parent
        // fraShift makes the three buttons exclude one another.
        optShift[i] = new QRadioButton(QString::number(i + 1), fraShift);
        optShift[i]->setObjectName(QString("optShift(%1)").arg(i));
        shifts->addWidget(optShift[i]);
    }
    shifts->addStretch(1);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label("&Report Date", dtpReportDate), 0, 0);
    grid->addWidget(dtpReportDate, 0, 1);
    grid->addWidget(fraShift, 1, 0, 1, 2);
    addGenerateRow(*grid, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);

}

// When Load returns false nothing is shown. Raising and activating also bring forward a dialog
// that is already open behind another window.
void frmReportsRange::ShowModeless()
{
    if (!Load())
        return;
    setModal(false);
    show();
    raise();
    activateWindow();
}

void frmReportsRange::Form_Load()
{
    platform::handlerGuard("frmReportsRange", "Form_Load", [&](platform::Line& line) {
        line = 100;
        // Each load goes back to the first shift, so one button is checked when Generate reads
        // them.
        optShift[0]->setChecked(true);
        fraShift->setVisible(ReportType != 41 && ReportType != 42);
        const QString name = shiftName(Shift);
        switch (ReportType) {
        case 12: setWindowTitle("Summarized Daily Income Report (" + name + ")"); break;
        case 13: setWindowTitle("Detailed Daily Income Report (" + name + ")"); break;
        case 41: setWindowTitle("General Central Service"); break;
        case 42: setWindowTitle("O.R Central Service"); break;
        default: setWindowTitle("Reports"); break;
        }
        line = 102;
        // Starts at the day the desk started; the latest day is the server's today.
        const QDate today = serverToday();
        // The startup date is kept as text; if it cannot be read, the server's today is used
        // instead. The maximum is set before the date, so a startup day after today would be held
        // back to today.
        const auto started = db::readDateText(mdlMain::StartupServerDate);
        dtpReportDate->setMaximumDate(today);
        dtpReportDate->setDate(started ? started->value.date() : today);
    });
}

void frmReportsRange::cmdGenerate_Click()
{
    platform::handlerGuard("frmReportsRange", "cmdGenerate_Click", [&](platform::Line& line) {
        line = 100;
        frmView& view = frmView::defaultInstance();
        const QString reportDate = printing::mdyText(dtpReportDate->date());
        switch (ReportType) {
        case 41:
        case 42:
            view.ReportDate = reportDate;
            view.WhatReport = ReportType;
            // The location is what separates the two types: 41 takes the program-wide setting, 42
            // a fixed code.
            view.LocationID = ReportType == 41 ? mdlMain::RuzoderoduLocationID : QStringLiteral("136");
            break;
        case 12:
        case 13:
            // The index is one less than the shift, so a checked optShift[2] stores 3. The value
            // is kept in the dialog's own Shift as well as passed to the view.
            for (int i = 0; i < 3; ++i)
                if (optShift[i]->isChecked())
                    Shift = short(i + 1);
            view.ReportDate = reportDate;
            view.WhatReport = ReportType;
            view.Shift = Shift;
            break;
        default:
            // For other types the view is neither changed nor shown.
            return;
        }
        line = 102;
        view.Show();
    });
}
