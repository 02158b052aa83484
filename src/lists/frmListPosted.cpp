/*
 * Builds one fixed-size dialog whose shape follows a ListKind, and passes its buttons and keys on
 * to a PostedList that does the searching, listing and reprinting. Show stores the patient number,
 * runs Form_Load under a guard and goes modal once that has succeeded. A find or a slip check
 * changes the state held in PostedList, and showHeader or showFields then copies it back into the
 * widgets. Optional controls stay null when the kind lacks them, so code shared by the kinds tests
 * those pointers first. The two list-printing buttons hand a report number and the patient box to
 * the shared report window.
 */
#include "lists/frmListPosted.h"
#include "platform/CharacterLimit.h"
#include "platform/PlacedControls.h"
#include "app/Globals.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/KeyPreview.h"
#include "platform/ModalDisplay.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "printing/frmView.h"
#include "shared/mdlMain.h"
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

using platform::twipsRect;
using platform::twipsToPixels;


frmListPosted::frmListPosted(const lists::ListKind& kind, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    // slipBox is tested first, so a slip kind takes its own name whatever inPatient says. The name
    // becomes the object name, which Show passes on when loading, and it labels the guarded
    // handlers.
    const char* owner = kind.slipBox ? "frmListChargeSlip" : kind.inPatient ? "frmListPosted" : "frmListPostedOP";
    setObjectName(owner);
    setWindowTitle(kind.title);
    setFont(QFont("Segoe UI", 9));
    // Running vertical position in twips, moved down as the parts are placed. With a slip box the
    // frame starts at 660, the list at 2260, the buttons at 6560, and the window is 7070 high;
    // without one the figures are 120, 1720, 6020 and 6530.
    int top = 120;
    if (kind.slipBox) {
        auto* title = new QLabel("Slip Verification", this);
        title->setFont(QFont("Segoe UI", 16, QFont::Bold));
        title->setGeometry(twipsRect(120, 60, 5000, 500));
        txtChargeSlip = new QLineEdit(this);
        txtChargeSlip->setObjectName("txtChargeSlip");
        platform::limitCharacters(txtChargeSlip, 20);
        txtChargeSlip->setStyleSheet("background-color: #FFFFC0");
        txtChargeSlip->setGeometry(twipsRect(6600, 150, 2000, 360));
        platform::placedCaption(this, "&SLIP #", twipsRect(5700, 150, 900, 360), txtChargeSlip);
        top = 660;
    }
    auto* frame = new QGroupBox("Patient Information", this);
    frame->setGeometry(twipsRect(120, top, 10515, 1500));
    txtFind = new QLineEdit(frame);
    txtFind->setObjectName("txtFind");
    txtFind->setGeometry(twipsRect(1380, 300, 1620, 330));
    platform::placedCaption(frame, kind.boxLabel, twipsRect(120, 300, 1260, 330), txtFind);
    cmdFind = platform::placedButton(frame, "cmdFind", "...", twipsRect(3030, 300, 375, 330));
    // Hidden for a slip kind but still created, because the find and slip handlers enable and
    // disable it without a null test.
    cmdFind->setVisible(!kind.slipBox);
    const char* labels[5] = {"Hospital No.", "Name", "Doctor", "Station", "Room No."};
    const QRect at[5] = {twipsRect(4680, 300, 1800, 330), twipsRect(1380, 690, 5100, 330), twipsRect(1380, 1080, 5100, 330),
                         twipsRect(7800, 690, 2500, 330), twipsRect(7800, 1080, 2500, 330)};
    const QRect labelAt[5] = {twipsRect(3600, 300, 1080, 330), twipsRect(120, 690, 1260, 330), twipsRect(120, 1080, 1260, 330),
                              twipsRect(6720, 690, 1080, 330), twipsRect(6720, 1080, 1080, 330)};
    // All five pairs are created and the ones from headerFields on are hidden, since showFields
    // writes to all five. With headerFields at 3, Hospital No., Name and Doctor show while Station
    // and Room No. stay hidden.
    for (int i = 0; i < 5; ++i) {
        lblPatInfo[i] = platform::placedValue(frame, QString("lblPatInfo(%1)").arg(i), at[i]);
        auto* l = platform::placedCaption(frame, labels[i], labelAt[i]);
        lblPatInfo[i]->setVisible(i < kind.headerFields);
        l->setVisible(i < kind.headerFields);
    }
    top += 1600;
    auto* listFrame = new QGroupBox("&List of Posted Medicines", this);
    listFrame->setGeometry(twipsRect(120, top, 10755, 4200));
    flexMSHList = new platform::FlexGrid(listFrame);
    flexMSHList->setObjectName("flexMSHList");
    flexMSHList->setGeometry(twipsRect(120, 270, 10515, 3800));
    flexMSHList->setSelectionMode(QAbstractItemView::SingleSelection);
    top += 4300;
    if (kind.printButtons) {
        chkAllPatients = new QCheckBox("Search Previous Patient", this);
        chkAllPatients->setObjectName("chkAllPatients");
        chkAllPatients->setGeometry(twipsRect(120, top, 2600, 390));
        cmdPrintNurse = platform::placedButton(this, "cmdPrintNurse", "&Print Nurse", twipsRect(4100, top, 1500, 390));
        cdmPrintPosted = platform::placedButton(this, "cdmPrintPosted", "&Print List", twipsRect(5700, top, 1500, 390), "Print Posted Drugs");
    }
    cmdPrint = platform::placedButton(this, "cmdPrint", "&Reprint", twipsRect(7300, top, 1500, 390), kind.reprintTip);
    cmdClose = platform::placedButton(this, "cmdClose", "E&xit", twipsRect(8900, top, 1500, 390), "Close this Window");
    setFixedSize(twipsToPixels(11000), twipsToPixels(top + 510));

    // Made after the grid because the list is given a reference to it, and before any handler can
    // run, because they all go through m_list. The callback lets the list send the focus to the
    // patient box without knowing this window.
    m_list = std::make_unique<lists::PostedList>(*flexMSHList, kind);
    m_list->focusPatientBox = [this] { txtFind->setFocus(); };

    // Turns a member function into a slot that runs under handlerGuard with a routine name. The
    // closure keeps bare pointers to the names, which works because they are string literals and
    // outlive the window.
    const auto guarded = [this, owner](const char* routine, void (frmListPosted::*slot)()) {
        return [this, owner, routine, slot] {
            platform::handlerGuard(owner, routine, [&](platform::Line&) { (this->*slot)(); });
        };
    };
    connect(cmdFind, &QPushButton::clicked, this, guarded("cmdFind_Click", &frmListPosted::cmdFind_Click));
    connect(txtFind, &QLineEdit::returnPressed, this, guarded("txtFind_KeyPress", &frmListPosted::cmdFind_Click));
    connect(cmdPrint, &QPushButton::clicked, this, guarded("cmdPrint_Click", &frmListPosted::cmdPrint_Click));
    connect(cmdClose, &QPushButton::clicked, this, guarded("cmdClose_Click", &frmListPosted::cmdClose_Click));
    // One test covers both print buttons, as they are created together in the same branch.
    if (cdmPrintPosted) {
        connect(cdmPrintPosted, &QPushButton::clicked, this,
                guarded("cdmPrintPosted_Click", &frmListPosted::cdmPrintPosted_Click));
        connect(cmdPrintNurse, &QPushButton::clicked, this,
                guarded("cmdPrintNurse_Click", &frmListPosted::cmdPrintNurse_Click));
    }
    if (txtChargeSlip)
        connect(txtChargeSlip, &QLineEdit::returnPressed, this,
                guarded("txtChargeSlip_KeyDown", &frmListPosted::txtChargeSlip_Enter));
    // A successful find switches Find off; the next edit of the box switches it on again. Code
    // that fills the box without wanting this must block the signal, as showHeader does.
    connect(txtFind, &QLineEdit::textChanged, this, [this] {
        if (!cmdFind->isEnabled())
            cmdFind->setEnabled(true);
    });
    platform::writeInCapitals(txtFind);
    // The current line is highlighted; the line left goes back to the list's colours.
    connect(flexMSHList, &QTableWidget::currentCellChanged, this, [this](int row, int col, int prevRow, int prevCol) {
        // Qt passes -1 where there is no cell, for instance as the previous one when nothing was
        // current before. Row 0 is passed over by both tests, so it is neither reset nor
        // highlighted here.
        if (prevRow >= 1 && prevCol >= 0)
            flexMSHList->setCellBackColorAt(prevRow, prevCol, QApplication::palette().color(QPalette::Base));
        if (row >= 1 && col >= 0)
            mdlMain::HighlightGridRow(*flexMSHList, true);
    });
    new platform::KeyPreview(this, [this, owner](QKeyEvent& e) {
        if (e.key() != Qt::Key_Escape)
            return false;
        platform::handlerGuard(owner, "Form_KeyDown", [&](platform::Line&) { cmdClose_Click(); });
        return true;
    });
}

