/*
 * Asks for the shift on duty and, for one client, has the clerk confirm a charge slip number as
 * well. ShowModal runs Form_Load to reset, fill and lay out the window before it appears, and the
 * first activation then runs Form_Activate. cmdOK_Click stores the shift and is the only way to
 * close the dialog. The chosen shift stays in m_shift between showings, while flags in mdlMain
 * decide whether the clock may preselect one and whether a change must be confirmed.
 */
#include "shared/frmShift.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include "platform/AppError.h"
#include "platform/ModalDisplay.h"
#include "platform/Prompter.h"
#include "platform/Twips.h"
#include "shared/ChargeSlipNumbering.h"
#include "shared/MainWindowLink.h"
#include "shared/clsShift.h"
#include "shared/mdlMain.h"
#include "platform/CharacterLimit.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

using platform::Line;
using platform::twipsToPixels;

namespace {

// The window's outer size is designed with its title bar and borders.
constexpr int kFrameWidthTwips = 90;
// Less the 90 twips of frame, 3720 remain inside, enough for the group boxes that start at 90 and
// end at 3705.
constexpr int kWidth = 3810;
// Counted from the top of the OK button: its height of 540 plus a margin of 110.
constexpr int kBelowOkTwips = 650;

void place(QWidget* w, int left, int top, int width, int height)
{
    // Positions count from the parent's corner, so an option's place is relative to its group box,
    // not to the window.
    w->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

// Radio buttons with the same parent exclude one another in Qt, so the parent passed here decides
// the group: shifts and locations are chosen independently.
QRadioButton* option(QWidget* parent, const char* name, const QString& caption, bool large)
{
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (large) {
        QFont f = b->font();
        f.setPointSize(12);
        f.setBold(true);
        b->setFont(f);
    }
    return b;
}

QLabel* label(QWidget* parent, const char* name, const QString& caption)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Switches the whole charge slip part together: where the frame stands, loading the number, and
// checking and saving it on OK.
bool isPerUserClient() { return mdlMain::ClientName == QLatin1String("JEM_old"); }

} // namespace

int PreselectedShift(int serverHour, int firstHour, int secondHour, int thirdHour)
{
    const int hours[3] = {firstHour, secondHour, thirdHour};
    int chosen = 0;
    // A later slot overwrites an earlier one. With starts at 7, 15 and 23 and the server at 16,
    // slots 1 and 2 both qualify and 2 is kept; a slot with hour 0 is not in use and is skipped.
    for (int i = 0; i < 3; ++i)
        if (hours[i] > 0 && hours[i] <= serverHour)
            chosen = i + 1;
    if (chosen)
        return chosen;
    // Before every start hour the night shift that began yesterday is still on duty.
    for (int i = 0; i < 3; ++i)
        if (hours[i] > 0 && (!chosen || hours[i] >= hours[chosen - 1]))
            chosen = i + 1;
    // With starts at 7, 15 and 23 and the server at 3, no shift has begun, so the loop climbs to
    // 23 and gives 3. On equal hours the later slot wins. The result is always 1 to 3, which
    // Form_Load relies on when it uses the matching option without a null test.
    return chosen ? chosen : 1;
}

QString MainWindowTitle(int shift)
{
    static const char* const names[] = {"First Shift", "Second Shift", "Third Shift"};
    // A shift outside 1 to 3, such as the 0 before the first OK, gives an empty name instead of
    // reading past the array.
    const QString name = shift >= 1 && shift <= 3 ? QString::fromLatin1(names[shift - 1]) : QString();
    return platform::kProgramTitle + " (" + name + ") v." + QCoreApplication::applicationVersion();
}

// CustomizeWindowHint without a close button hint leaves a title bar that offers no way to close.
frmShift::frmShift(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("frmShift");
    setWindowTitle("Shift Entry");
    setModal(true);

    Frame1 = new QGroupBox("Please select your shift", this);
    Frame1->setObjectName("Frame1");
    optFirst = option(Frame1, "optFirst", "1st Shift", true);
    optSecond = option(Frame1, "optSecond", "&2nd Shift", true);
    optThird = option(Frame1, "optThird", "&3rd Shift", true);
    lblFirst = label(Frame1, "lblFirst", {});
    lblSecond = label(Frame1, "lblSecond", {});
    lblThird = label(Frame1, "lblThird", {});

    frameLocation = new QGroupBox("Please select location", this);
    frameLocation->setObjectName("frameLocation");
    const char* const locations[] = {"Main", "Operating Room", "Delivery Room"};
    for (int i = 0; i < 3; ++i) {
        optLocation[i] = option(frameLocation, "optLocation", QString::fromLatin1(locations[i]), false);
        // The three buttons share one object name, so this property is what tells them apart.
        optLocation[i]->setProperty("Index", i);
    }

    Frame3 = new QGroupBox(this);
    Frame3->setObjectName("Frame3");
    lblChargeslipCaption = label(Frame3, "Label1", "CHARGESLIP #");
    txtChargeslip = new QLineEdit(Frame3);
    txtChargeslip->setObjectName("txtChargeslip");
    txtChargeslip->setAlignment(Qt::AlignCenter);
    // Only a whole number can become the counter's starting value.
    txtChargeslip->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), txtChargeslip));
    platform::limitCharacters(txtChargeslip, 10);
    QFont big = txtChargeslip->font();
    big.setPointSize(14);
    big.setBold(true);
    txtChargeslip->setFont(big);
    txtChargeslip->installEventFilter(this);

    cmdOK = new QPushButton("&OK", this);
    cmdOK->setObjectName("cmdOK");
    connect(cmdOK, &QPushButton::clicked, this, &frmShift::cmdOK_Click);

    place(Frame1, 90, 60, 3615, 1470);
    place(optFirst, 150, 330, 1620, 330);
    place(optSecond, 150, 705, 1620, 330);
    place(optThird, 150, 1080, 1620, 330);
    place(lblFirst, 1785, 375, 1770, 285);
    place(lblSecond, 1785, 750, 1770, 285);
    place(lblThird, 1785, 1125, 1770, 285);
    place(frameLocation, 90, 1605, 3615, 1455);
    for (int i = 0; i < 3; ++i)
        place(optLocation[i], 240, 330 + i * 345, 3000, 300);
    place(lblChargeslipCaption, 150, 375, 1335, 285);
    place(txtChargeslip, 1560, 270, 1935, 495);
    layOut();
}

