/*
 * Builds and wires the dialog for posting charges by hand, while the rules of an entry stay in
 * ManualPostingEntry. The constructor lays out the lower half; an admission or visit header is
 * placed next, then connectEntry joins boxes, grid and entry, so it needs the header controls to
 * exist already. From there control runs both ways: clicks, Enter and cell commits go to the
 * entry, and the entry answers through the callbacks set on it, such as clearAll and heldChanged.
 * The grid and the save buttons start closed and are closed again whenever a patient is refused.
 */
#include "posting/ManualPostingWindow.h"
#include "app/Globals.h"
#include "components/ScriptShell.h"
#include "platform/AppError.h"
#include "platform/CharacterLimit.h"
#include "platform/FlexGrid.h"
#include "platform/KeyPreview.h"
#include "platform/PlacedControls.h"
#include "platform/Twips.h"
#include "platform/WorkWindow.h"
#include "lists/frmListPosted.h"
#include "posting/InPatientEntry.h"
#include "posting/ManualPostingEntry.h"
#include "posting/OutPatientEntry.h"
#include "posting/OutPatientTexts.h"
#include "shared/SaveFailure.h"
#include "shared/clsTargetLocation.h"
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using platform::twipsToPixels;

namespace {
// The hourglass for the length of a save, back to normal on every way out.
struct BusyPointer {
    // Qt stacks override cursors, so each one set needs exactly one restore. Tying the pair to an
    // object's life keeps the count right when a save returns early or throws.
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};
} // namespace

// Every position and size in the layouts below is written in twips (1440 to the inch) and measured
// from the parent widget, not from the window. Pass such numbers through here rather than straight
// to setGeometry, which takes pixels.
QRect ManualPostingWindow::twips(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

// Starts with one blank as its text. Callers give the horizontal alignment alone, as the vertical
// centring is added here.
QLabel* ManualPostingWindow::valueLabel(QWidget* parent, const QString& name, const QRect& at, Qt::Alignment align)
{
    auto* l = new QLabel(" ", parent);
    l->setObjectName(name);
    l->setGeometry(at);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}

// The object name is more than a label for debugging: controls can be looked up by it, as
// connectEntry does for "cmdPosted".
QLineEdit* ManualPostingWindow::placedBox(QWidget* parent, const char* name, const QRect& at)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(at);
    return box;
}

// Nothing runs here. The action is stored under its box, and eventFilter looks it up when Enter is
// pressed there. A second call for the same box replaces the first action.
void ManualPostingWindow::onEnter(QLineEdit* box, const char* routine, std::function<void()> action)
{
    m_enter.insert(box, {routine, std::move(action)});
    // The filter also brings the box's focus events to eventFilter, which the location check and
    // the hiding of the cell editor depend on. Qt does not call a filter twice when it is
    // installed twice on one object.
    box->installEventFilter(this);
}

