#include "posting/frmEntry.h"
#include "app/Globals.h"
#include "lists/frmListPosted.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/PlacedControls.h"
#include "platform/Twips.h"
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using platform::twipsToPixels;

namespace {
constexpr const char* kOwner = "frmEntry";

using platform::setBackground;
} // namespace

frmEntry::frmEntry(QWidget* parent)
    : ManualPostingWindow(kOwner, "Manual Posting ( IN-PATIENT )", {2385, 2985, 3555, 6645, 2385, 5940}, parent)
{
    lblVIP = platform::placedVipBanner(this);
    lblExecPackage = new QLabel("Executive Package", this);
    lblExecPackage->setObjectName("lblExecPackage");
    lblExecPackage->setGeometry(twips(1440, 90, 5000, 330));
    lblExecPackage->setFont(QFont("Segoe UI", 12, QFont::Bold));
    lblExecPackage->hide();
    cmdPosted = platform::placedButton(this, "cmdPosted", "&List of Posted Medicines", twips(7695, 60, 2700, 390));

    fraPatInfo = new QGroupBox("Patient Information", this);
    fraPatInfo->setObjectName("fraPatInfo");
    fraPatInfo->setGeometry(twips(120, 480, 10275, 1845));
    txtFind = placedBox(fraPatInfo, "txtFind", twips(1380, 300, 1620, 330));
    platform::placedCaption(fraPatInfo, "&Admission No.", twips(120, 300, 1260, 330), txtFind);
    cmdFind = platform::placedButton(fraPatInfo, "cmdFind", "...", twips(3030, 300, 375, 330));
    platform::placedCaption(fraPatInfo, "Hospital No.", twips(3600, 300, 1080, 330));
    for (int i = 0; i < 7; ++i)
        lblPatInfo[i] = nullptr;
    lblPatInfo[0] = valueLabel(fraPatInfo, "lblPatInfo(0)", twips(4680, 300, 1500, 330));
    platform::placedCaption(fraPatInfo, "Charge Slip", twips(6480, 300, 1200, 330));
    lblPatInfo[5] = valueLabel(fraPatInfo, "lblPatInfo(5)", twips(7680, 300, 2430, 330));
    platform::placedCaption(fraPatInfo, "Name", twips(120, 690, 1260, 330));
    lblPatInfo[2] = valueLabel(fraPatInfo, "lblPatInfo(2)", twips(1380, 690, 4800, 330));
    platform::placedCaption(fraPatInfo, "Total Charges", twips(6480, 690, 1200, 330));
    lblPatInfo[6] = valueLabel(fraPatInfo, "lblPatInfo(6)", twips(7680, 690, 2430, 330));
    lblPatInfo[6]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblPatInfo[3] = valueLabel(fraPatInfo, "lblPatInfo(3)", twips(2850, 1080, 3330, 330));
    placeDoctor(fraPatInfo, twips(1380, 1080, 1020, 330), twips(2430, 1080, 375, 330), lblPatInfo[3]);
    platform::placedCaption(fraPatInfo, "Doctor", twips(120, 1080, 1260, 330), txtDocCode);
    platform::placedCaption(fraPatInfo, "Station", twips(6480, 1080, 1200, 330));
    lblPatInfo[1] = valueLabel(fraPatInfo, "lblPatInfo(1)", twips(7680, 1080, 2430, 330));
    platform::placedCaption(fraPatInfo, "Room No.", twips(6480, 1470, 1200, 330));
    lblPatInfo[4] = valueLabel(fraPatInfo, "lblPatInfo(4)", twips(7680, 1470, 2430, 330));
    // On the frame's top edge, beside its caption.
    lblRoomClass = platform::placedNote(this, "lblRoomClass", twips(5400, 420, 2700, 270));
    lblMarkUp = platform::placedNote(this, "lblMarkUp", twips(8160, 420, 2100, 270));
    QWidget::setTabOrder(cmdPosted, txtFind);
    QWidget::setTabOrder(txtFind, cmdFind);
    QWidget::setTabOrder(cmdFind, txtDocCode);
    QWidget::setTabOrder(txtDocCode, cmdDocCode);
    finishTabOrder(cmdDocCode);

    timerB = new QTimer(this);
    timerB->setInterval(250);

    m_entry = std::make_unique<posting::InPatientEntry>(*grid->flexMSEntry);
    m_entry->totalChanged = [this] { grid->refreshTotal(); };
    grid->setTotalLabel(lblPatInfo[6]);
    connectEntry(*m_entry, posting::manualPostingTable());

    connect(cmdFind, &QPushButton::clicked, this, [this] { handler("cmdFind_Click", [&] { cmdFind_Click(); }); });
    connect(timerB, &QTimer::timeout, this, [this] { timerB_Timer(); });
    connect(txtFind, &QLineEdit::textChanged, this, [this] {
        if (!cmdFind->isEnabled())
            cmdFind->setEnabled(true);
    });
    upperCaseTyping(txtFind);
    connect(cmdPosted, &QPushButton::clicked, this, [this] { handler("cmdPosted_Click", [&] { cmdPosted_Click(); }); });
    // An accepted find has already given the grid the focus.
    onEnter(txtFind, "txtFind_KeyPress", [this] { cmdFind_Click(); });

    handler("Form_Load", [&] { Form_Load(); });
}

