/*
 * Serves as the oxygen entry window for in-patients, out-patients and cash buyers, with the kind
 * given to the constructor deciding titles, layout and controls. The entry's data and rules live
 * in m_entry: the handlers pass it what the clerk typed or clicked, and refresh() copies its state
 * back into the controls. Writing back does not loop, because the handlers listen to signals that
 * Qt sends for user actions alone, or refresh blocks them. The focus is moved after refresh, since
 * a control that is still disabled cannot take it. The constructor ends with Form_Load, once all
 * controls and connections exist.
 */
#include "oxygen/frmOxygenEntry.h"
#include "app/Globals.h"
#include "mainwindow/WaitPointer.h"
#include "platform/AppError.h"
#include "platform/PlacedControls.h"
#include "platform/Twips.h"
#include "platform/UpDown.h"
#include "platform/WorkWindow.h"
#include "shared/SaveFailure.h"
#include "shared/clsCashInfo.h"
#include "platform/NumberBox.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

using platform::twipsRect;
using namespace oxygen;

namespace {
// A value label with a white background, so that a field filled by the program looks like a box.
QLabel* panel(QWidget* parent, const QString& name, const QRect& at)
{
    QLabel* l = platform::placedValue(parent, name, at);
    l->setStyleSheet("background-color: white");
    return l;
}
} // namespace

