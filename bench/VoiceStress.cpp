// The assistants' voice, signed in and out again and again: each round is a sign-in whose two
// characters announce at once, speak for a while and go as the desk signs out. Run under a
// display with the flite voice and a sound server (see README.md); the program ending with a
// signal is the fault this run looks for.
#include "mainwindow/Assistants.h"
#include "platform/Speaker.h"
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTextToSpeech>
#include <QTimer>
#include <cstdio>

namespace {
int threads() { return int(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
}

int main(int argc, char** argv)
{
    // The voice runs in this program started again, as in the desk.
    if (platform::voiceAsked(argc, argv))
        return platform::runVoice(argc, argv);
    QApplication app(argc, argv);
    int rounds = 20;
    int longest = 2500;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == "--signins")
            rounds = args.at(i + 1).toInt();
        else if (args.at(i) == "--ms")
            longest = args.at(i + 1).toInt();
    }
    std::printf("engines: %s\n", qPrintable(QTextToSpeech::availableEngines().join(", ")));
    for (int round = 1; round <= rounds; ++round) {
        Assistants::Desk desk;
        desk.checkInPatients = [] { return true; };
        desk.checkOutPatients = [] { return false; };
        desk.openInPatients = [] {};
        desk.openOutPatients = [] {};
        auto* assistants = new Assistants(desk, [](const QString&) {}, nullptr);
        assistants->Load();
        // Both characters announce at once, as at a sign-in with notices and requests waiting.
        assistants->StartMerlin();
        assistants->AnnouncePendingRequests();
        runFor(QRandomGenerator::global()->bounded(200, std::max(201, longest)));
        // Sometimes one is stopped and shown again while the other speaks.
        if (round % 3 == 0) {
            assistants->StopMerlin();
            assistants->AnnounceDischargeNotice();
            runFor(QRandomGenerator::global()->bounded(100, 800));
        }
        // Signed out, with lines still being spoken.
        delete assistants;
        std::printf("sign-in %d done, threads %d\n", round, threads());
        std::fflush(stdout);
    }
    std::printf("survived %d sign-ins\n", rounds);
    return 0;
}
