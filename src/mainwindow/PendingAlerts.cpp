/*
 * Builds the strip's widgets and runs a two-state machine for each of three watches. A detector
 * timer asks the server whether requests wait; if so, detect swaps the quiet label for the
 * alerting one, stops that detector and starts the pulse timer, and the watch polls no more until
 * its detector is started again, as an acknowledgement does. One colour clock, TimerColor, steps
 * the background of lblPendingRed, and the pulse timers copy it, so the alerting labels change in
 * step. The widgets belong to the toolbar and the timers to this object, so the toolbar has to
 * outlive the ticking.
 */
#include "mainwindow/PendingAlerts.h"
#include "db/Procedures.h"
#include "platform/Twips.h"
#include "shared/mdlMain.h"
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

using platform::twipsToPixels;

namespace {

// Red sits in the low byte, then green, then blue: 128 << 16 is blue 128 alone. Qt's own QRgb has
// red and blue the other way round, so these numbers must go through rgb().
constexpr int kNavy = 128 << 16;      // (0, 0, 128)
constexpr int kDarkRed = 64;          // (64, 0, 0)
constexpr int kBadgeRed = 255;        // (255, 0, 0)
constexpr int kPaleYellow = 0x80FFFF; // (255, 255, 128)
constexpr int kWhite = 0xFFFFFF;

QString rgb(int colour)
{
    return QString("rgb(%1, %2, %3)").arg(colour & 0xFF).arg((colour >> 8) & 0xFF).arg((colour >> 16) & 0xFF);
}

void paint(QLabel* l, int back, int fore)
{
    // The number is kept beside the style sheet because background() has to read it back. Painting
    // a label any other way would leave the two out of step.
    l->setProperty("backColour", back);
    l->setStyleSheet(QString("QLabel { background: %1; color: %2; }").arg(rgb(back), rgb(fore)));
}

// The paired labels' size: as designed, or wider where the workstation's font needs it.
QSize labelSize(const QWidget* toolbar)
{
    const int text = toolbar->fontMetrics().horizontalAdvance("Pending Request :") + 10;
    // At 15 twips to the pixel the designed size is 85 by 22. One caption is measured for all
    // labels, so they come out equally wide.
    return QSize(std::max(twipsToPixels(1275), text), twipsToPixels(330));
}

QLabel* stripLabel(QWidget* parent, const QString& name, const QString& caption, int back)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    l->setGeometry(QRect(QPoint(0, 0), labelSize(parent)));
    paint(l, back, kPaleYellow);
    return l;
}

QTimer* timer(QObject* parent, const char* name, int interval)
{
    auto* t = new QTimer(parent);
    t->setObjectName(name);
    t->setInterval(interval);
    return t;
}

} // namespace

PendingCall pendingCall(PendingCheck check, const QString& department, const QString& client, const QString& location)
{
    // The enum value is the index, In being 0 and OutCount 4, so this list and PendingCheck must
    // keep the same order.
    static const char* const names[] = {"PharmaDalvo_Check_Communication_In", "PharmaDalvo_Check_Communication_Out",
                                        "PharmaDalvo_Check_Communication_Out_ER", "PharmaDalvo_Check_Communication_In_Count",
                                        "PharmaDalvo_Check_Communication_Out_Count"};
    PendingCall call{names[int(check)], {department}};
    if (client == "MOVREL" && check != PendingCheck::OutER)
        call.arguments << location;
    return call;
}

int nextPulseColour(int colour)
{
    // A closed cycle of six shades, six seconds long at TimerColor's one-second step.
    // lblPendingRed starts at 64, which is on the cycle; from a colour off it the pulse would
    // never move.
    switch (colour) {
    case 12632319: return 8421631; // (255, 192, 192) to (255, 128, 128)
    case 8421631: return 255;
    case 255: return 192;
    case 192: return 128;
    case 128: return 64;
    case 64: return 12632319;
    default: return colour;
    }
}