// The designed layout; loading moves the OK button and the slip frame per client. The window
// ends a little below the OK button, as it does in the designed short form (2745 twips high).
void frmShift::layOut()
{
    // The button sits just under the lowest visible frame. Under the shifts alone it is at 1645;
    // the slip frame ends at 2520 and gives 2610; the location frame ends at 3060 and gives 3150.
    int okTop = 1645;
    if (isPerUserClient()) {
        // The starting number is shown where the location frame would be, so the clerk sees
        // the number being confirmed and can correct a refused one.
        place(Frame3, 90, 1605, 3615, 915);
        okTop = 2610;
    } else {
        // This spot lies below the window's bottom edge, which is at most 3150 + 650 = 3800;
        // Form_Load also hides the frame for these clients. The test that follows uses isHidden
        // because isVisible would be false for every child while the dialog itself is not yet on
        // screen.
        place(Frame3, 60, 4125, 3615, 915);
        if (!frameLocation->isHidden())
            okTop = 3150;
    }
    place(cmdOK, 1275, okTop, 1125, 540);
    // The height follows the button, for example 2610 + 650 = 3260 twips with the slip frame.
    setFixedSize(twipsToPixels(kWidth - kFrameWidthTwips), twipsToPixels(okTop + kBelowOkTwips));
}

int frmShift::ShowModal()
{
    // Cleared for each showing, so that Form_Activate runs once more when the window comes up.
    m_activated = false;
    setResult(QDialog::Rejected);
    Form_Load();
    return platform::showModal(*this);
}

QRadioButton* frmShift::optionOf(int shift) const
{
    // Shift numbers start at 1. Before the first OK the shift is 0 and gives null, so callers
    // passing m_shift must test the result.
    switch (shift) {
    case 1: return optFirst;
    case 2: return optSecond;
    case 3: return optThird;
    default: return nullptr;
    }
}

QLabel* frmShift::labelOf(int shift) const
{
    switch (shift) {
    case 1: return lblFirst;
    case 2: return lblSecond;
    case 3: return lblThird;
    default: return nullptr;
    }
}

