/*
 * Builds a fixed-size dialog, fills it with one admission's discharge notice and records the
 * clearance. The caller sets IDNum and then calls Show, which loads through Form_Load, waits in
 * the modal display and switches both notice timers on again, whichever way the dialog was closed.
 * Form_Load decides from the stored clear date whether the dialog takes a clearance or just
 * displays one. Saving uses the admission number and remarks held in the boxes, so it depends on a
 * load having filled them.
 */
#include "mainwindow/frmClearPatient.h"
#include "app/Globals.h"
#include "mainwindow/DischargeNotices.h"
#include "mainwindow/NoticeTimers.h"
#include "mainwindow/PharmaImages.h"
#include "mainwindow/ShownFailure.h"
#include "mainwindow/TitleBand.h"
#include "mainwindow/WaitPointer.h"
#include "platform/AppError.h"
#include "platform/CharacterLimit.h"
#include "platform/ModalDisplay.h"
#include "platform/PlacedControls.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "shared/DefaultInstance.h"
#include "shared/EntryChecks.h"
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

using platform::twipsRect;

namespace {
// Adds a captioned line box to the frame, which owns it. Boxes start read-only, so a caller that
// wants typing must open the box afterwards; a maxLength of 0 sets no limit, as for the room and
// the doctor.
QLineEdit* box(QWidget* frame, const char* name, const QString& caption, int top, int captionWidth, int left, int width,
               int maxLength)
{
    auto* b = new QLineEdit(frame);
    b->setObjectName(name);
    b->setGeometry(twipsRect(left, top, width, 315));
    if (maxLength > 0)
        platform::limitCharacters(b, maxLength);
    b->setReadOnly(true);
    platform::placedCaption(frame, caption, twipsRect(120, top, captionWidth, 315), b);
    return b;
}

// Unlike box(), this leaves the text open for typing and sets no length limit; the caller makes it
// read-only where needed.
QPlainTextEdit* memo(QWidget* frame, const char* name, const QString& caption, const QRect& at, int captionLeft,
                     int captionTop)
{
    auto* m = new QPlainTextEdit(frame);
    m->setObjectName(name);
    m->setGeometry(at);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control here, so a tab character reaches the text by pasting, not
    // by the key.
    m->setTabChangesFocus(true);
    platform::placedCaption(frame, caption, twipsRect(captionLeft, captionTop, 1200, 315));
    return m;
}

QGroupBox* frame(QWidget* parent, const QString& caption, const QRect& at)
{
    auto* f = new QGroupBox(caption, parent);
    f->setGeometry(at);
    return f;
}
} // namespace

// The leading :: is needed: inside the class the plain name would find this member function
// instead of the shared template.
frmClearPatient& frmClearPatient::defaultInstance() { return ::defaultInstance<frmClearPatient>(); }

frmClearPatient::frmClearPatient(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName("frmClearPatient");
    setWindowTitle("Clear Patient");
    setFont(QFont("Segoe UI", 9));
    setFixedSize(platform::twipsToPixels(9045), platform::twipsToPixels(5355));
    picTitle = new TitleBand("Clear Patient for Discharge", pharmaimages::treeImage("Patient"), this);
    picTitle->setGeometry(twipsRect(0, 0, 9045, 600));

    QGroupBox* name = frame(this, "Patient's Name", twipsRect(120, 660, 4320, 1380));
    txtSname = box(name, "txtSname", "Last Name ", 270, 1380, 1560, 2610, 30);
    txtSname->setReadOnly(false);
    txtFname = box(name, "txtFname", "First Name  ", 630, 1380, 1560, 2610, 30);
    txtMname = box(name, "txtMname", "Middle Name ", 990, 1380, 1560, 2610, 30);

    QGroupBox* hospital = frame(this, "Hospital Information", twipsRect(4560, 660, 4365, 2100));
    txtHospNo = box(hospital, "txtHospNo", "Hospital No.", 270, 1500, 1680, 2550, 15);
    txtAdmNo = box(hospital, "txtAdmNo", "Admission No.", 630, 1500, 1680, 2550, 20);
    txtAdmDate = box(hospital, "txtAdmDate", "Admission Date", 990, 1500, 1680, 2550, 10);
    txtRoomNo = box(hospital, "txtRoomNo", "Room No.", 1350, 1500, 1680, 2550, 0);
    txtDoctor = box(hospital, "txtDoctor", "Attending Doctor", 1710, 1500, 1680, 2550, 0);

    QGroupBox* notice = frame(this, "Notice Information", twipsRect(120, 2100, 4320, 2580));
    txtNoticeDate = box(notice, "txtNoticeDate", "Notice Date/Time ", 270, 1560, 1740, 2430, 30);
    txtOrderDate = box(notice, "txtOrderDate", "Order Date/Time ", 630, 1560, 1740, 2430, 30);
    txtDischargeNurse = box(notice, "txtDischargeNurse", "Discharge Nurse", 990, 1560, 1740, 2430, 30);
    txtRemarks = memo(notice, "txtRemarks", "Remarks", twipsRect(1740, 1350, 2430, 1110), 120, 1350);
    // These are the notice's own remarks, for reading. The remarks in the clearing frame stay
    // open, and Form_Load locks them when a clearance exists.
    txtRemarks->setReadOnly(true);

    QGroupBox* clearing = frame(this, "Clearing Information", twipsRect(4560, 2820, 4365, 1860));
    txtClearedBy = box(clearing, "txtClearedBy", "Cleared by:", 270, 1380, 1560, 2670, 30);
    txtClearDate = box(clearing, "txtClearDate", "Cleared Date:", 630, 1380, 1560, 2670, 30);
    txtClearRemarks = memo(clearing, "txtClearRemarks", "Remarks", twipsRect(1560, 990, 2670, 750), 120, 990);

    cmdSave = platform::placedButton(this, "cmdSave", "&Save", twipsRect(6480, 4800, 1155, 420));
    cmdIgnore = platform::placedButton(this, "cmdIgnore", "&Ignore", twipsRect(7770, 4800, 1155, 420));
    connect(cmdSave, &QPushButton::clicked, this, &frmClearPatient::cmdSave_Click);
    connect(cmdIgnore, &QPushButton::clicked, this, &frmClearPatient::cmdIgnore_Click);
}

