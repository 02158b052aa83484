#include "mainwindow/WindowFactory.h"
#include "app/Globals.h"
#include <QApplication>
#include "platform/AppError.h"
#include "platform/ModalDisplay.h"
#include "cash/frmCashEntry.h"
#include "cash/frmProcessCashEntry.h"
#include "company/frmEntryMarkUp.h"
#include "lists/frmListPosted.h"
#include "mainwindow/frmRequestVurm.h"
#include "oxygen/frmOxygenEntry.h"
#include "mainwindow/PendingAlerts.h"
#include "mainwindow/frmPharma.h"
#include "lists/frmPostedDrugs.h"
#include "lists/frmStockCard.h"
#include "posting/frmEntry.h"
#include "posting/frmEntryOP.h"
#include "posting/frmEmployee.h"
#include "printing/frmChargeSlip.h"
#include "printing/frmReportDateRange.h"
#include "printing/frmReportFilter.h"
#include "printing/frmReportOX.h"
#include "printing/frmReports.h"
#include "printing/frmReportsRange.h"
#include "printing/frmVerification.h"
#include "printing/frmView.h"
#include "returns/frmPostReturn.h"
#include "returns/frmReturn.h"
#include "returns/frmReturnCash.h"
#include "returns/frmReturnCashEntry.h"
#include "returns/frmUnpostedCreditAdvise.h"
#include <QLineEdit>
#include <optional>
#include "requests/frmCommEntry.h"

