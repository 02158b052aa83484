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

    txtHospNum = placedBox(fraPatInfo, "txtHospNum", twips(1380, 300, 1620, 330));
    platform::placedCaption(fraPatInfo, "&OPD No.", twips(120, 300, 1260, 330), txtHospNum);
    cmdHospNum = platform::placedButton(fraPatInfo, "cmdHospNum", "...", twips(3030, 300, 375, 330));
    platform::placedCaption(fraPatInfo, "Charge Slip", twips(6480, 300, 1200, 330));
    lblChargeSlip = valueLabel(fraPatInfo, "lblChargeSlip", twips(7680, 300, 2430, 330));

    platform::placedCaption(fraPatInfo, "Name", twips(120, 690, 1260, 330));
    lblPatInfo[0] = valueLabel(fraPatInfo, "lblPatInfo(0)", twips(1380, 690, 4800, 330));
    platform::placedCaption(fraPatInfo, "Net Amt.", twips(6480, 690, 1200, 330));
    lblNet = valueLabel(fraPatInfo, "lblNet", twips(7680, 690, 2430, 330), Qt::AlignRight);

    platform::placedCaption(fraPatInfo, "Hosp. #", twips(120, 1080, 1260, 330));
    lblPatInfo[1] = valueLabel(fraPatInfo, "lblPatInfo(1)", twips(1380, 1080, 1620, 330));
    platform::placedCaption(fraPatInfo, "Sex", twips(3200, 1080, 500, 330));
    lblPatInfo[2] = valueLabel(fraPatInfo, "lblPatInfo(2)", twips(3700, 1080, 700, 330));
    platform::placedCaption(fraPatInfo, "Age", twips(4600, 1080, 500, 330));
    lblPatInfo[3] = valueLabel(fraPatInfo, "lblPatInfo(3)", twips(5100, 1080, 1080, 330));
    // The discount is not used on this window: the box and its labels stay hidden.
    auto* grossCaption = platform::placedCaption(fraPatInfo, "Gross ", twips(6480, 1080, 1200, 330));
    lblGross = valueLabel(fraPatInfo, "lblGross", twips(7680, 1080, 2430, 330), Qt::AlignRight);
    auto* discountCaption = platform::placedCaption(fraPatInfo, "Discount", twips(6480, 1470, 1200, 330));
    lblDiscount = valueLabel(fraPatInfo, "lblDiscount", twips(7680, 1470, 2430, 330), Qt::AlignRight);
    txtDiscount = placedBox(fraPatInfo, "txtDiscount", twips(7680, 1860, 1000, 330));
    auto* discountBoxCaption = platform::placedCaption(fraPatInfo, "Di&scount", twips(6480, 1860, 1200, 330), txtDiscount);
    auto* percent = platform::placedCaption(fraPatInfo, "%", twips(8700, 1860, 300, 330));
    for (QWidget* w : {static_cast<QWidget*>(grossCaption), static_cast<QWidget*>(lblGross),
                       static_cast<QWidget*>(discountCaption), static_cast<QWidget*>(lblDiscount),
                       static_cast<QWidget*>(txtDiscount), static_cast<QWidget*>(discountBoxCaption),
                       static_cast<QWidget*>(percent)})
        w->hide();

    txtAcctNum = placedBox(fraPatInfo, "txtAcctNum", twips(1380, 1470, 1020, 330));
    platform::placedCaption(fraPatInfo, "&Account No.", twips(120, 1470, 1260, 330), txtAcctNum);
    cmdAcctNum = platform::placedButton(fraPatInfo, "cmdAcctNum", "...", twips(2430, 1470, 375, 330));
    lblAccount = valueLabel(fraPatInfo, "lblAccount", twips(2850, 1470, 3330, 330));

    lblDoctor = valueLabel(fraPatInfo, "lblDoctor", twips(2850, 1860, 3330, 330));
    placeDoctor(fraPatInfo, twips(1380, 1860, 1020, 330), twips(2430, 1860, 375, 330), lblDoctor);
    platform::placedCaption(fraPatInfo, "&Doctor's Code", twips(120, 1860, 1260, 330), txtDocCode);

    QWidget::setTabOrder(cmdPosted, txtHospNum);
    QWidget::setTabOrder(txtHospNum, cmdHospNum);
    QWidget::setTabOrder(cmdHospNum, txtAcctNum);
    QWidget::setTabOrder(txtAcctNum, cmdAcctNum);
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
    txtHospNum->setText(h.visit);
    lblPatInfo[0]->setText(h.name);
    lblPatInfo[1]->setText(h.hospitalNumber);
    lblPatInfo[2]->setText(h.sex);
    lblPatInfo[3]->setText(h.age);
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