void frmShift::Form_Load()
{
    platform::handlerGuard("frmShift", "Form_Load", [&](Line& line) {
        // Every showing starts from the designed window.
        line = 100;
        // These texts stay when the description table has no row. The loop below undoes what an
        // earlier load hid or disabled, since the same dialog may be shown again.
        lblFirst->setText("( 7AM - 3PM )");
        lblSecond->setText("( 3PM - 11AM )");
        lblThird->setText("( 11PM to 7PM )");
        for (int s = 1; s <= 3; ++s) {
            optionOf(s)->setVisible(true);
            optionOf(s)->setEnabled(true);
            labelOf(s)->setVisible(true);
        }
        optLocation[0]->setChecked(true);
        Frame3->setEnabled(true);
        Frame3->setVisible(true);

        line = 102;
        frameLocation->setVisible(mdlMain::ClientName == QLatin1String("MOVREL"));
        line = 104;
        // The shift at opening, against which cmdOK_Click decides whether a change has to be
        // confirmed.
        m_oldShift = m_shift;
        optFirst->setChecked(true);

        line = 106;
        // COALESCE turns NULL into an empty text, so the isEmpty tests below cover missing and
        // blank descriptions alike.
        db::Recordset rs = mdlMain::conn().query(
            "SELECT COALESCE(CSFirstShift, '') AS FirstShift, COALESCE(CSSecondShift, '') AS SecondShift, "
            "COALESCE(CSThirdShift, '') AS ThirdShift FROM tbCSShiftDesc LIMIT 1");
        if (!rs.isEmpty()) {
            line = 108;
            const QString first = rs.text("FirstShift");
            const QString second = rs.text("SecondShift");
            const QString third = rs.text("ThirdShift");
            lblFirst->setText("( " + first + " )");
            lblSecond->setText("( " + second + " )");
            lblThird->setText("( " + third + " )");
            // An unused first shift stays on display but greyed, whereas an unused second or third
            // disappears.
            if (first.isEmpty()) {
                optFirst->setEnabled(false);
                lblFirst->setVisible(false);
            }
            if (second.isEmpty()) {
                optSecond->setVisible(false);
                lblSecond->setVisible(false);
            }
            if (third.isEmpty()) {
                optThird->setVisible(false);
                lblThird->setVisible(false);
            }
        }

        line = 110;
        // Once the clerk has confirmed a change, the clock is no longer asked and the stored shift
        // is shown instead.
        if (mdlMain::ShiftChangedByUser) {
            if (QRadioButton* current = optionOf(m_shift))
                current->setChecked(true);
        } else if (ShiftInfo().GetShiftTime()) {
            line = 112;
            clsShift& info = ShiftInfo();
            const int hours[3] = {info.FirstHour(), info.SecondHour(), info.ThirdHour()};
            for (int s = 1; s <= 3; ++s) {
                // The start hours have the last word on visibility: an option hidden above for its
                // empty description comes back when its hour is above 0.
                const bool inUse = hours[s - 1] > 0;
                optionOf(s)->setVisible(inUse);
                labelOf(s)->setVisible(inUse);
            }
            optionOf(PreselectedShift(info.ServerHour(), hours[0], hours[1], hours[2]))->setChecked(true);
        } else {
            optFirst->setChecked(true);
        }

        line = 114;
        if (isPerUserClient()) {
            GetChargeSlipNumber();
        } else {
            Frame3->setEnabled(false);
            Frame3->setVisible(false);
        }
        line = 116;
        // Comes last because the layout depends on whether the location frame was hidden above.
        layOut();
    });
}

void frmShift::Form_Activate()
{
    platform::handlerGuard("frmShift", "Form_Activate", [&](Line& line) {
        line = 100;
        // Before the first OK there is no stored shift, so the option preselected by Form_Load
        // stands.
        QRadioButton* current = optionOf(m_shift);
        if (!current)
            return;
        line = 102;
        // With automatic detection the other shifts are locked and the check mark is left alone;
        // otherwise the stored shift replaces the one the clock preselected.
        if (mdlMain::IsHasAutoDetectShift) {
            for (int s = 1; s <= 3; ++s)
                optionOf(s)->setEnabled(s == m_shift);
        } else {
            current->setChecked(true);
        }
    });
}