namespace mainwindow {

QVariant WindowOpening::property(const QString& name) const
{
    for (const auto& [key, value] : properties)
        if (key == name)
            return value;
    return {};
}

RegisteredWindows::RegisteredWindows() { registerDeskWindows(*this); }

void RegisteredWindows::add(const QString& window, Opener opener) { m_openers[window] = std::move(opener); }

bool RegisteredWindows::exists(const QString& window) const { return m_openers.count(window) > 0; }

void RegisteredWindows::open(const WindowOpening& opening)
{
    const auto it = m_openers.find(opening.window);
    if (it == m_openers.end())
        throw platform::AppError(429, platform::kProjectName, "The window " + opening.window + " is not in the desk");
    it->second(opening);
}

namespace {
WindowFactory* g_installed = nullptr;

// A window loaded afresh by `build` and shown by `show` only when its load went through: one
// that could not read what it needs (the server away) has said so and stays closed.
template <class Window, class Build, class Show>
void openLoaded(const char* name, Build build, Show show)
{
    std::optional<Window> window;
    if (platform::windowLoads(name, [&] { build(window); }) && window)
        show(*window);
}

// A work window, loaded afresh and shown modally only when its load went through.
template <class Window, class... Args>
void showLoaded(const char* name, Args... args)
{
    openLoaded<Window>(
        name, [&](std::optional<Window>& window) { window.emplace(args..., mdlMain::MainWindow); },
        [](Window& window) { platform::showModal(window); });
}

// A report dialog of the Reports menu: told which entry it serves, then shown.
template <class Dialog>
void reportDialog(const WindowOpening& o)
{
    Dialog& d = Dialog::defaultInstance();
    d.ReportType = short(o.property("ReportType").toInt());
    d.Show();
}
} // namespace

WindowFactory& windowFactory()
{
    static RegisteredWindows desk;
    return g_installed ? *g_installed : desk;
}

void setWindowFactory(WindowFactory* factory) { g_installed = factory; }

void registerDeskWindows(RegisteredWindows& w)
{
    w.add("frmReports", reportDialog<frmReports>);
    // Loaded afresh at every showing, so each starts without a patient.
    w.add("frmEntry", [](const WindowOpening&) { showLoaded<frmEntry>("frmEntry"); });
    w.add("frmEntryOP", [](const WindowOpening&) { showLoaded<frmEntryOP>("frmEntryOP"); });
    // Loaded afresh at every showing: a walk-in buyer and an empty grid.
    w.add("frmCashEntry", [](const WindowOpening&) { showLoaded<frmCashEntry>("frmCashEntry"); });
    // The paid receipt's issue, loaded afresh for the receipt chosen.
    w.add("frmProcessCashEntry", [](const WindowOpening& o) {
        frmProcessCashEntry window(mdlMain::MainWindow);
        window.setORNumber(o.property("ORNumber").toString());
        window.setAssessNum(o.property("AssessNum").toString());
        window.setCashName(o.property("CashName").toString());
        window.Show();
    });
    // The company supplies, each loaded afresh without a patient.
    const auto companySupplies = [](company::Twin twin) {
        return [twin](const WindowOpening&) { showLoaded<frmEntryMarkUp>("frmEntryMarkUp", twin); };
    };
    w.add("frmEntryMarkUp", companySupplies(company::Twin::InPatient));
    w.add("frmEntryOPMarkUp", companySupplies(company::Twin::OutPatient));
    w.add("frmEmployee", [](const WindowOpening&) { showLoaded<frmEmployee>("frmEmployee"); });
    // The posted lists and the slip verification, each opened afresh.
    const auto list = [](const lists::ListKind& kind) {
        return [&kind](const WindowOpening& o) {
            frmListPosted window(kind, mdlMain::MainWindow);
            window.Show(o.property("IDNum").toString());
        };
    };
    // The request forms, each loaded afresh for the patient and station chosen on the work list.
    const auto request = [](const requests::RequestFormKind& kind) {
        return [&kind](const WindowOpening& o) {
            frmCommEntry form(kind, mdlMain::MainWindow);
            form.StationName = o.property("StationName").toString();
            form.RequestedStationID = o.property("RequestedStationID").toString();
            form.PatientID = o.property("PatientID").toString();
            auto* main = dynamic_cast<frmPharma*>(mdlMain::MainWindow);
            if (main)
                form.entry().acknowledgeAlert = [main] {
                    if (main->pendingAlerts)
                        main->pendingAlerts->AcknowledgeInPatient();
                };
            form.Show();
            // The main window reopens the pending list the form served.
            if (main)
                main->intLastRequest = kind.lastRequest;
        };
    };
    w.add("frmCommEntry", request(requests::inPatientForm()));
    w.add("frmCommEntryOP", request(requests::outPatientForm()));
    w.add("frmListPosted", list(lists::inPatientList()));
    w.add("frmListPostedOP", list(lists::outPatientList()));
    w.add("frmListChargeSlip", list(lists::slipVerification()));
    // Shown beside the main window, which stays usable; each opening loads it afresh.
    w.add("frmStockCard", [](const WindowOpening&) {
        frmStockCard* window = nullptr;
        if (platform::windowLoads("frmStockCard", [&] { window = new frmStockCard(mdlMain::MainWindow); }))
            window->show();
        else
            delete window;
    });
    w.add("frmPostedDrugs", [](const WindowOpening&) { showLoaded<frmPostedDrugs>("frmPostedDrugs"); });
    w.add("frmReportDateRange", reportDialog<frmReportDateRange>);
    w.add("frmVerification", reportDialog<frmVerification>);
    w.add("frmReportsRange", [](const WindowOpening& o) {
        frmReportsRange& d = frmReportsRange::defaultInstance();
        d.ReportType = short(o.property("ReportType").toInt());
        if (o.display == Display::Modeless)
            d.ShowModeless();
        else
            d.Show();
    });
    // The summary item sets only Summary: the dialog keeps its type from the previous use.
    w.add("frmReportOX", [](const WindowOpening& o) {
        frmReportOX& d = frmReportOX::defaultInstance();
        d.Summary = o.property("Summary").toBool();
        const QVariant caption = o.property("Caption");
        if (caption.isValid()) {
            if (!d.Load())
                return;
            d.setWindowTitle(caption.toString());
        }
        const QVariant type = o.property("ReportType");
        if (type.isValid())
            d.ReportType = short(type.toInt());
        d.Show();
    });
    w.add("frmReportFilter", [](const WindowOpening&) { frmReportFilter::defaultInstance().Show(); });
    w.add("frmView", [](const WindowOpening& o) {
        frmView& view = frmView::defaultInstance();
        view.WhatReport = short(o.property("WhatReport").toInt());
        view.Show();
    });
    // The package requests, opened afresh for the day at every showing.
    w.add("frmRequestVurm", [](const WindowOpening&) {
        frmRequestVurm window(mdlMain::MainWindow);
        window.Show();
    });
    // The oxygen entries, each loaded afresh.
    const auto oxygenEntry = [](oxygen::OxygenEntry::Kind kind) {
        return [kind](const WindowOpening&) { showLoaded<frmOxygenEntry>("frmOxygenEntry", kind); };
    };
    w.add("frmOxygenIP", oxygenEntry(oxygen::OxygenEntry::Kind::InPatient));
    w.add("frmOxygenOP", oxygenEntry(oxygen::OxygenEntry::Kind::OutPatient));
    w.add("frmOxygenCash", oxygenEntry(oxygen::OxygenEntry::Kind::Cash));
    // The return and correction windows, loaded afresh in the mode the command hands over.
    const auto returnWindow = [](returns::Twin twin) {
        return [twin](const WindowOpening& o) {
            showLoaded<frmReturn>(o.window.toLatin1().constData(), twin, o.property("ReturnOrAdjustment").toInt());
        };
    };
    w.add("frmReturn", returnWindow(returns::Twin::InPatient));
    w.add("frmReturnOP", returnWindow(returns::Twin::OutPatient));
    // Empty from the menu; Revoke on a paid receipt hands over its OR number.
    w.add("frmReturnCash", [](const WindowOpening& o) {
        openLoaded<frmReturnCash>(
            "frmReturnCash", [](std::optional<frmReturnCash>& window) { window.emplace(mdlMain::MainWindow); },
            [&o](frmReturnCash& window) {
                window.txtORNumber->setText(o.property("ORNumber").toString().trimmed());
                platform::showModal(window);
            });
    });
    // The advises of a receipt's item still waiting for the cashier, from the receipt picker.
    w.add("frmUnpostedCreditAdvise", [](const WindowOpening& o) {
        frmUnpostedCreditAdvise list(QApplication::activeModalWidget() ? QApplication::activeModalWidget() : mdlMain::MainWindow);
        list.ItemID = o.property("ItemID").toString();
        list.ORNumber = o.property("ORNumber").toString();
        list.Show();
    });
    w.add("frmReturnCashEntry", [](const WindowOpening&) { showLoaded<frmReturnCashEntry>("frmReturnCashEntry"); });
    w.add("frmPostReturn", [](const WindowOpening& o) {
        frmPostReturn window(mdlMain::MainWindow);
        window.Show(o.property("IDNum").toString(), o.property("HospNum").toString(), o.property("CMSlip").toString(),
                    o.property("PatientName").toString());
    });
    w.add("frmChargeSlip", [](const WindowOpening&) {
        frmChargeSlip copies;
        platform::showModal(copies);
    });
}

} // namespace mainwindow