frmEntry::~frmEntry() = default;

QWidget* frmEntry::patientBox() const { return txtFind; }

void frmEntry::cmdPosted_Click()
{
    frmListPosted list(lists::inPatientList(), this);
    list.Show(txtFind->text().trimmed());
}

void frmEntry::Form_Load()
{
    loadLower();
    m_entry->start();
    timerB->start();
}

void frmEntry::showHeader()
{
    const posting::PostingHeader& h = m_entry->header;
    const QSignalBlocker quiet(txtFind);
    txtFind->setText(h.admission);
    lblPatInfo[0]->setText(h.hospitalNumber);
    lblPatInfo[1]->setText(h.station);
    lblPatInfo[2]->setText(h.name);
    txtDocCode->setText(h.doctorCode);
    lblPatInfo[3]->setText(h.doctorName);
    lblPatInfo[4]->setText(h.room);
    lblPatInfo[5]->setText(h.chargeSlip);
    lblVIP->setVisible(h.vip);
    lblExecPackage->setText(h.execPackage);
    lblExecPackage->setVisible(!h.execPackage.isEmpty());
    lblMarkUp->setText(h.markUp);
    lblRoomClass->setText(h.roomClass);
    lblMarkUp->setVisible(h.roomClassShown);
    lblRoomClass->setVisible(h.roomClassShown);
    lblKorvata->setVisible(h.korvata);
    // After a save the find is open again for the next patient.
    if (!m_entry->patient())
        cmdFind->setEnabled(true);
}

void frmEntry::cmdFind_Click()
{
    using Find = posting::InPatientEntry::Find;
    const Find outcome = m_entry->find(txtFind->text());
    showHeader();
    switch (outcome) {
    case Find::Nothing:
    case Find::Kept:
        return;
    case Find::NotFound:
    case Find::Refused:
        // Nothing is charged to a refused admission.
        grid->hideEditor();
        grid->flexMSEntry->setEnabled(false);
        cmdSave->setEnabled(false);
        cmdPrintSave->setEnabled(false);
        return;
    case Find::Accepted:
        cmdFind->setEnabled(false);
        grid->beginEntry();
        return;
    }
}

void frmEntry::timerB_Timer()
{
    // A colour step that fails is left for the next tick.
    try {
        setBackground(lblVIP, posting::InPatientEntry::nextVipColour(lblVIP->palette().color(QPalette::Window)));
    } catch (...) {
    }
}

bool frmEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtFind && event->type() == QEvent::FocusOut)
        holdUnlessLocationValid(watched, "txtFind_Validate");
    return ManualPostingWindow::eventFilter(watched, event);
}

void frmEntry::closeEvent(QCloseEvent* e)
{
    ManualPostingWindow::closeEvent(e);
    if (e->isAccepted())
        timerB->stop();
}
