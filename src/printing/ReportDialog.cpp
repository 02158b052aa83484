#include "printing/ReportDialog.h"
#include "app/Globals.h"
#include "platform/AppError.h"
#include "platform/DateBox.h"
#include "platform/ModalDisplay.h"
#include "platform/Twips.h"
#include "platform/WorkWindow.h"
#include "shared/mdlMain.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace printing {

ReportDialog::ReportDialog(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setFont(QFont("Segoe UI", 9));
    // Closing unloads: the next showing loads afresh.
    connect(this, &QDialog::finished, this, [this] { m_loaded = false; });
}

bool ReportDialog::Load()
{
    if (m_loaded)
        return true;
    // A load that could not read what it needs (the server's date) leaves the dialog unloaded:
    // its next showing loads it again, and it is never shown with dates nobody gave it.
    m_loaded = platform::windowLoads(metaObject()->className(), [this] { Form_Load(); });
    return m_loaded;
}

void ReportDialog::Show()
{
    if (!Load())
        return;
    platform::showModal(*this);
    m_loaded = false;
}

void ReportDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    platform::centreOnScreen(*this);
    // Each showing starts at the first box, its text selected so that what is typed replaces
    // it, wherever the focus was when the dialog last closed (a button, after a Generate).
    platform::readyForNextEntry(*this);
}

QDateEdit* ReportDialog::datePicker(const char* name)
{
    auto* d = new platform::DateBox(this);
    d->setObjectName(name);
    d->setMinimumWidth(platform::twipsToPixels(1800));
    return d;
}

QLabel* ReportDialog::label(const QString& text, QWidget* buddy)
{
    auto* l = new QLabel(text, this);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

QPushButton* ReportDialog::button(const QString& text, const char* name)
{
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    return b;
}

void ReportDialog::addButtonRow(QGridLayout& grid, int row, std::initializer_list<QPushButton*> buttons)
{
    auto* line = new QHBoxLayout;
    line->addStretch(1);
    for (QPushButton* b : buttons)
        line->addWidget(b);
    grid.addLayout(line, row, 0, 1, grid.columnCount());
}

QDate ReportDialog::serverToday() { return mdlMain::ServerNow().date(); }

GenerateReportDialog::GenerateReportDialog(QWidget* parent)
    : ReportDialog(parent)
{
}

void GenerateReportDialog::addGenerateRow(QGridLayout& grid, int row)
{
    cmdGenerate = button("&Generate Report", "cmdGenerate");
    cmdClose = button("&Close", "cmdClose");
    connect(cmdGenerate, &QPushButton::clicked, this, [this] { cmdGenerate_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &GenerateReportDialog::cmdClose_Click);
    addButtonRow(grid, row, {cmdGenerate, cmdClose});
}

void GenerateReportDialog::cmdClose_Click() { done(QDialog::Rejected); }

} // namespace printing