// The header rows are left to placeAdmissionHeader or placeVisitHeader. The vertical positions
// come from the placement, since the headers above differ in height; left edges and widths are
// fixed.
ManualPostingWindow::ManualPostingWindow(const char* owner, const QString& caption, const Placement& placement,
                                         QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_owner(owner)
    , m_placement(placement)
{
    setObjectName(owner);
    setWindowTitle(caption);
    setFont(QFont("Segoe UI", 9));

    // Null means a window without a doctor. connectEntry, doctorBox and the focusDoctorBox
    // callback test for it, so both must be null until placeDoctor fills them.
    txtDocCode = nullptr;
    cmdDocCode = nullptr;
    fralocation = new QGroupBox("Target Location", this);
    fralocation->setObjectName("fralocation");
    fralocation->setGeometry(twips(120, placement.locationTop, 10275, 570));
    txtTargetLocationID = placedBox(fralocation, "txtTargetLocationID", twips(1380, 210, 1020, 300));
    platform::placedCaption(fralocation, "Location", twips(120, 210, 1260, 300), txtTargetLocationID);
    cmdSearchLocation = platform::placedButton(fralocation, "cmdSearchLocation", "...", twips(2430, 210, 375, 300));
    lblLocation = valueLabel(fralocation, "lblLocation", twips(2850, 210, 7260, 300));

    Frame1 = new QGroupBox("&List of Requests", this);
    Frame1->setObjectName("Frame1");
    Frame1->setGeometry(twips(120, placement.gridTop, 10275, placement.gridHeight));
    grid = new EntryGrid(Frame1, owner);
    // The table starts 270 below the frame's top and is 360 shorter than the frame, which leaves
    // 90 beneath it: a frame of 3000 holds a table of 2640.
    grid->flexMSEntry->setGeometry(twips(60, 270, 10155, placement.gridHeight - 360));

    const int top = placement.buttonsTop;
    cmdClearRow = platform::placedButton(this, "cmdClearRow", "&Clear Row", twips(120, top, 1215, 390), "Cancel Request");
    lblKorvata = new QLabel("KORVATA  PATIENT", this);
    lblKorvata->setObjectName("lblKorvata");
    lblKorvata->setGeometry(twips(1500, top, 4900, 390));
    lblKorvata->setAlignment(Qt::AlignCenter);
    lblKorvata->setFont(QFont("Segoe UI", 14, QFont::Bold));
    lblKorvata->hide();
    cmdPrintSave = platform::placedButton(this, "cmdPrintSave", "&Print", twips(6630, top, 1215, 390), "Print/Save Entry");
    cmdSave = platform::placedButton(this, "cmdSave", "&Save", twips(7905, top, 1215, 390), "Save Entry");
    cmdClose = platform::placedButton(this, "cmdClose", "E&xit", twips(9180, top, 1215, 390), "Close this Window");
}

// The members of rows refer to the caller's own pointers, so the controls made here land in the
// caller's header struct although rows itself is const. The two row positions are separate because
// the patient's rows may lie between them.
void ManualPostingWindow::placeVisitRows(QWidget* frame, int visitTop, int accountTop, const VisitRows& rows)
{
    rows.visitBox = placedBox(frame, "txtHospNum", twips(1380, visitTop, 1620, 330));
    platform::placedCaption(frame, "&OPD No.", twips(120, visitTop, 1260, 330), rows.visitBox);
    rows.visitButton = platform::placedButton(frame, "cmdHospNum", "...", twips(3030, visitTop, 375, 330));
    platform::placedCaption(frame, "Charge Slip", twips(6480, visitTop, 1200, 330));
    rows.slip = valueLabel(frame, rows.slipName, twips(7680, visitTop, 2430, 330));

    rows.accountBox = placedBox(frame, "txtAcctNum", twips(1380, accountTop, 1020, 330));
    platform::placedCaption(frame, "&Account No.", twips(120, accountTop, 1260, 330), rows.accountBox);
    rows.accountButton = platform::placedButton(frame, "cmdAcctNum", "...", twips(2430, accountTop, 375, 330));
    rows.accountName = valueLabel(frame, rows.accountNameName, twips(2850, accountTop, 3330, 330));
    // Links only the four controls made here, from visit box to account button. The caller joins
    // both ends to the rest of the window.
    QWidget::setTabOrder(rows.visitBox, rows.visitButton);
    QWidget::setTabOrder(rows.visitButton, rows.accountBox);
    QWidget::setTabOrder(rows.accountBox, rows.accountButton);
}

// The labels must come in the order placePatientRows makes them: name, hospital number, sex, age.
// The admission header numbers its labels differently (0 is the hospital number, 2 the name), so
// its array does not fit here.
void ManualPostingWindow::showPatientTexts(const posting::OutPatientTexts& texts, QLineEdit* visitBox,
                                           QLabel* const (&labels)[4])
{
    visitBox->setText(texts.visit);
    labels[0]->setText(texts.name);
    labels[1]->setText(texts.hospitalNumber);
    labels[2]->setText(texts.sex);
    labels[3]->setText(texts.age);
}

void ManualPostingWindow::placePatientRows(QWidget* frame, QLabel* (&labels)[4], int nameTop, int numberTop,
                                           const QString& numberCaption)
{
    platform::placedCaption(frame, "Name", twips(120, nameTop, 1260, 330));
    labels[0] = valueLabel(frame, "lblPatInfo(0)", twips(1380, nameTop, 4800, 330));
    platform::placedCaption(frame, numberCaption, twips(120, numberTop, 1260, 330));
    labels[1] = valueLabel(frame, "lblPatInfo(1)", twips(1380, numberTop, 1620, 330));
    platform::placedCaption(frame, "Sex", twips(3200, numberTop, 500, 330));
    labels[2] = valueLabel(frame, "lblPatInfo(2)", twips(3700, numberTop, 700, 330));
    platform::placedCaption(frame, "Age", twips(4600, numberTop, 500, 330));
    labels[3] = valueLabel(frame, "lblPatInfo(3)", twips(5100, numberTop, 1080, 330));
}

// The four row positions belong, in order, to the net amount, the gross, the discount and the
// discount box. What is returned is everything except the net amount and its caption, so that a
// caller can hide the rest in one loop.
QList<QWidget*> ManualPostingWindow::placeTotals(QWidget* frame, const int (&rows)[4], QLabel*& net, QLabel*& gross,
                                                 QLabel*& discount, QLineEdit*& discountBox)
{
    platform::placedCaption(frame, "Net Amt.", twips(6480, rows[0], 1200, 330));
    net = valueLabel(frame, "lblNet", twips(7680, rows[0], 2430, 330), Qt::AlignRight);
    QList<QWidget*> others;
    others << platform::placedCaption(frame, "Gross ", twips(6480, rows[1], 1200, 330));
    others << (gross = valueLabel(frame, "lblGross", twips(7680, rows[1], 2430, 330), Qt::AlignRight));
    others << platform::placedCaption(frame, "Discount", twips(6480, rows[2], 1200, 330));
    others << (discount = valueLabel(frame, "lblDiscount", twips(7680, rows[2], 2430, 330), Qt::AlignRight));
    others << (discountBox = placedBox(frame, "txtDiscount", twips(7680, rows[3], 1000, 330)));
    // Made after the box although it stands to its left, because the caption is handed the box and
    // needs it to exist.
    others << platform::placedCaption(frame, "Di&scount", twips(6480, rows[3], 1200, 330), discountBox);
    others << platform::placedCaption(frame, "%", twips(8700, rows[3], 300, 330));
    return others;
}

// Has to run before finishTabOrder is given cmdDocCode and before connectEntry, which wires the
// doctor controls only if it finds them. The name label is remembered so that cmdDocCode_Click can
// write to it under either header.
void ManualPostingWindow::placeDoctor(QWidget* frame, const QRect& box, const QRect& button, QLabel* name)
{
    txtDocCode = placedBox(frame, "txtDocCode", box);
    cmdDocCode = platform::placedButton(frame, "cmdDocCode", "...", button);
    m_doctorName = name;
}

// The callbacks set up here copy the control pointers they need and do not refer to c itself.
// `find` is shared by the button and by Enter in the admission box, so both start the same search.
void ManualPostingWindow::placeAdmissionHeader(AdmissionHeaderControls& c, const QString& postedCaption,
                                               std::function<void()> find)
{
    c.lblVIP = platform::placedVipBanner(this);
    c.lblExecPackage = new QLabel("Executive Package", this);
    c.lblExecPackage->setObjectName("lblExecPackage");
    c.lblExecPackage->setGeometry(twips(1440, 90, 5000, 330));
    c.lblExecPackage->setFont(QFont("Segoe UI", 12, QFont::Bold));
    c.lblExecPackage->hide();
    c.cmdPosted = platform::placedButton(this, "cmdPosted", postedCaption, twips(7695, 60, 2700, 390));

    c.fraPatInfo = new QGroupBox("Patient Information", this);
    c.fraPatInfo->setObjectName("fraPatInfo");
    c.fraPatInfo->setGeometry(twips(120, 480, 10275, 1845));
    QGroupBox* f = c.fraPatInfo;
    c.txtFind = placedBox(f, "txtFind", twips(1380, 300, 1620, 330));
    platform::placedCaption(f, "&Admission No.", twips(120, 300, 1260, 330), c.txtFind);
    c.cmdFind = platform::placedButton(f, "cmdFind", "...", twips(3030, 300, 375, 330));
    platform::placedCaption(f, "Hospital No.", twips(3600, 300, 1080, 330));
    c.lblPatInfo[0] = valueLabel(f, "lblPatInfo(0)", twips(4680, 300, 1500, 330));
    platform::placedCaption(f, "Charge Slip", twips(6480, 300, 1200, 330));
    c.lblPatInfo[5] = valueLabel(f, "lblPatInfo(5)", twips(7680, 300, 2430, 330));
    platform::placedCaption(f, "Name", twips(120, 690, 1260, 330));
    c.lblPatInfo[2] = valueLabel(f, "lblPatInfo(2)", twips(1380, 690, 4800, 330));
    platform::placedCaption(f, "Total Charges", twips(6480, 690, 1200, 330));
    c.lblPatInfo[6] = valueLabel(f, "lblPatInfo(6)", twips(7680, 690, 2430, 330), Qt::AlignRight);
    c.lblPatInfo[3] = valueLabel(f, "lblPatInfo(3)", twips(2850, 1080, 3330, 330));
    // Sits between two dependencies: the name label has to be made before it is passed in, and the
    // caption on the next line needs the txtDocCode created here.
    placeDoctor(f, twips(1380, 1080, 1020, 330), twips(2430, 1080, 375, 330), c.lblPatInfo[3]);
    platform::placedCaption(f, "Doctor", twips(120, 1080, 1260, 330), txtDocCode);
    platform::placedCaption(f, "Station", twips(6480, 1080, 1200, 330));
    c.lblPatInfo[1] = valueLabel(f, "lblPatInfo(1)", twips(7680, 1080, 2430, 330));
    platform::placedCaption(f, "Room No.", twips(6480, 1470, 1200, 330));
    c.lblPatInfo[4] = valueLabel(f, "lblPatInfo(4)", twips(7680, 1470, 2430, 330));
    QWidget::setTabOrder(c.cmdPosted, c.txtFind);
    QWidget::setTabOrder(c.txtFind, c.cmdFind);
    QWidget::setTabOrder(c.cmdFind, txtDocCode);
    QWidget::setTabOrder(txtDocCode, cmdDocCode);
    finishTabOrder(cmdDocCode);
    grid->setTotalLabel(c.lblPatInfo[6]);

    c.timerB = new QTimer(this);
    // Four steps a second once it runs. It is only prepared here, not started; closeEvent stops it
    // through m_vipTimer.
    c.timerB->setInterval(250);
    QLabel* vip = c.lblVIP;
    // Qt does not support exceptions leaving a slot, so they have to end inside this one.
    connect(c.timerB, &QTimer::timeout, this, [vip] {
        // A colour step that fails is left for the next tick.
        try {
            // The next colour is worked out from the one the banner shows now, so no step counter
            // is kept and a failed step is simply tried again.
            platform::setBackground(vip, posting::InPatientEntry::nextVipColour(vip->palette().color(QPalette::Window)));
        } catch (...) {
        }
    });
    m_vipTimer = c.timerB;

    QLineEdit* box = c.txtFind;
    QPushButton* findButton = c.cmdFind;
    connect(findButton, &QPushButton::clicked, this, [this, find] { handler("cmdFind_Click", [&] { find(); }); });
    // An accepted admission closes the find button; typing a different number opens it again.
    connect(box, &QLineEdit::textChanged, this, [findButton] {
        if (!findButton->isEnabled())
            findButton->setEnabled(true);
    });
    platform::writeInCapitals(box);
    connect(c.cmdPosted, &QPushButton::clicked, this, [this, box] {
        handler("cmdPosted_Click", [&] {
            frmListPosted list(lists::inPatientList(), this);
            list.Show(box->text().trimmed());
        });
    });
    // An accepted find has already given the grid the focus.
    onEnter(box, "txtFind_KeyPress", find);
    // Marks this box for eventFilter, which checks the target location when the focus leaves it.
    m_admissionBox = box;
}

void ManualPostingWindow::showAdmissionHeader(AdmissionHeaderControls& c, const posting::PostingHeader& h, bool patientKept)
{
    // Without this, setting the text would fire textChanged and reopen the find button that
    // admissionFound closes after an accepted admission.
    const QSignalBlocker quiet(c.txtFind);
    c.txtFind->setText(h.admission);
    c.lblPatInfo[0]->setText(h.hospitalNumber);
    c.lblPatInfo[1]->setText(h.station);
    c.lblPatInfo[2]->setText(h.name);
    txtDocCode->setText(h.doctorCode);
    c.lblPatInfo[3]->setText(h.doctorName);
    c.lblPatInfo[4]->setText(h.room);
    c.lblPatInfo[5]->setText(h.chargeSlip);
    c.lblVIP->setVisible(h.vip);
    c.lblExecPackage->setText(h.execPackage);
    c.lblExecPackage->setVisible(!h.execPackage.isEmpty());
    // After a save the find is open again for the next patient.
    if (!patientKept)
        c.cmdFind->setEnabled(true);
}

// Closing the find button after an acceptance keeps a second click from searching for the same
// admission again. It opens when the number is edited, or when the header is shown with no patient
// kept.
void ManualPostingWindow::admissionFound(AdmissionHeaderControls& c, bool accepted)
{
    if (accepted) {
        c.cmdFind->setEnabled(false);
        grid->beginEntry();
        return;
    }
    // Nothing is charged to a refused admission.
    closeEntry();
}

// The cell editor is hidden first, so that it does not stay open over a table that no longer takes
// input. Exit and the posted list remain usable.
void ManualPostingWindow::closeEntry()
{
    grid->hideEditor();
    grid->flexMSEntry->setEnabled(false);
    cmdSave->setEnabled(false);
    cmdPrintSave->setEnabled(false);
}

// Unlike the admission header, this one leaves a callback in the grid that refers to c, so c must
// live for as long as the grid can report totals.
void ManualPostingWindow::placeVisitHeader(VisitHeaderControls& c, const QString& postedCaption,
                                           std::function<void()> choose, std::function<void()> account)
{
    c.cmdPosted = platform::placedButton(this, "cmdPosted", postedCaption, twips(7695, 60, 2700, 390), "Posted Medicines");
    c.fraPatInfo = new QGroupBox("&Patient Information", this);
    c.fraPatInfo->setObjectName("fraPatInfo");
    c.fraPatInfo->setGeometry(twips(120, 480, 10275, 2460));

    placeVisitRows(c.fraPatInfo, 300, 1470,
                   {c.txtHospNum, c.cmdHospNum, c.lblChargeSlip, "lblChargeSlip", c.txtAcctNum, c.cmdAcctNum,
                    c.lblAccount, "lblAccount"});
    placePatientRows(c.fraPatInfo, c.lblPatInfo, 690, 1080, "Hosp. #");
    // The discount is not used on these windows: the box and its labels stay hidden.
    for (QWidget* w : placeTotals(c.fraPatInfo, {690, 1080, 1470, 1860}, c.lblNet, c.lblGross, c.lblDiscount, c.txtDiscount))
        w->hide();

    c.lblDoctor = valueLabel(c.fraPatInfo, "lblDoctor", twips(2850, 1860, 3330, 330));
    placeDoctor(c.fraPatInfo, twips(1380, 1860, 1020, 330), twips(2430, 1860, 375, 330), c.lblDoctor);
    platform::placedCaption(c.fraPatInfo, "&Doctor's Code", twips(120, 1860, 1260, 330), txtDocCode);

    // Joins the ends of the chain placeVisitRows has already made: the posted button leads into
    // the visit box, and the account button leads on to the doctor.
    QWidget::setTabOrder(c.cmdPosted, c.txtHospNum);
    QWidget::setTabOrder(c.cmdAcctNum, txtDocCode);
    QWidget::setTabOrder(txtDocCode, cmdDocCode);
    finishTabOrder(cmdDocCode);
    grid->setTotalLabel(c.lblNet);
    // The net label is both the grid's total label and the one this callback rewrites with the net
    // amount.
    grid->setTotals([this, &c](bool) { refreshVisitTotals(c); });

    connect(c.cmdHospNum, &QPushButton::clicked, this, [this, choose] { handler("cmdHospNum_Click", [&] { choose(); }); });
    connect(c.cmdAcctNum, &QPushButton::clicked, this, [this, account] { handler("cmdAcctNum_Click", [&] { account(); }); });
    QLineEdit* box = c.txtHospNum;
    connect(c.cmdPosted, &QPushButton::clicked, this, [this, box] {
        handler("cmdPosted_Click", [&] {
            frmListPosted list(lists::outPatientList(), this);
            list.Show(box->text().trimmed());
        });
    });
    for (QLineEdit* b : {c.txtHospNum, c.txtAcctNum, txtDocCode})
        platform::writeInCapitals(b);
    onEnter(c.txtHospNum, "txtHospNum_KeyPress", choose);
    onEnter(c.txtAcctNum, "txtAcctNum_KeyPress", account);
    // Buttons have no Enter action, so they get the filter directly; the text boxes get theirs
    // through onEnter. It is needed here for the focus events alone.
    for (QWidget* w : {static_cast<QWidget*>(c.cmdHospNum), static_cast<QWidget*>(c.cmdAcctNum),
                       static_cast<QWidget*>(cmdDocCode)})
        w->installEventFilter(this);
    // From now on eventFilter hides the open cell editor as soon as a watched header control takes
    // the focus.
    m_headerFocusHidesEditor = true;
}

void ManualPostingWindow::showVisitHeader(VisitHeaderControls& c, const posting::OutPatientHeader& h, bool visitKept)
{
    showPatientTexts(h, c.txtHospNum, c.lblPatInfo);
    c.txtAcctNum->setText(h.accountCode);
    c.lblAccount->setText(h.accountName);
    txtDocCode->setText(h.doctorCode);
    c.lblDoctor->setText(h.doctorName);
    c.lblChargeSlip->setText(h.chargeSlip);
    // Text left in the discount box would be read by the next refreshVisitTotals and so carry over
    // to another visit's total.
    if (!visitKept) {
        c.txtDiscount->clear();
        c.lblGross->clear();
        c.lblDiscount->clear();
    }
}

// Gross, discount and net come out of one calculation over the grid's total, so the three labels
// agree with each other after every change of a line.
void ManualPostingWindow::refreshVisitTotals(VisitHeaderControls& c)
{
    const auto t = posting::OutPatientEntry::netTotals(grid->TotalCharges(), c.txtDiscount->text());
    c.lblGross->setText(t.gross);
    c.lblDiscount->setText(t.discount);
    c.lblNet->setText(t.net);
}

// Shows what the entry decided about the visit and opens or closes the grid to match. The header
// is redrawn before the focus moves, so the boxes already hold the entry's texts.
void ManualPostingWindow::visitChosen(VisitHeaderControls& c, posting::VisitChoice outcome)
{
    using Choice = posting::VisitChoice;
    switch (outcome) {
    case Choice::Nothing:
        return;
    // The clerk may have typed another number before choosing to keep the lines; redrawing puts
    // back the visit those lines belong to.
    case Choice::Kept:
        showHeader();
        return;
    case Choice::NotFound:
    case Choice::LateCharges:
    case Choice::Employee:
        // Nothing is charged without a chosen visit.
        showHeader();
        closeEntry();
        if (c.txtHospNum->isEnabled())
            c.txtHospNum->setFocus();
        return;
    // beginEntry gives the focus to the grid, so the account box must ask for it afterwards to end
    // up with it. If the box is closed, the focus stays in the grid.
    case Choice::Existing:
        showHeader();
        grid->beginEntry();
        if (c.txtAcctNum->isEnabled())
            c.txtAcctNum->setFocus();
        return;
    case Choice::New:
        showHeader();
        grid->beginEntry();
        return;
    }
}

// On the two successful outcomes the texts are taken over and the focus goes on to the grid, if a
// visit has opened it. On any other outcome the texts stay and the account box is offered again.
void ManualPostingWindow::accountChosen(VisitHeaderControls& c, posting::AccountChoice outcome,
                                        const posting::OutPatientHeader& h)
{
    using Choice = posting::AccountChoice;
    if (outcome == Choice::Personal || outcome == Choice::Chosen) {
        c.txtAcctNum->setText(h.accountCode);
        c.lblAccount->setText(h.accountName);
        if (grid->flexMSEntry->isEnabled())
            grid->flexMSEntry->setFocus();
    } else if (c.txtAcctNum->isEnabled()) {
        c.txtAcctNum->setFocus();
    }
}

// Each call places one control directly after the one before it, so the list has to be walked in
// order. Print comes before Save, as on screen. The casts give the list a single element type.
void ManualPostingWindow::finishTabOrder(QWidget* lastHeaderControl)
{
    QWidget* previous = lastHeaderControl;
    for (QWidget* w : {static_cast<QWidget*>(txtTargetLocationID), static_cast<QWidget*>(cmdSearchLocation),
                       static_cast<QWidget*>(grid->flexMSEntry), static_cast<QWidget*>(grid->txtEntry),
                       static_cast<QWidget*>(grid->cmdEntry), static_cast<QWidget*>(cmdClearRow),
                       static_cast<QWidget*>(cmdPrintSave), static_cast<QWidget*>(cmdSave), static_cast<QWidget*>(cmdClose)}) {
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

// Keeps a reference to the entry in the window and in the callbacks, so the entry must live as
// long as they can be called. Call it once, after the header is placed: the patient box, the
// doctor button and the posted button are looked for here or later by the callbacks.
void ManualPostingWindow::connectEntry(posting::ManualPostingEntry& entry, posting::EntryTable table)
{
    m_posting = &entry;
    entry.hasLines = [this] {
        // Row 0 holds the column headings, so the search for a filled line starts at 1 and stops
        // at the first one found.
        for (int r = 1; r < grid->flexMSEntry->Rows(); ++r)
            if (!grid->BlankRow(r))
                return true;
        return false;
    };
    entry.clearLines = [this] { grid->ClearAll(); };
    entry.focusPatientBox = [this] { patientBox()->setFocus(); };
    entry.headerChanged = [this] { showHeader(); };
    entry.focusDoctorBox = [this] {
        if (txtDocCode)
            txtDocCode->setFocus();
    };
    entry.clearAll = [this] { ClearAll(); };
    entry.heldChanged = [this](bool on) {
        // Save and Print ask the server again; Exit and the posted list change nothing.
        if (!m_heldControls)
            m_heldControls = std::make_unique<savefailure::HeldControls>(
                this, QList<QWidget*>{cmdSave, cmdPrintSave, cmdClose, findChild<QWidget*>("cmdPosted")});
        m_heldControls->hold(on);
        grid->setHeld(on);
    };
    new platform::WorkWindow(this, patientBox());

    grid->setButtons(cmdSave, cmdPrintSave, cmdClearRow);
    // `table` is this method's own copy, so the amount rule has to be in place before the copy is
    // handed to the grid. It calls the entry's virtual lineAmount, which lets each window round in
    // its own way.
    table.amount = [&entry](const platform::FlexGrid&, int, double quantity, double price) {
        return entry.lineAmount(quantity, price);
    };
    grid->setTable(table);
    grid->setCommit([this, &entry](int row, int col, QString& text) {
        // Starts as a refusal: a column that is neither code nor quantity, or a commit that does
        // not run to its end, leaves the cell unaccepted.
        bool accepted = false;
        const auto& t = grid->table();
        if (col == t.quantityColumn)
            handler("txtEntry_DblClick", [&] { accepted = entry.commitQuantity(row, text, &text); });
        else if (col == t.codeColumn)
            handler("cmdEntry_Click", [&] { accepted = entry.commitCode(row, text); });
        return accepted;
    });

    // Turns a member function into a click handler that runs under its routine name. Only the
    // name's pointer is kept, so pass string literals.
    const auto guarded = [this](const char* routine, void (ManualPostingWindow::*slot)()) {
        return [this, routine, slot] { handler(routine, [&] { (this->*slot)(); }); };
    };
    // A window without a doctor (the employee's) has no doctor box.
    if (cmdDocCode) {
        connect(cmdDocCode, &QPushButton::clicked, this, guarded("cmdDocCode_Click", &ManualPostingWindow::cmdDocCode_Click));
        onEnter(txtDocCode, "txtDocCode_KeyPress", [this] { cmdDocCode_Click(); });
    }
    connect(cmdSearchLocation, &QPushButton::clicked, this,
            guarded("cmdSearchLocation_Click", &ManualPostingWindow::cmdSearchLocation_Click));
    connect(cmdClose, &QPushButton::clicked, this, guarded("cmdClose_Click", &ManualPostingWindow::cmdClose_Click));
    connect(cmdSave, &QPushButton::clicked, this, guarded("cmdSave_Click", &ManualPostingWindow::cmdSave_Click));
    connect(cmdPrintSave, &QPushButton::clicked, this,
            guarded("cmdPrintSave_Click", &ManualPostingWindow::cmdPrintSave_Click));
    // Enter only moves the focus on. Leaving the box is what triggers the location check, so there
    // is one path for Enter, Tab and the mouse.
    onEnter(txtTargetLocationID, "txtTargetLocationID_KeyPress", [] {
        if (mdlMain::Shell)
            mdlMain::Shell->SendKeys("{tab}");
    });
    // Left to itself, QDialog answers Escape with reject(), which cannot be refused. Sending it
    // through cmdClose_Click lets closeEvent ask about unsaved lines first.
    new platform::KeyPreview(this, [this](QKeyEvent& e) {
        if (e.key() != Qt::Key_Escape)
            return false;
        handler("Form_KeyDown", [&] { cmdClose_Click(); });
        return true;
    });
}

// Fits the lower half to the client and closes everything that needs a patient. Unless the client
// name matches, the location frame is hidden and the grid and button row move up into its place;
// horizontal positions stay.
void ManualPostingWindow::loadLower()
{
    int buttonsTop = m_placement.buttonsTop;
    if (mdlMain::ClientName != "JEM_old") {
        fralocation->hide();
        Frame1->move(Frame1->x(), twipsToPixels(m_placement.gridTopWithoutLocation));
        buttonsTop = m_placement.buttonsTopWithoutLocation;
        for (QWidget* w : {static_cast<QWidget*>(cmdClearRow), static_cast<QWidget*>(cmdPrintSave),
                           static_cast<QWidget*>(cmdSave), static_cast<QWidget*>(cmdClose), static_cast<QWidget*>(lblKorvata)})
            w->move(w->x(), twipsToPixels(buttonsTop));
    }
    // The height follows the button row: its top, 390 for the buttons and 120 of margin. Buttons
    // at 6000 give a window 6510 twips high.
    setFixedSize(twipsToPixels(10515), twipsToPixels(buttonsTop + 390 + 120));
    grid->flexMSEntry->setEnabled(false);
    cmdPrintSave->setEnabled(false);
    cmdSave->setEnabled(false);
    cmdClearRow->setEnabled(false);
}

// chooseDoctor leaves its result in the entry's header, and the boxes are filled from there, so
// the screen shows the code that was found and not the one typed. A cancelled or failed choice
// leaves the texts alone and returns to the box.
void ManualPostingWindow::cmdDocCode_Click()
{
    using Choice = posting::ManualPostingEntry::DoctorChoice;
    if (m_posting->chooseDoctor(txtDocCode->text()) == Choice::Chosen) {
        txtDocCode->setText(m_posting->slipHeader().doctorCode);
        m_doctorName->setText(m_posting->slipHeader().doctorName);
        if (grid->flexMSEntry->isEnabled())
            grid->flexMSEntry->setFocus();
    } else if (txtDocCode->isEnabled()) {
        txtDocCode->setFocus();
    }
}

// Does not search itself. It sets the flag, puts the focus in the location box and sends a Tab;
// leaving the box then runs validateTargetLocation, which sees the flag. The flag must be set
// before the focus moves, or an empty box would pass as "no location".
void ManualPostingWindow::cmdSearchLocation_Click()
{
    LocationSearchRequested = true;
    if (txtTargetLocationID->isVisible() && txtTargetLocationID->isEnabled())
        txtTargetLocationID->setFocus();
    if (mdlMain::Shell)
        mdlMain::Shell->SendKeys("{tab}");
}

// An empty box counts as valid and clears the name, unless the search button asked for a search.
// Typing 12 searches for "12"; a request from the button searches with an empty text whatever the
// box holds. A hit rewrites box and name, a miss leaves both and returns false.
bool ManualPostingWindow::validateTargetLocation()
{
    bool found = true;
    if (txtTargetLocationID->text().trimmed().isEmpty() && !LocationSearchRequested) {
        lblLocation->setText(QString());
    } else {
        clsTargetLocation location;
        found = location.SearchLocation(LocationSearchRequested ? QString() : txtTargetLocationID->text());
        if (found) {
            txtTargetLocationID->setText(QString::number(location.LocationID()));
            lblLocation->setText(location.Location());
        }
    }
    // One click asks for one search. If the flag stayed set, the next time the box was left empty
    // it would search again.
    LocationSearchRequested = false;
    return found;
}

// Goes through closeEvent, so the window may stay open.
void ManualPostingWindow::cmdClose_Click() { close(); }

void ManualPostingWindow::cmdSave_Click()
{
    // Must be a named object: an unnamed temporary would end at once and restore the pointer
    // before the save starts.
    const BusyPointer busy;
    // A posted entry clears the window through ClearAll; one saved before posts nothing again.
    if (m_posting->save(doctorBox(), txtTargetLocationID->text()) == posting::ManualPostingEntry::Saved::Skipped)
        cmdSave->setEnabled(false);
}

void ManualPostingWindow::cmdPrintSave_Click()
{
    const BusyPointer busy;
    // No separate save is needed before this, because print saves first and prints what was saved.
    m_posting->print(doctorBox(), txtTargetLocationID->text());
}

// A window without a doctor passes an empty text, and its entry's own doctor check decides what
// that means.
QString ManualPostingWindow::doctorBox() const { return txtDocCode ? txtDocCode->text() : QString(); }

// Redraws the header from the entry but does not empty it, so the entry must have cleared its
// header before calling clearAll; otherwise the old patient would reappear.
void ManualPostingWindow::ClearAll()
{
    showHeader();
    txtTargetLocationID->clear();
    lblLocation->clear();
    grid->ClearAll();
    // The next entry's lines start on line 1, wherever the last entry ended.
    grid->startAfresh();
    grid->flexMSEntry->setEnabled(false);
    // The next patient is typed at once, also after one whose box was closed while the entry
    // was on screen (the employee's "NEW" visit).
    patientBox()->setEnabled(true);
    platform::readyForNextEntry(*this);
}

void ManualPostingWindow::holdUnlessLocationValid(QObject* box, const char* routine)
{
    // Qt has no validation on leaving a box: a location that is not found takes the focus
    // back once the move has finished.
    auto* widget = static_cast<QWidget*>(box);
    // Stays false if the check does not finish, so a failed search does not trap the clerk in the
    // box.
    bool held = false;
    handler(routine, [&] { held = !validateTargetLocation(); });
    if (held)
        QTimer::singleShot(0, widget, [widget] { widget->setFocus(); });
}

// Only a handled Enter is swallowed here, which also keeps it from reaching the dialog's default
// button. Focus events are acted on and then passed on, since the boxes need them too.
bool ManualPostingWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The location box is left out, so moving there leaves the cell editor as it is.
    if (m_headerFocusHidesEditor && event->type() == QEvent::FocusIn && watched != txtTargetLocationID)
        grid->hideEditor();
    if (watched == m_admissionBox && event->type() == QEvent::FocusOut)
        holdUnlessLocationValid(watched, "txtFind_Validate");
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const auto enter = m_enter.constFind(watched);
        // The main Enter key and the one on the number pad have different key codes, so both are
        // tested.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && enter != m_enter.cend()) {
            handler(enter->routine, [&] { enter->action(); });
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == txtTargetLocationID) {
        holdUnlessLocationValid(watched, "txtTargetLocationID_Validate");
    }
    return QDialog::eventFilter(watched, event);
}

void ManualPostingWindow::closeEvent(QCloseEvent* e)
{
    // Starts as a yes: if the question itself fails, the window can still be closed.
    bool mayClose = true;
    handler("Form_QueryUnload", [&] { mayClose = grid->confirmClose(); });
    if (!mayClose) {
        e->ignore();
        return;
    }
    // Only the admission header sets this timer. A closed dialog is hidden and not necessarily
    // destroyed, so the timer would otherwise go on ticking.
    if (m_vipTimer)
        m_vipTimer->stop();
    QDialog::closeEvent(e);
}