frmListPosted::~frmListPosted() = default;

// IDNum has to be set before the load, because Form_Load decides by it whether to search at once.
// The temporary behind constData lives until the whole condition is evaluated, so the name stays
// valid during the load.
void frmListPosted::Show(const QString& idNum)
{
    IDNum = idNum;
    // Opened with a patient, the list is filled before the window shows; a list that could not
    // load has said so and is not shown.
    if (platform::windowLoads(objectName().toUtf8().constData(), [this] { Form_Load(); }))
        platform::showModal(*this);
}

void frmListPosted::Form_Load()
{
    // The grid is emptied first, so a free search opens on a clean list. With a patient number the
    // box is filled before the find, which reads its text, and is then locked to that patient.
    m_list->ClearGridList();
    if (!IDNum.isEmpty()) {
        txtFind->setText(IDNum);
        txtFind->setEnabled(false);
        cmdFind_Click();
    }
    // The button is null for kinds without print buttons; where it exists, a pharmacy switch
    // decides whether it shows.
    if (cmdPrintNurse)
        cmdPrintNurse->setVisible(mdlMain::GetPharmaSwitch("31"));
}

void frmListPosted::showHeader()
{
    // Without the blocker, writing the box would fire textChanged and switch Find back on. That
    // matters in txtChargeSlip_Enter, where this runs on leaving the function, after Find was
    // switched off.
    const QSignalBlocker quiet(txtFind);
    txtFind->setText(m_list->box);
    showFields();
}