PendingAlerts::PendingAlerts(QWidget* toolbar, AlertPoll::Report report, QObject* parent)
    : QObject(parent)
    , m_inPoll("the in-patient requests", report)
    , m_outPoll("the out-patient requests", report)
    , m_erPoll("the E.R. requests", report)
{
    strip = new QFrame(toolbar);
    strip->setObjectName("pendingStrip");
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(twipsToPixels(60));
    // Each box holds its pair of labels on top of each other; the badges overlap the lower
    // right corner of theirs.
    const QSize size = labelSize(toolbar);
    // With an 85 by 22 label at 15 twips to the pixel, the box is 93 by 30 and a 22 by 16 badge
    // lands at (71, 14), over the label's corner.
    const QSize boxSize(size.width() + twipsToPixels(120), size.height() + twipsToPixels(120));
    auto box = [&](const QString& name) {
        auto* f = new QFrame(strip);
        f->setObjectName(name);
        f->setFixedSize(boxSize);
        row->addWidget(f);
        return f;
    };
    pictPending = box("pictPending");
    lblPendingBlue = stripLabel(pictPending, "lblPendingBlue", "Pending Request :", kNavy);
    // Even while hidden this label matters: its background is the shade the pulses copy.
    lblPendingRed = stripLabel(pictPending, "lblPendingRed", " Pending Request", kDarkRed);
    lblPendingRed->setToolTip("Use rightclick to check pending.");
    lblPendingRed->hide();

    Picture1 = box("Picture1");
    lblPendingBlueIn = stripLabel(Picture1, "lblPendingBlueIn", "In-Patient", kNavy);
    lblPendingBlackIn = stripLabel(Picture1, "lblPendingBlackIn", "In-Patient", kDarkRed);
    Picture2 = box("Picture2");
    lblPendingBlueOut = stripLabel(Picture2, "lblPendingBlueOut", "Out-Patient", kNavy);
    lblPendingBlackOut = stripLabel(Picture2, "lblPendingBlackOut", "Out-Patient", kDarkRed);
    Picture3 = box("Picture3");
    lblPendingBlueER = stripLabel(Picture3, "lblPendingBlueER", "E. R. Patient", kNavy);
    lblPendingBlackER = stripLabel(Picture3, "lblPendingBlackER", "E. R. Patient", kDarkRed);
    Picture3->hide();
    for (QLabel* l : {lblPendingBlackIn, lblPendingBlackOut, lblPendingBlackER}) {
        l->hide();
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }

    auto badge = [&](QFrame* owner, const QString& boxName, const QString& labelName, QLabel*& label) {
        auto* b = new QFrame(owner);
        b->setObjectName(boxName);
        const QSize size(twipsToPixels(330), twipsToPixels(240));
        b->setGeometry(boxSize.width() - size.width(), boxSize.height() - size.height(), size.width(), size.height());
        // The selector names the frame because a QLabel is itself a QFrame, and a plain QFrame
        // rule would also reach the number inside.
        b->setStyleSheet(QString("QFrame#%1 { background: %2; border-radius: 3px; }").arg(boxName, rgb(kBadgeRed)));
        label = new QLabel("1", b);
        label->setObjectName(labelName);
        label->setGeometry(0, 0, size.width(), size.height());
        label->setAlignment(Qt::AlignCenter);
        QFont f = label->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 0.85);
        label->setFont(f);
        paint(label, kBadgeRed, kWhite);
        b->raise();
        return b;
    };
    Picture4 = badge(Picture1, "Picture4", "lblCountInReq", lblCountInReq);
    Picture5 = badge(Picture2, "Picture5", "lblCountOutReq", lblCountOutReq);

    timerDetect = timer(this, "timerDetect", 10000);
    timerB = timer(this, "timerB", 250);
    TimerOut = timer(this, "TimerOut", 10000);
    TimerOutB = timer(this, "TimerOutB", 250);
    TimerER = timer(this, "TimerER", 10000);
    TimerERB = timer(this, "TimerERB", 250);
    TimerColor = timer(this, "TimerColor", 1000);
    // Members go in the order detector, pulse, quiet, alerting. These are copies of the pointers,
    // so the labels and timers must exist by now.
    m_in = {timerDetect, timerB, lblPendingBlueIn, lblPendingBlackIn};
    m_out = {TimerOut, TimerOutB, lblPendingBlueOut, lblPendingBlackOut};
    m_er = {TimerER, TimerERB, lblPendingBlueER, lblPendingBlackER};
    connect(timerDetect, &QTimer::timeout, this, &PendingAlerts::timerDetect_Timer);
    connect(TimerOut, &QTimer::timeout, this, &PendingAlerts::TimerOut_Timer);
    connect(TimerER, &QTimer::timeout, this, &PendingAlerts::TimerER_Timer);
    connect(TimerColor, &QTimer::timeout, this, &PendingAlerts::TimerColor_Timer);
    connect(timerB, &QTimer::timeout, this, [this] { pulse(lblPendingBlackIn); });
    connect(TimerOutB, &QTimer::timeout, this, [this] { pulse(lblPendingBlackOut); });
    connect(TimerERB, &QTimer::timeout, this, [this] { pulse(lblPendingBlackER); });
}

int PendingAlerts::background(const QLabel* label) { return label->property("backColour").toInt(); }

void PendingAlerts::start()
{
    // The out-patient and E.R. pulses start too; until an alert shows they only repaint hidden
    // labels.
    for (QTimer* t : {timerDetect, TimerOut, TimerER, TimerOutB, TimerERB, TimerColor})
        t->start();
    timerB->stop();
}

void PendingAlerts::stop()
{
    for (QTimer* t : {timerDetect, timerB, TimerOut, TimerOutB, TimerER, TimerERB, TimerColor})
        t->stop();
}

bool PendingAlerts::runCheck(PendingCheck which, const QString& department)
{
    const PendingCall call = pendingCall(which, department, mdlMain::ClientName, mdlMain::StockLocationID);
    return !db::openProcedure(mdlMain::conn(), call.procedure, call.arguments).isEmpty();
}

bool PendingAlerts::CheckPendingRequest(const QString& department)
{
    return checkAndCount(PendingCheck::In, department, lblCountInReq, Picture4);
}