frmOxygenEntry::frmOxygenEntry(OxygenEntry::Kind kind, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_entry(kind)
{
    const bool inPatient = kind == OxygenEntry::Kind::InPatient;
    const bool cash = kind == OxygenEntry::Kind::Cash;
    // One name serves as object name and as the owner given to handlerGuard. The handlers keep the
    // bare pointer, which is sound because string literals last as long as the program.
    const char* owner = cash ? "frmOxygenCash" : inPatient ? "frmOxygenIP" : "frmOxygenOP";
    setObjectName(owner);
    setWindowTitle(cash        ? "Oxygen Cash Assessment Entry"
                   : inPatient ? "Oxygen Entry ( IN-PATIENT )"
                               : "Oxygen Entry ( OUT-PATIENT )");
    setFont(QFont("Segoe UI", 9));

    // The cash window asks only for the buyer: its number, name and doctor.
    const int patientHeight = cash ? 1520 : 2320;
    auto* fraPatInfo = new QGroupBox("Patient Information", this);
    fraPatInfo->setGeometry(twipsRect(120, 60, 6375, patientHeight));
    txtFind = new QLineEdit(fraPatInfo);
    txtFind->setObjectName("txtFind");
    txtFind->setGeometry(twipsRect(1440, 300, 1500, 330));
    platform::placedCaption(fraPatInfo, cash ? "ID Number" : inPatient ? "&Admission No." : "&OPD #",
                            twipsRect(120, 300, 1300, 330), txtFind);
    cmdFind = platform::placedButton(fraPatInfo, "cmdFind", "...", twipsRect(2960, 300, 375, 330));
    if (cash) {
        // The three buttons share this parent, which is what makes Qt treat them as one exclusive
        // choice.
        auto* kinds = new QGroupBox(fraPatInfo);
        kinds->setGeometry(twipsRect(3480, 120, 2770, 860));
        const auto option = [kinds](const char* name, const QString& caption, const QRect& at) {
            auto* o = new QRadioButton(caption, kinds);
            o->setObjectName(name);
            o->setGeometry(at);
            return o;
        };
        optIn = option("optIn", "In-Patient", twipsRect(60, 180, 1260, 300));
        // In-Patient is marked to begin with; refresh later sets the mark from the entry's buyer.
        optIn->setChecked(true);
        optOut = option("optOut", "Out-Patient", twipsRect(1340, 180, 1400, 300));
        Option1 = option("Option1", "Walk-In", twipsRect(60, 500, 1260, 300));
        // The name box exists in the cash window alone. It shows the same text as label 2, which
        // is hidden there, and refresh tests this pointer to know whether the cash controls are
        // present.
        txtPxName = new QLineEdit(fraPatInfo);
        txtPxName->setObjectName("txtPxName");
        platform::limitCharacters(txtPxName, 12);
        txtPxName->setGeometry(twipsRect(1440, 690, 1960, 330)); // twelve letters
        platform::placedCaption(fraPatInfo, "Name", twipsRect(120, 690, 1300, 330), txtPxName);
    }
    // Every label exists in every kind, shown only where its kind has it.
    const auto hiddenUnless = [](QLabel* l, bool shown) {
        l->setVisible(shown);
        return l;
    };
    platform::placedCaption(fraPatInfo, "Hospital No.", twipsRect(3480, 300, 1100, 330))->setVisible(!cash);
    lblPatInfo[0] = hiddenUnless(panel(fraPatInfo, "lblPatInfo(0)", twipsRect(4600, 300, 1650, 330)), !cash);
    if (!cash)
        platform::placedCaption(fraPatInfo, "Name", twipsRect(120, 690, 1300, 330));
    lblPatInfo[2] = hiddenUnless(panel(fraPatInfo, "lblPatInfo(2)", twipsRect(1440, 690, 4810, 330)), !cash);
    platform::placedCaption(fraPatInfo, "Doctor", twipsRect(120, 1080, 1300, 330));
    lblPatInfo[3] = panel(fraPatInfo, "lblPatInfo(3)", twipsRect(1440, 1080, 4810, 330));
    if (!cash) {
        platform::placedCaption(fraPatInfo, inPatient ? "Station" : "Company", twipsRect(120, 1470, 1300, 330));
        platform::placedCaption(fraPatInfo, "Charge Slip", twipsRect(3780, 1860, 1060, 330));
        if (inPatient)
            platform::placedCaption(fraPatInfo, "Room No.", twipsRect(120, 1860, 1300, 330));
    }
    // One label holds the station or the company; the caption beside it is chosen by the kind.
    lblPatInfo[1] = hiddenUnless(panel(fraPatInfo, "lblPatInfo(1)", twipsRect(1440, 1470, 4810, 330)), !cash);
    // The out-patient's account number rides along unseen: the record keeps it as the room.
    lblPatInfo[4] = hiddenUnless(panel(fraPatInfo, "lblPatInfo(4)", twipsRect(1440, 1860, inPatient ? 2280 : 1900, 330)),
                                 inPatient);
    lblPatInfo[5] = hiddenUnless(panel(fraPatInfo, "lblPatInfo(5)", twipsRect(4840, 1860, 1410, 330)), !cash);

    Frame1 = new QGroupBox("&Entry Details", this);
    Frame1->setObjectName("Frame1");
    // The details start 120 below the patient frame: at 1640 in the cash window and at 2440 in the
    // other two.
    const int detailsTop = patientHeight + 120;
    Frame1->setGeometry(twipsRect(120, detailsTop, 6375, 2280));
    txtCode = new QLineEdit(Frame1);
    txtCode->setObjectName("txtCode");
    txtCode->setGeometry(twipsRect(1440, 300, 1100, 330));
    platform::placedCaption(Frame1, "&Code", twipsRect(120, 300, 1300, 330), txtCode);
    cmdCode = platform::placedButton(Frame1, "cmdCode", "...", twipsRect(2560, 300, 375, 330));
    platform::placedCaption(Frame1, "Description", twipsRect(120, 690, 1300, 330));
    lblPatInfo[6] = panel(Frame1, "lblPatInfo(6)", twipsRect(1440, 690, 4810, 330));
    // The rows follow the Box enum, because the index of a row is also the index into the entry's
    // boxes. Each position is that of the caption; the text box and its spinner are placed from
    // it.
    const struct {
        const char* caption;
        int left, top;
    } boxes[BoxCount] = {{"&Initial Reading", 120, 1080}, {"&Last Reading", 3240, 1080}, {"&Consumed", 120, 1470},
                         {"&Quantity", 3240, 1470},       {"&Amount", 120, 1860},        {"&Tank #", 3240, 300}};
    for (int i = 0; i < BoxCount; ++i) {
        txtOxygen[i] = new QLineEdit(Frame1);
        txtOxygen[i]->setObjectName(QString("txtOxygen(%1)").arg(i));
        platform::limitCharacters(txtOxygen[i], kBoxLength);
        // The Last Reading caption at 3240 puts its box at 4560 with a width of 1350, so the
        // spinner begins at 5910, right against it.
        txtOxygen[i]->setGeometry(twipsRect(boxes[i].left + 1320, boxes[i].top, 1350, 330));
        platform::placedCaption(Frame1, boxes[i].caption, twipsRect(boxes[i].left, boxes[i].top, 1300, 330), txtOxygen[i]);
        udOxygen[i] = new platform::UpDown(Frame1);
        udOxygen[i]->setObjectName(QString("udOxygen(%1)").arg(i));
        udOxygen[i]->setGeometry(twipsRect(boxes[i].left + 2670, boxes[i].top, 255, 330));
        // The in-patient window steps only the quantity and the amount.
        udOxygen[i]->setVisible(!inPatient || i == Quantity || i == Amount);
    }
    chkPSI = new QCheckBox("PSI Oxygen", Frame1);
    chkPSI->setObjectName("chkPSI");
    chkPSI->setStyleSheet("color: red");
    chkPSI->setGeometry(twipsRect(3240, 1860, 1800, 330));

    // The buttons follow the details: at 4000 for cash and 4800 otherwise, which gives window
    // heights of 4540 and 5340.
    const int top = detailsTop + 2360;
    // Only the cash window's buttons carry tips.
    const auto tip = [cash](const char* text) { return cash ? QString(text) : QString(); };
    cmdPosted = platform::placedButton(this, "cmdPosted", "&Oxygen Profile", twipsRect(120, top, 1400, 400),
                                       tip("Posted Medicines"));
    cmdTankForm = platform::placedButton(this, "cmdTankForm", "&Tank Tag Form", twipsRect(1580, top, 1400, 400));
    cmdTankForm->setVisible(!cash);
    cmdPrintSave =
        platform::placedButton(this, "cmdPrintSave", "&Print", twipsRect(3040, top, 1100, 400), tip("Print/Save Entry"));
    cmdSave = platform::placedButton(this, "cmdSave", "&Save", twipsRect(4200, top, 1100, 400), tip("Save Entry"));
    cmdClose = platform::placedButton(this, "cmdClose", "E&xit", twipsRect(5360, top, 1100, 400), tip("Close this Window"));
    setFixedSize(twipsRect(0, 0, cash ? 6630 : 6615, top + 540).size());

    // Lets the entry ask for a redraw from within its own steps, not just after a handler of this
    // window.
    m_entry.shown = [this] { refresh(); };
    // The body is copied into the returned handler, so it remains valid after the constructor has
    // finished.
    const auto guarded = [this, owner](const char* routine, std::function<void()> body) {
        return [owner, routine, body] { platform::handlerGuard(owner, routine, [&](platform::Line&) { body(); }); };
    };
    connect(cmdFind, &QPushButton::clicked, this, guarded("cmdFind_Click", [this] { cmdFind_Click(); }));
    connect(txtFind, &QLineEdit::returnPressed, this, guarded("txtFind_KeyPress", [this] { cmdFind_Click(); }));
    // The text typed here reaches the entry when a find is run, not with each key; until then a
    // change merely makes the find button available.
    connect(txtFind, &QLineEdit::textChanged, this, [this] { cmdFind->setEnabled(true); });
    platform::writeInCapitals(txtFind);
    if (cash) {
        using Buyer = OxygenEntry::Buyer;
        // Qt sends clicked for a user's action and not for setChecked, so the marks set by refresh
        // do not choose a buyer again.
        connect(optIn, &QRadioButton::clicked, this, guarded("optIn_Click", [this] { chooseBuyer(Buyer::InPatient); }));
        connect(optOut, &QRadioButton::clicked, this, guarded("optOut_Click", [this] { chooseBuyer(Buyer::OutPatient); }));
        connect(Option1, &QRadioButton::clicked, this, guarded("Option1_Click", [this] { chooseBuyer(Buyer::WalkIn); }));
        // When typeName returns false, the redraw replaces the typed text with the name the entry
        // holds.
        connect(txtPxName, &QLineEdit::textEdited, this, [this](const QString& text) {
            if (!m_entry.typeName(text))
                refresh();
        });
    }
    connect(cmdCode, &QPushButton::clicked, this, guarded("cmdCode_Click", [this] { cmdCode_Click(); }));
    connect(txtCode, &QLineEdit::returnPressed, this, guarded("txtCode_KeyPress", [this] { cmdCode_Click(); }));
    // textEdited is not sent by setText, so refresh can write the code back without its being
    // taken for typing.
    connect(txtCode, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_entry.typeCode(text);
        refresh();
    });
    for (int i = 0; i < BoxCount; ++i) {
        // The entry gets the text with each edit, so Save and Print follow the amount while it is
        // being typed.
        connect(txtOxygen[i], &QLineEdit::textEdited, this, [this, i](const QString& text) {
            m_entry.type(i, text);
            refresh();
        });
        connect(txtOxygen[i], &QLineEdit::returnPressed, this,
                guarded("txtOxygen_KeyPress", [this, i] { txtOxygen_Enter(i); }));
        connect(udOxygen[i], &platform::UpDown::UpClick, this,
                guarded("udOxygen_UpClick", [this, i] { spin(i, true); }));
        connect(udOxygen[i], &platform::UpDown::DownClick, this,
                guarded("udOxygen_DownClick", [this, i] { spin(i, false); }));
    }
    // The amount is the one box watched for losing the focus; eventFilter has it tidied then.
    txtOxygen[Amount]->installEventFilter(this);
    connect(chkPSI, &QCheckBox::clicked, this, guarded("chkPSI_Click", [this] {
                m_entry.tickPsi(chkPSI->isChecked());
                refresh();
            }));
    connect(cmdSave, &QPushButton::clicked, this, guarded("cmdSave_Click", [this] { cmdSave_Click(); }));
    connect(cmdPrintSave, &QPushButton::clicked, this, guarded("cmdPrintSave_Click", [this] { cmdPrintSave_Click(); }));
    connect(cmdTankForm, &QPushButton::clicked, this, guarded("cmdTankForm_Click", [this] { m_entry.tankTag(); }));
    connect(cmdPosted, &QPushButton::clicked, this, guarded("cmdPosted_Click", [this] { m_entry.openProfile(); }));
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    // The quantity and amount boxes take digits and one point with two decimals, by every road
    // (a key, a paste, a drop, an input method's or dead key's character); a typing taken whole or
    // refused whole in words, never run into the rest of their figure.
    platform::takeNumbers(txtOxygen[Quantity], 2, "quantity");
    platform::takeNumbers(txtOxygen[Amount], 2, "amount");

    // The note is made once, when this handler is built, and is then shown or hidden. The object
    // that holds the buttons is made at the first hold and used again after that. refresh comes
    // last because it asks entryHeld() whether the reading boxes may be open.
    m_entry.heldChanged = [this, heldNote = new savefailure::HeldNote(Frame1)](bool on) {
        // Save and Print ask the server again; Exit, the profile and the tank tag change nothing.
        if (!m_heldControls)
            m_heldControls = std::make_unique<savefailure::HeldControls>(
                this, QList<QWidget*>{cmdSave, cmdPrintSave, cmdClose, cmdPosted, cmdTankForm});
        m_heldControls->hold(on);
        heldNote->show(on);
        refresh();
    };

    // A charge ready to save is not dropped by Esc, Exit or the close box without a word.
    new platform::WorkWindow(
        this, txtFind, [this] { return !mdlMain::ExitConfirmed && cmdSave->isEnabled(); },
        [this] { return !mdlMain::ExitConfirmed && m_entry.entryHeld(); });

    // Has to stay last: the load calls refresh, which touches controls built throughout the
    // constructor.
    platform::handlerGuard(owner, "Form_Load", [&](platform::Line&) { Form_Load(); });
}

