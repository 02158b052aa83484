#include "mainwindow/WindowFactory.h"
#include "app/Globals.h"
#include "platform/AppError.h"
#include "platform/ModalDisplay.h"
#include "lists/frmListPosted.h"
#include "mainwindow/frmRequestVurm.h"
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
    w.add("frmEntry", [](const WindowOpening&) {
        frmEntry window(mdlMain::MainWindow);
        platform::showModal(window);
    });
    w.add("frmEntryOP", [](const WindowOpening&) {
        frmEntryOP window(mdlMain::MainWindow);
        platform::showModal(window);
    });
    w.add("frmEmployee", [](const WindowOpening&) {
        frmEmployee window(mdlMain::MainWindow);
        platform::showModal(window);
    });
    // The posted lists and the slip verification, each opened afresh.
    const auto list = [](const lists::ListKind& kind) {
        return [&kind](const WindowOpening& o) {
            frmListPosted window(kind, mdlMain::MainWindow);
            window.Show(o.property("IDNum").toString());
        };
    };
    w.add("frmListPosted", list(lists::inPatientList()));
    w.add("frmListPostedOP", list(lists::outPatientList()));
    w.add("frmListChargeSlip", list(lists::slipVerification()));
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
            d.Load();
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
    w.add("frmChargeSlip", [](const WindowOpening&) {
        frmChargeSlip copies;
        platform::showModal(copies);
    });
}

} // namespace mainwindow