bool PendingAlerts::CheckPendingRequest2(const QString& department)
{
    return checkAndCount(PendingCheck::Out, department, lblCountOutReq, Picture5);
}

// Nothing waiting takes the badge down: it would otherwise keep its last number (or the "1" it
// starts with) beside a quiet label.
bool PendingAlerts::checkAndCount(PendingCheck which, const QString& department, QLabel* label, QFrame* box)
{
    if (!runCheck(which, department)) {
        label->hide();
        box->hide();
        return false;
    }
    // The check tells only that something waits, so the number takes a second procedure. Its
    // result is ignored: without a row the badge keeps its text and the answer is still true.
    if (which == PendingCheck::In)
        CheckPendingRequestCount("CS");
    else
        CheckPendingRequestCountOut("CS");
    return true;
}

bool PendingAlerts::CheckPendingRequest3(const QString& department) { return runCheck(PendingCheck::OutER, department); }

// Returns whether the server gave a row, not whether anything waits: a reqCount of 0 hides the
// badge and still returns true.
bool PendingAlerts::setBadge(PendingCheck which, const QString& department, QLabel* label, QFrame* box)
{
    const PendingCall call = pendingCall(which, department, mdlMain::ClientName, mdlMain::StockLocationID);
    db::Recordset rs = db::openProcedure(mdlMain::conn(), call.procedure, call.arguments);
    if (rs.isEmpty())
        return false; // the badge keeps what it shows
    const qint64 count = rs.value("reqCount").toLongLong();
    label->setVisible(count != 0);
    box->setVisible(count != 0);
    if (count != 0)
        label->setText(QString::number(count));
    return true;
}

bool PendingAlerts::CheckPendingRequestCount(const QString& department)
{
    return setBadge(PendingCheck::InCount, department, lblCountInReq, Picture4);
}

bool PendingAlerts::CheckPendingRequestCountOut(const QString& department)
{
    return setBadge(PendingCheck::OutCount, department, lblCountOutReq, Picture5);
}

void PendingAlerts::detect(const Watch& w, bool waiting, bool quietWhenNot)
{
    // Stopping the detector holds the alert until it is acknowledged, even if the requests are
    // processed meanwhile. When nothing waits, quietWhenNot chooses between restoring the quiet
    // label and leaving both labels alone; no timer is touched, so the detector goes on ticking.
    if (waiting) {
        w.alerting->show();
        w.quiet->hide();
        w.detector->stop();
        w.pulse->start();
    } else if (quietWhenNot) {
        w.alerting->hide();
        w.quiet->show();
    }
}

void PendingAlerts::timerDetect_Timer()
{
    // The check is an argument, so it finishes before detect changes a label; if it throws, the
    // labels and timers stay as they were.
    m_inPoll.run([this] { detect(m_in, CheckPendingRequest("CS"), true); });
}

void PendingAlerts::TimerOut_Timer()
{
    m_outPoll.run([this] { detect(m_out, CheckPendingRequest2("CS"), true); });
}

void PendingAlerts::TimerER_Timer()
{
    m_erPoll.run([this] {
        // Without a separate E.R. the server is not asked at all.
        if (!mdlMain::IsSeparateER) {
            lblPendingBlackER->hide();
            lblPendingBlueER->show();
            return;
        }
        // Requests processed elsewhere leave the E.R. alert as it is until a node click.
        detect(m_er, CheckPendingRequest3("CS"), false);
    });
}

void PendingAlerts::TimerColor_Timer()
{
    paint(lblPendingRed, nextPulseColour(background(lblPendingRed)), kPaleYellow);
}

// Copies the shared shade instead of advancing one of its own, so the quarter-second repaint does
// not speed up the cycle.
void PendingAlerts::pulse(QLabel* alerting) { paint(alerting, background(lblPendingRed), kPaleYellow); }

void PendingAlerts::Acknowledge()
{
    // Starting a running QTimer begins its interval anew, so the next check comes ten seconds
    // after the latest call. Requests still waiting then raise the alert again.
    for (const Watch* w : {&m_in, &m_out, &m_er}) {
        w->pulse->stop();
        w->detector->start();
        w->alerting->hide();
        w->quiet->show();
    }
    lblPendingBlue->show();
    lblPendingRed->hide();
}

void PendingAlerts::AcknowledgeInPatient()
{
    // The alerting label is not hidden: it stands at its last shade until the next detector tick
    // either pulses it again or brings the quiet label back.
    timerB->stop();
    timerDetect->start();
    lblPendingBlue->show();
    lblPendingRed->hide();
}

bool PendingAlerts::eventFilter(QObject* watched, QEvent* e)
{
    // Acts on the release of the left button. Returning true keeps the label from seeing that
    // event; everything else, right clicks included, passes on.
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        if (watched == lblPendingBlackIn)
            emit alertClicked(1);
        else if (watched == lblPendingBlackOut)
            emit alertClicked(2);
        else if (watched == lblPendingBlackER)
            emit alertClicked(3);
        else
            return QObject::eventFilter(watched, e);
        return true;
    }
    return QObject::eventFilter(watched, e);
}