// What the client is offered is settled before the first redraw. Clearing the readings leaves
// psiShown as it is, so setting it once here is enough.
void frmOxygenEntry::Form_Load()
{
    cmdTankForm->setVisible(!m_entry.cash() && mdlMain::ClientName != "WIRN");
    m_entry.readings.psiShown = CashInfo().ClientName() == "JEM_old";
    m_entry.profileEnabled = false;
    m_entry.clearAll();
    refresh();
}

bool frmOxygenEntry::eventFilter(QObject* watched, QEvent* event)
{
    // The event is not consumed: the base class decides the result, so the line edit still handles
    // its own loss of focus.
    if (watched == txtOxygen[Amount] && event->type() == QEvent::FocusOut) {
        m_entry.amountLeft();
        refresh();
    }
    return QDialog::eventFilter(watched, event);
}

// Brings the controls into line with the entry. It can be called at any time after construction,
// and it changes nothing in the entry.
void frmOxygenEntry::refresh()
{
    const OxygenReadings& r = m_entry.readings;
    {
        // Blocked because textChanged would make the find button available again after an accepted
        // patient has switched it off.
        const QSignalBlocker quiet(txtFind);
        txtFind->setText(m_entry.box);
    }
    // Labels 0 to 5 come from the entry; label 6, the description, belongs to the readings and is
    // set further down.
    for (int i = 0; i < 6; ++i)
        lblPatInfo[i]->setText(m_entry.label[i]);
    // Null in the in-patient and out-patient windows, where the name is a plain label.
    if (txtPxName) {
        if (txtPxName->text() != m_entry.label[2])
            txtPxName->setText(m_entry.label[2]);
        txtPxName->setReadOnly(!m_entry.nameOpen);
        // The click has already moved the mark by the time the entry decides, so a refused choice
        // is put back here to the buyer the entry holds.
        optIn->setChecked(m_entry.buyer == OxygenEntry::Buyer::InPatient);
        optOut->setChecked(m_entry.buyer == OxygenEntry::Buyer::OutPatient);
        Option1->setChecked(m_entry.buyer == OxygenEntry::Buyer::WalkIn);
    }
    lblPatInfo[6]->setText(r.description);
    if (txtCode->text() != r.code)
        txtCode->setText(r.code);
    // A held entry's boxes stay closed.
    const bool open = r.enabled && !m_entry.entryHeld();
    for (int i = 0; i < BoxCount; ++i) {
        // Written only when different, because setText moves the cursor to the end and would
        // disturb the clerk in the middle of a number.
        if (txtOxygen[i]->text() != r.box[i])
            txtOxygen[i]->setText(r.box[i]);
        txtOxygen[i]->setEnabled(open);
        udOxygen[i]->setEnabled(open);
    }
    chkPSI->setVisible(r.psiShown);
    chkPSI->setChecked(r.psi);
    // Disabling the frame disables what is inside it, so a reading box takes input only when both
    // the frame and the box are open.
    Frame1->setEnabled(m_entry.detailsEnabled);
    cmdPosted->setEnabled(m_entry.profileEnabled);
    // This also settles whether closing asks first, since the window's close check looks at
    // whether Save is enabled.
    cmdSave->setEnabled(m_entry.saveEnabled());
    cmdPrintSave->setEnabled(m_entry.saveEnabled());
}

