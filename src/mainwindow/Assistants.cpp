/*
 * Drives two animated characters that tell the clerk about waiting work. Peedy runs on a
 * ten-second check that goes through an AlertPoll, with the database questions and the windows to
 * open supplied as callbacks in Desk. Merlin does no checking here: the owner calls StartMerlin
 * and StopMerlin. Load creates the characters, and until then their pointers are null; the Peedy
 * round begins with the first call of tmrPeedyNotice_Timer, which then keeps itself going.
 */
#include "mainwindow/Assistants.h"
#include <QMainWindow>
#include <QTimer>

Assistants::Assistants(Desk desk, AlertPoll::Report report, QObject* parent)
    : QObject(parent)
    , tmrPeedyNotice(new QTimer(this))
    , tmrPeedy(new QTimer(this))
    , tmrMerlin(new QTimer(this))
    , m_desk(std::move(desk))
    , m_peedyPoll("the pending requests", std::move(report))
{
    tmrPeedyNotice->setObjectName("tmrPeedyNotice");
    tmrPeedyNotice->setInterval(10000);
    tmrPeedy->setObjectName("tmrPeedy");
    tmrPeedy->setInterval(30000);
    tmrMerlin->setObjectName("tmrMerlin");
    tmrMerlin->setInterval(20000);
    connect(tmrPeedyNotice, &QTimer::timeout, this, &Assistants::tmrPeedyNotice_Timer);
    connect(tmrPeedy, &QTimer::timeout, this, &Assistants::AnnouncePendingRequests);
    connect(tmrMerlin, &QTimer::timeout, this, &Assistants::AnnounceDischargeNotice);
}

Assistants::~Assistants() = default;

void Assistants::Load()
{
    // The characters stand in the main window's work area, beneath every window the desk opens.
    const auto* window = qobject_cast<QMainWindow*>(parent());
    QWidget* host = window ? window->centralWidget() : nullptr;
    Agent1 = platform::loadAssistant("merlin", host);
    agtPeedy = platform::loadAssistant("peedy", host);
    connect(agtPeedy.get(), &platform::Assistant::doubleClicked, this, &Assistants::agtPeedy_DblClick);
    // Signal to signal: Merlin's double-click is only passed on to the owner, while Peedy's is
    // handled in this class.
    connect(Agent1.get(), &platform::Assistant::doubleClicked, this, &Assistants::merlinDoubleClicked);
}

namespace {
// A character's announcement: it appears, announces, says its two lines and waits.
void announce(platform::Assistant* character, const QString& news, const QString& whatToDo)
{
    if (!character)
        return;
    character->Show();
    character->Play("announce");
    character->Speak(news);
    character->Speak(whatToDo);
    character->Play("idle1_1");
}
} // namespace

void Assistants::AnnounceDischargeNotice()
{
    announce(Agent1.get(), "You have a discharge notice!", "Double Click on the wizard.");
}

void Assistants::AnnouncePendingRequests()
{
    announce(agtPeedy.get(), "Hi i'm Peedy. You have pending requests!", "To process requests, double click me!");
}

void Assistants::peedyCheck()
{
    // Both questions are asked before the timer is touched. If one throws, tmrPeedy stays as it
    // was, and Peedy keeps repeating or keeps silent according to the last check that worked.
    const bool in = m_desk.checkInPatients();
    const bool out = m_desk.checkOutPatients();
    tmrPeedy->stop();
    if (in || out) {
        AnnouncePendingRequests();
        tmrPeedy->start();
    } else if (agtPeedy) {
        agtPeedy->Hide();
        agtPeedy->Stop();
    }
}

void Assistants::tmrPeedyNotice_Timer()
{
    // Stopped during the check so that it cannot fire again if the check runs an event loop; the
    // ten seconds count from the end of the check.
    tmrPeedyNotice->stop();
    m_peedyPoll.run([this] { peedyCheck(); });
    // A check that failed still leaves the next one ten seconds away.
    tmrPeedyNotice->start();
}

void Assistants::agtPeedy_DblClick()
{
    // The checks are the poll's, a background read; the list the clerk asked for opens after
    // them, with the desk's own lock wait.
    std::function<void()> open;
    // Each branch asks both questions again. With steady answers, both waiting opens the
    // inpatients after two calls, inpatients alone after four, outpatients alone after six, and
    // nothing waiting opens nothing. A poll that is skipped or fails leaves open empty.
    m_peedyPoll.run([&] {
        bool in = m_desk.checkInPatients();
        bool out = m_desk.checkOutPatients();
        if (in && out) {
            open = m_desk.openInPatients;
        } else {
            in = m_desk.checkInPatients();
            out = m_desk.checkOutPatients();
            if (in && !out) {
                open = m_desk.openInPatients;
            } else {
                in = m_desk.checkInPatients();
                out = m_desk.checkOutPatients();
                if (out && !in)
                    open = m_desk.openOutPatients;
            }
        }
    });
    if (open)
        open();
    // Checks at once after the list returns, so Peedy hides without waiting for the next round
    // when nothing is left.
    tmrPeedyNotice_Timer();
}

void Assistants::StartMerlin()
{
    // Restarting makes the twenty seconds count from this announcement.
    tmrMerlin->stop();
    AnnounceDischargeNotice();
    tmrMerlin->start();
}

void Assistants::StopMerlin()
{
    tmrMerlin->stop();
    if (Agent1)
        Agent1->Hide();
}

void Assistants::stop()
{
    // Timers first, so that no later tick brings a hidden character back. The characters are kept,
    // not destroyed.
    for (QTimer* t : {tmrPeedyNotice, tmrPeedy, tmrMerlin})
        t->stop();
    for (auto* a : {Agent1.get(), agtPeedy.get()})
        if (a) {
            a->Hide();
            a->Stop();
        }
}