void frmListPosted::showFields()
{
    for (int i = 0; i < 5; ++i)
        lblPatInfo[i]->setText(m_list->fields[i]);
}

void frmListPosted::cmdFind_Click()
{
    const lists::ListKind& kind = m_list->kind();
    // Kinds without the check box have a null pointer here and search without previous patients.
    const bool searchPrevious = chkAllPatients && chkAllPatients->isChecked();
    // A number not found, or stopped at the server, stays in the box as typed; the fields show
    // what the find left, no field of the patient before.
    const auto fieldsShown = qScopeGuard([this] { showFields(); });
    const lists::PostedList::Found found =
        kind.slipBox ? m_list->findTyped(txtFind->text()) : m_list->find(txtFind->text(), searchPrevious);
    // Three outcomes part here. NotFound keeps the typed text; a patient found without a listing
    // gets box and fields but leaves Find on; Listed goes on to the grid. The scope guard writes
    // the fields on each of these paths and on an exception too.
    if (found == lists::PostedList::Found::NotFound)
        return;
    showHeader();
    if (found != lists::PostedList::Found::Listed)
        return;
    cmdFind->setEnabled(false);
    // With a patient handed in, the find runs from Form_Load before the window is shown, so the
    // focus is left alone; a slip kind moves it in either case.
    if (IDNum.isEmpty() || kind.slipBox)
        flexMSHList->setFocus();
    // Highlighted directly, since currentCellChanged fires only when the current cell really
    // changes.
    mdlMain::HighlightGridRow(*flexMSHList, true);
}

void frmListPosted::txtChargeSlip_Enter()
{
    if (txtChargeSlip->text().isEmpty())
        return;
    // The header shows what the search left, also when it stopped at the server.
    const auto shown = qScopeGuard([this] { showHeader(); });
    // On failure the focus goes back to the slip box for another try, and the scope guard still
    // refreshes the header on the way out.
    if (!m_list->verifySlip(txtChargeSlip->text())) {
        txtChargeSlip->setFocus();
        return;
    }
    cmdFind->setEnabled(false);
    flexMSHList->setFocus();
}

void frmListPosted::cmdPrint_Click()
{
    // Off while it runs, which moves the focus on: it comes back, so that the next Enter is the
    // next press of Reprint (not of Exit).
    const bool focused = cmdPrint->hasFocus();
    cmdPrint->setEnabled(false);
    // A reprint that fails (a missing report file, a printer, the database) is told and the
    // desk goes on: the documents are posted already and can be printed again.
    try {
        m_list->reprint();
    } catch (const platform::AppError& e) {
        // The server away is told as every look-up tells it, without the routine's place.
        if (!platform::tellOutsideFailure(e))
            platform::msgBox(e.description(), platform::BoxIcon::Critical);
    }
    cmdPrint->setEnabled(true);
    if (focused)
        cmdPrint->setFocus();
}

// The report window is a shared instance, so its number and patient are set anew before it is
// shown. The patient number is read from the box at the moment of the press, with outer spaces
// removed.
void frmListPosted::printReport(short report)
{
    frmView& view = frmView::defaultInstance();
    view.WhatReport = report;
    view.IDnumber = txtFind->text().trimmed();
    view.Show();
}

void frmListPosted::cdmPrintPosted_Click() { printReport(20); }

void frmListPosted::cmdPrintNurse_Click() { printReport(49); }

void frmListPosted::cmdClose_Click() { close(); }