// refresh skips a box whose text already matches, so after an accepted step the text is set here
// explicitly, even if it is the same.
void frmOxygenEntry::spin(int index, bool up)
{
    // The spinner sets the box, to the figure it shows as well (down from 0): the clerk's typing
    // in it is over, and a refusal after it brings back the figure the spinner left.
    if (m_entry.spin(index, up))
        txtOxygen[index]->setText(m_entry.readings.box[index]);
    refresh();
}

// A refused choice leaves the search controls as they were; the redraw alone puts the mark back.
void frmOxygenEntry::chooseBuyer(OxygenEntry::Buyer buyer)
{
    const bool chosen = m_entry.chooseBuyer(buyer);
    refresh();
    if (!chosen)
        return;
    // A walk-in buyer has no number to look up, so the find box and its button are closed for that
    // choice.
    const bool searched = buyer != OxygenEntry::Buyer::WalkIn;
    txtFind->setEnabled(searched);
    cmdFind->setEnabled(searched);
}

// The redraw comes before the focus because it can open the details frame around the code box. It
// runs for a failed find too, so the window shows what the entry kept.
void frmOxygenEntry::cmdFind_Click()
{
    const OxygenEntry::Find found = m_entry.find(txtFind->text());
    refresh();
    if (found == OxygenEntry::Find::Accepted) {
        cmdFind->setEnabled(false);
        txtCode->setFocus();
    }
}

