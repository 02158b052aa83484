#pragma once
#include "mainwindow/AlertPoll.h"
#include "platform/Assistant.h"
#include <QObject>
#include <functional>
#include <memory>

class QTimer;

// The two assistant characters of the main window: Merlin announces discharge notices and
// Peedy pending requests, and a double-click on Peedy opens the pending list.
class Assistants : public QObject {
    Q_OBJECT
public:
    struct Desk {
        std::function<bool()> checkInPatients;  // CheckPendingRequest("CS")
        std::function<bool()> checkOutPatients; // CheckPendingRequest2("CS")
        std::function<void()> openInPatients;   // mnuInpatient_Click
        std::function<void()> openOutPatients;  // mnuOutPatient_Click
    };
    Assistants(Desk desk, AlertPoll::Report report, QObject* parent);
    ~Assistants() override;

    std::unique_ptr<platform::Assistant> Agent1;   // "merlin"
    std::unique_ptr<platform::Assistant> agtPeedy; // "peedy"
    QTimer* tmrPeedyNotice = nullptr; // every 10 seconds: the Peedy check
    QTimer* tmrPeedy = nullptr;       // every 30 seconds: Peedy's announcement again
    QTimer* tmrMerlin = nullptr;      // every 20 seconds: Merlin's announcement again

    // Loads both characters (at window load).
    void Load();
    void AnnounceDischargeNotice();
    void AnnouncePendingRequests();
    // The Peedy check: announce while requests wait, hide Peedy when none do.
    void tmrPeedyNotice_Timer();
    void agtPeedy_DblClick();
    // What the discharge-notice check does with Merlin when notices wait, and when none do.
    void StartMerlin();
    void StopMerlin();
    void stop();

signals:
    // A double-click on Merlin: the discharge notices are wanted.
    void merlinDoubleClicked();

private:
    void peedyCheck();
    Desk m_desk;
    AlertPoll m_peedyPoll;
};
