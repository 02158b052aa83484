#pragma once
// The report window: shows a numbered report of the catalogue, a finished report handed over
// as it is, or a prepared report that it finishes, with printing and exports.
#include "printing/ReportCatalogue.h"
#include <QDialog>
#include <memory>

class QFileDialog;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
namespace reportengine {
class Report;
class ReportViewer;
enum class ExportFormat;
struct ExportKind;
}

class frmView : public QDialog, public printing::ReportMembers {
    Q_OBJECT
public:
    explicit frmView(QWidget* parent = nullptr);
    ~frmView() override;

    // The one shared instance every caller uses; its members keep their values between showings.
    static frmView& defaultInstance();

    // True once the Print button has sent the report to a printer during the last showing.
    bool clickedPrint = false;

    // A report prepared by the caller; handing one over makes WhatReport 999.
    std::shared_ptr<reportengine::Report> pubReport() const { return m_pubReport; }
    void setPubReport(std::shared_ptr<reportengine::Report> report);
    // A finished report, shown exactly as it is handed over.
    void setReport(std::shared_ptr<reportengine::Report> report);
    // A prepared report, as setPubReport.
    void LoadReport(std::shared_ptr<reportengine::Report> report);
    // EndDate handed in as a date: kept as its short-date text.
    void setEndDate(const QDate& date);

    // Shows the window modally: it loads (builds or finishes the report) as it opens and
    // unloads when it closes.
    void Show();

    // The report being shown (tests and the exports).
    std::shared_ptr<reportengine::Report> shownReport() const { return m_report; }
    // Where the automatic Excel copy of a report file goes at the given moment.
    static QString autoExportPath(const QString& reportFile, const QDateTime& serverTime);

    QPushButton* cmdPrint;
    QPushButton* cmdMore;
    QFrame* pctMore;
    QToolButton* imgPrint;
    QToolButton* imgExcel;
    QToolButton* imgRTF;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QFileDialog* dlgOpen;
    reportengine::ReportViewer* CRViewer1;

    // Runs as the window opens; false when loading failed (the window then closes).
    bool Form_Load();
    void Form_Unload();

public slots:
    void cmdPrint_Click();
    void cmdMore_Click();
    void imgPrint_Click();
    void imgExcel_Click();
    void imgRTF_Click();

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void BuildCatalogueReport(const printing::CatalogueEntry& entry, int& line);
    void titleFromReport();
    void AutoExport(int& line);
    void ExportReport(const reportengine::ExportKind& kind);
    bool PrintShownReport();

    std::shared_ptr<reportengine::Report> m_report;
    std::shared_ptr<reportengine::Report> m_pubReport;
    bool m_handedOver = false;
    bool m_exportFlag = false;
    QString m_reportPath;
    bool m_loaded = false;
    int m_showing = 0;
};