void frmOxygenEntry::cmdCode_Click()
{
    const bool found = m_entry.lookUpCode(txtCode->text());
    refresh(); // opens the reading boxes first, so the tank box can take the focus
    // The tank follows the code, as its look-up needs both and may fill in the initial reading.
    if (found)
        txtOxygen[Tank]->setFocus();
}

// The entry computes what the box leads to and names the next stop. An Enter in the last reading,
// for example, fills consumption, quantity and amount, which the redraw then shows.
void frmOxygenEntry::txtOxygen_Enter(int index)
{
    const int next = m_entry.enter(index);
    refresh();
    // Tested before the index is used: kSave is -1, which is no position in the array of boxes.
    if (next == OxygenReadings::kSave)
        cmdSave->setFocus();
    else
        txtOxygen[next]->setFocus();
}

// Save and Print share this path and differ in the flag passed on. When save returns false, the
// redraw shows what the entry still holds and the window is not made ready for another patient.
void frmOxygenEntry::save(bool print)
{
    WaitPointer wait;
    const bool saved = m_entry.save(print);
    refresh();
    // Cleared by its save: the next patient's number is typed at once.
    if (saved)
        platform::readyForNextEntry(*this);
}

void frmOxygenEntry::cmdSave_Click() { save(false); }

void frmOxygenEntry::cmdPrintSave_Click() { save(true); }