// Loads afresh at each call, so one instance can serve one admission after another as long as
// IDNum is set first.
void frmClearPatient::Show()
{
    Form_Load();
    // Puts the dialog's middle on the middle of the parent's window: half the dialog's size is
    // taken from the parent's centre to get the top left corner.
    if (parentWidget())
        move(parentWidget()->window()->frameGeometry().center() - rect().center());
    else
        platform::centreOnScreen(*this);
    platform::showModal(*this);
    // Unload: Merlin may announce again.
    notices::switchMerlinTimer(true);
    notices::switchNoticeTimer(true);
}

// Resets the controls, reads the notice and then stops the timers. Each step first sets line, so
// it holds the number of the last step begun if one throws.
void frmClearPatient::Form_Load()
{
    shownFailure("frmClearPatient", "Form_Load", [&](platform::Line& line) {
        line = 100;
        // Nothing of the patient shown before stays.
        for (QLineEdit* b : findChildren<QLineEdit*>())
            b->clear();
        txtRemarks->clear();
        txtClearRemarks->clear();
        // Undoes what an already cleared notice leaves behind: locked remarks, Save switched off
        // and the other button reading Close. Without this the next open notice could not be
        // cleared.
        txtClearRemarks->setReadOnly(false);
        cmdSave->setEnabled(true);
        cmdIgnore->setText("&Ignore");
        const db::Recordset rs = notices::LoadDischargeNoticePatient(IDNum);
        line = 102;
        // When no row comes back, the boxes stay blank as the reset left them.
        if (!rs.isEmpty()) {
            txtSname->setText(rs.text("LastName"));
            txtFname->setText(rs.text("FirstName"));
            txtMname->setText(rs.text("MiddleName"));
            txtHospNo->setText(rs.text("HospNum"));
            txtAdmNo->setText(rs.text("IDNum"));
            txtDoctor->setText(rs.text("Doctor"));
            txtRoomNo->setText(rs.text("RoomID"));
            txtDischargeNurse->setText(rs.text("DischargeNurse"));
            txtRemarks->setPlainText(rs.text("Remarks"));
            txtAdmDate->setText(notices::generalDate(rs.value("AdmDate")));
            txtNoticeDate->setText(notices::generalDate(rs.value("NoticeDate")));
            txtOrderDate->setText(notices::generalDate(rs.value("OrderedDate")));
            line = 104;
            // With no user stored yet, the signed-in user is shown as the one who would clear the
            // patient, as "(id) name"; otherwise the stored text is shown unchanged.
            txtClearedBy->setText(rs.isNull("UserID") ? "(" + mdlMain::CurrentUserID + ") " + mdlMain::CurrentUserName
                                                      : rs.text("UserID"));
            line = 106;
            // The clear date alone decides the state. Without one the dialog stays open for a
            // clearance; with one it shows the stored remarks and blocks a second save.
            if (rs.isNull("ClearDate")) {
                txtClearDate->setText("For clearing");
            } else {
                txtClearDate->setText(notices::generalDate(rs.value("ClearDate")));
                txtClearRemarks->setPlainText(rs.text("ClearRemarks"));
                txtClearRemarks->setReadOnly(true);
                cmdSave->setEnabled(false);
                cmdIgnore->setText("&Close");
            }
        }
        // Each box shows the start of its text.
        for (QLineEdit* b : findChildren<QLineEdit*>())
            b->setCursorPosition(0);
        line = 108;
        // Both timers are stopped after the load and before the modal display, so neither fires
        // while the dialog is open. Show starts them again.
        notices::switchMerlinTimer(false);
        notices::switchNoticeTimer(false);
    });
}

// Checks the remarks, stores the clearance, tells the user and closes, in that order. An early
// return or a throw skips accept(), which keeps the dialog and the typed remarks.
void frmClearPatient::cmdSave_Click()
{
    // A clearance that is refused or fails is told; the form stays for another try.
    shownFailure("frmClearPatient", "cmdSave_Click", [&](platform::Line& line) {
        line = 100;
        // The remarks keep their line breaks and tabs, and hold nothing an engine cannot store.
        if (!mdlMain::TypedTextStorable({"The remarks", mdlMain::BoxName::Plural}, txtClearRemarks->toPlainText(), true)) {
            // The focus goes back to the remarks so they can be corrected at once; nothing has
            // been stored at this point.
            txtClearRemarks->setFocus();
            return;
        }
        {
            // The inner block ends the wait pointer's life before the message box opens, so the
            // pointer is not still waiting while the user has to answer.
            WaitPointer wait;
            line = 102;
            notices::ClearPatientForDischarge(txtAdmNo->text(), mdlMain::CurrentUserID, txtClearRemarks->toPlainText());
        }
        line = 104;
        platform::msgBox("Patient has been cleared for discharge.", platform::BoxIcon::Information,
                         platform::BoxButtons::Ok, platform::kProgramTitle);
        // Ends the modal display in Show, which then restarts the timers.
        accept();
    });
}

// Closes without storing anything, which suits both captions of the button, Ignore and Close.
void frmClearPatient::cmdIgnore_Click() { reject(); }
