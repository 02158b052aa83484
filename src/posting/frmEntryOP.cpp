#include "posting/frmEntryOP.h"
#include "lists/frmListPosted.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/PlacedControls.h"
#include "platform/Twips.h"
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using platform::twipsToPixels;

namespace {
constexpr const char* kOwner = "frmEntryOP";
} // namespace

frmEntryOP::frmEntryOP(QWidget* parent)
    : ManualPostingWindow(kOwner, "Manual Posting ( OUT-PATIENT )", {3150, 3780, 3450, 7335, 3150, 6750}, parent)
{
    cmdPosted = platform::placedButton(this, "cmdPosted", "&List of Posted Items", twips(7695, 60, 2700, 390),
                                       "Posted Medicines");
    fraPatInfo = new QGroupBox("&Patient Information", this);
    fraPatInfo->setObjectName("fraPatInfo");
    fraPatInfo->setGeometry(twips(120, 480, 10275, 2460));

    placeVisitRows(fraPatInfo, 300, 1470,
                   {txtHospNum, cmdHospNum, lblChargeSlip, "lblChargeSlip", txtAcctNum, cmdAcctNum, lblAccount, "lblAccount"});
    placePatientRows(fraPatInfo, lblPatInfo, 690, 1080, "Hosp. #");
    // The discount is not used on this window: the box and its labels stay hidden.
    for (QWidget* w : placeTotals(fraPatInfo, {690, 1080, 1470, 1860}, lblNet, lblGross, lblDiscount, txtDiscount))
        w->hide();

    lblDoctor = valueLabel(fraPatInfo, "lblDoctor", twips(2850, 1860, 3330, 330));
    placeDoctor(fraPatInfo, twips(1380, 1860, 1020, 330), twips(2430, 1860, 375, 330), lblDoctor);
    platform::placedCaption(fraPatInfo, "&Doctor's Code", twips(120, 1860, 1260, 330), txtDocCode);

    QWidget::setTabOrder(cmdPosted, txtHospNum);
    QWidget::setTabOrder(cmdAcctNum, txtDocCode);
    QWidget::setTabOrder(txtDocCode, cmdDocCode);
    finishTabOrder(cmdDocCode);

    m_entry = std::make_unique<posting::OutPatientEntry>(*grid->flexMSEntry);
    m_entry->totalChanged = [this] { refreshTotals(false); };
    grid->setTotalLabel(lblNet);
    grid->setTotals([this](bool afterClearRow) { refreshTotals(afterClearRow); });
    connectEntry(*m_entry, posting::manualPostingTable());

    connect(cmdHospNum, &QPushButton::clicked, this, [this] { handler("cmdHospNum_Click", [&] { cmdHospNum_Click(); }); });
    connect(cmdAcctNum, &QPushButton::clicked, this, [this] { handler("cmdAcctNum_Click", [&] { cmdAcctNum_Click(); }); });
    connect(cmdPosted, &QPushButton::clicked, this, [this] { handler("cmdPosted_Click", [&] { cmdPosted_Click(); }); });
    for (QLineEdit* box : {txtHospNum, txtAcctNum, txtDocCode})
        upperCaseTyping(box);
    onEnter(txtHospNum, "txtHospNum_KeyPress", [this] { cmdHospNum_Click(); });
    onEnter(txtAcctNum, "txtAcctNum_KeyPress", [this] { cmdAcctNum_Click(); });
    for (QWidget* w : {static_cast<QWidget*>(cmdHospNum), static_cast<QWidget*>(cmdAcctNum),
                       static_cast<QWidget*>(cmdDocCode)})
        w->installEventFilter(this);

    handler("Form_Load", [&] { Form_Load(); });
}

frmEntryOP::~frmEntryOP() = default;

QWidget* frmEntryOP::patientBox() const { return txtHospNum; }

void frmEntryOP::Form_Load() { loadLower(); }

void frmEntryOP::showHeader()
{
    const posting::OutPatientHeader& h = m_entry->header;
    showPatientTexts(h, txtHospNum, lblPatInfo);
    txtAcctNum->setText(h.accountCode);
    lblAccount->setText(h.accountName);
    txtDocCode->setText(h.doctorCode);
    lblDoctor->setText(h.doctorName);
    lblChargeSlip->setText(h.chargeSlip);
    lblKorvata->setVisible(h.korvata);
    if (!m_entry->visit()) {
        txtDiscount->clear();
        lblGross->clear();
        lblDiscount->clear();
    }
}

void frmEntryOP::refreshTotals(bool afterClearRow)
{
    const auto t = posting::OutPatientEntry::netTotals(grid->TotalCharges(), txtDiscount->text(), afterClearRow);
    lblGross->setText(t.gross);
    lblDiscount->setText(t.discount);
    lblNet->setText(t.net);
}

void frmEntryOP::cmdHospNum_Click()
{
    using Choice = posting::OutPatientEntry::VisitChoice;
    const Choice outcome = m_entry->chooseVisit(txtHospNum->text());
    switch (outcome) {
    case Choice::Nothing:
        return;
    case Choice::Kept:
        showHeader();
        return;
    case Choice::NotFound:
    case Choice::LateCharges:
    case Choice::Employee:
        // Nothing is charged without a chosen visit.
        showHeader();
        grid->hideEditor();
        grid->flexMSEntry->setEnabled(false);
        cmdSave->setEnabled(false);
        cmdPrintSave->setEnabled(false);
        if (txtHospNum->isEnabled())
            txtHospNum->setFocus();
        return;
    case Choice::Existing:
        showHeader();
        grid->beginEntry();
        if (txtAcctNum->isEnabled())
            txtAcctNum->setFocus();
        return;
    case Choice::New:
        showHeader();
        grid->beginEntry();
        return;
    }
}

void frmEntryOP::cmdAcctNum_Click()
{
    using Choice = posting::OutPatientEntry::AccountChoice;
    const Choice outcome = m_entry->chooseAccount(txtAcctNum->text());
    if (outcome == Choice::Personal || outcome == Choice::Chosen) {
        txtAcctNum->setText(m_entry->header.accountCode);
        lblAccount->setText(m_entry->header.accountName);
        if (grid->flexMSEntry->isEnabled())
            grid->flexMSEntry->setFocus();
    } else if (txtAcctNum->isEnabled()) {
        txtAcctNum->setFocus();
    }
}

void frmEntryOP::cmdPosted_Click()
{
    frmListPosted list(lists::outPatientList(), this);
    list.Show(txtHospNum->text().trimmed());
}

bool frmEntryOP::eventFilter(QObject* watched, QEvent* event)
{
    // Moving into the header leaves the line being edited uncommitted.
    if (event->type() == QEvent::FocusIn && watched != txtTargetLocationID)
        grid->hideEditor();
    return ManualPostingWindow::eventFilter(watched, event);
}