void frmShift::cmdOK_Click()
{
    platform::handlerGuard("frmShift", "cmdOK_Click", [&](Line& line) {
        line = 100;
        // Set before the shift question and the slip check, so both ids are in place even when the
        // number is refused and the dialog stays open.
        mdlMain::StockLocationID = QStringLiteral("21");
        mdlMain::RuzoderoduLocationID = QStringLiteral("21");

        line = 102;
        // The link may be null, so it is tested before either handler is called directly.
        MainWindowLink* main = mdlMain::mainWindowLink();
        if (mdlMain::GetPharmaSwitchKey("10") && main)
            main->tmrCriticalStocks_Timer();
        line = 104;
        if (mdlMain::GetPharmaSwitchKey("11") && main)
            main->tmrExpiringstocks_Timer();

        line = 106;
        int newShift = 0;
        for (int s = 1; s <= 3; ++s)
            if (optionOf(s)->isChecked())
                newShift = s;

        line = 108;
        // A pending prompt takes the choice without a question. Otherwise going from 1 to 2 asks
        // first: Yes stores 2 and stops later loads from following the clock, while No keeps 1 and
        // still carries on to the slip number and closing.
        if (mdlMain::ShiftPromptPending) {
            m_shift = newShift;
        } else if (newShift != m_oldShift) {
            line = 110;
            if (platform::msgBox("Are you sure to change the shift?", platform::BoxIcon::Question,
                                 platform::BoxButtons::YesNo) == platform::BoxAnswer::Yes) {
                mdlMain::ShiftChangedByUser = true;
                m_shift = newShift;
            }
        }

        line = 112;
        if (isPerUserClient()) {
            // The existence check uses the number between two letters, so 125 is looked up as
            // C125C, while SaveChargeSlip passes the plain 125.
            const QString number = "C" + txtChargeslip->text().trimmed() + "C";
            bool taken = false;
            {
                // The check and the store go together, so another desk cannot slip in between.
                db::Transaction t(mdlMain::conn(), QStringLiteral("shift change"));
                taken = mdlMain::ChargeSlipExists(number);
                if (!taken)
                    SaveChargeSlip();
                t.commit();
            }
            // The message waits until the transaction has ended, so it is not held open while the
            // clerk reads. Returning without done keeps the dialog up for another number.
            if (taken) {
                line = 114;
                platform::msgBox("Chargeslip already exists.", platform::BoxIcon::Critical, platform::BoxButtons::Ok,
                                 QStringLiteral("MESSAGE"));
                txtChargeslip->setFocus();
                return;
            }
        }
        line = 116;
        done(QDialog::Accepted);
    });
}

void frmShift::txtChargeslip_KeyPress(int& KeyAscii)
{
    platform::handlerGuard("frmShift", "txtChargeslip_KeyPress", [&](Line& line) {
        line = 100;
        if (KeyAscii == 13)
            cmdOK->setFocus();
    });
}

void frmShift::GetChargeSlipNumber()
{
    platform::sharedRoutine("frmShift", "GetChargeSlipNumber", [&](Line& line) {
        line = 100;
        // A NULL counter starts at 1, and a user without a row gets 000001. A stored number is
        // shown without padding, so 125 appears as 125.
        db::Recordset rs = mdlMain::conn().query(
            "SELECT COALESCE(ChargeSlip, 1) AS ChargeSlip FROM tbChargeSlipTerminal WHERE UserID = ?", {mdlMain::CurrentUserID});
        line = 102;
        txtChargeslip->setText(rs.isEmpty() ? QStringLiteral("000001") : QString::number(qRound64(rs.number("ChargeSlip"))));
    });
}

void frmShift::SaveChargeSlip()
{
    platform::sharedRoutine("frmShift", "SaveChargeSlip", [&](Line& line) {
        line = 100;
        // Called inside cmdOK_Click's transaction and trimmed the same way as the number checked
        // there.
        db::callProcedure(mdlMain::conn(), "sp_SaveChargeSlipNumber",
                          QVariantList{txtChargeslip->text().trimmed(), mdlMain::CurrentUserID});
    });
}

bool frmShift::event(QEvent* e)
{
    // Activation runs once per showing, as the dialog comes up; a message box closing over it
    // does not count.
    if (e->type() == QEvent::WindowActivate && !m_activated) {
        // Set before the call, so an activation arriving while Form_Activate runs cannot start it
        // again.
        m_activated = true;
        Form_Activate();
    }
    return QDialog::event(e);
}

bool frmShift::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == txtChargeslip && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // Both Enter keys become 13. Returning true keeps the key from QDialog, which would press
        // the default button; Enter here only moves the focus to OK, leaving the number to be
        // confirmed separately.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            int key = 13;
            txtChargeslip_KeyPress(key);
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

// QDialog sends Esc here, so the empty body keeps the dialog open.
void frmShift::reject() {}

// Refuses close requests from the window system too; cmdOK_Click leaves through done, which does
// not pass this way.
void frmShift::closeEvent(QCloseEvent* e) { e->ignore(); }
