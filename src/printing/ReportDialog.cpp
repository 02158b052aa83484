#include "printing/ReportDialog.h"
#include "app/Globals.h"
#include "platform/AppError.h"
#include "platform/DateBox.h"
#include "platform/ModalDisplay.h"
#include "platform/Twips.h"
#include "shared/mdlMain.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QAbstractSpinBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <utility>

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
    readyForFirstBox();
}

void ReportDialog::readyForFirstBox()
{
    // Each showing starts at the first box, its text selected so that what is typed replaces
    // it, wherever the focus was when the dialog last closed (a button, after a Generate).
    QWidget* first = nullptr;
    for (QWidget* w = nextInFocusChain(); w && w != this && !first; w = w->nextInFocusChain()) {
        if (!isAncestorOf(w) || !w->isEnabled() || !w->isVisibleTo(this) || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (qobject_cast<QAbstractSpinBox*>(w))
            first = w;
        else if (auto* box = qobject_cast<QLineEdit*>(w); box && !box->isReadOnly()
                 && !qobject_cast<QAbstractSpinBox*>(box->parentWidget()))
            first = w;
    }
    if (!first)
        return;
    m_firstBox = first;
    first->setFocus(Qt::OtherFocusReason);
    selectWhole(first);
    // A date box selects its first section as the focus comes to it: the whole text is
    // selected again then.
    first->installEventFilter(this);
}

void ReportDialog::selectWhole(QWidget* box)
{
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(box))
        spin->selectAll();
    else if (auto* line = qobject_cast<QLineEdit*>(box))
        line->selectAll();
}

bool ReportDialog::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_firstBox && e->type() == QEvent::FocusIn) {
        // The box takes its focus as it would, then has its whole text selected. The filter
        // stays: a dialog may watch the same box for keys of its own.
        QWidget* box = std::exchange(m_firstBox, nullptr);
        static_cast<QObject*>(box)->event(e);
        selectWhole(box);
        return true;
    }
    return QDialog::eventFilter(watched, e);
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
