#pragma once
// The in-patient and out-patient oxygen charge, apart from its window: the patient found and
// accepted through the gates of its kind, the header it fills, the readings, and the save
// that writes one oxygen record under a charge slip. frmOxygenEntry is its view.
#include "oxygen/OxygenReadings.h"
#include <QString>
#include <optional>

namespace oxygen {

class OxygenEntry {
public:
    explicit OxygenEntry(bool inPatient);
    bool inPatient() const { return m_inPatient; }

    // The patient box and the labels lblPatInfo(0) to (5), as shown. In-patient: hospital no.,
    // station, name, doctor, room, charge slip; out-patient: hospital no., company, name,
    // doctor, account no. (hidden), charge slip.
    QString box;
    QString label[6];
    OxygenReadings readings;
    bool detailsEnabled = false; // "&Entry Details"
    bool profileEnabled = false; // "&Oxygen Profile"

    enum class Find { Nothing, NotFound, Refused, Accepted };
    // Finds the patient in the box (the picker first when the text is no number) and runs the
    // gates of the kind. Anything but Accepted leaves the window cleared and without a patient.
    Find find(const QString& boxText);
    bool hasPatient() const { return m_patient.has_value(); }

    // Save and Print are offered for an accepted patient and an amount above zero.
    bool saveEnabled() const { return m_patient && readings.enabled && readings.amountPayable(); }
    // Writes the record under the first free charge-slip number; with print, shows its slip.
    // True when saved: the slip label shows the number used and the window is cleared.
    bool save(bool print);

    // The tank tag of the tank and code boxes; the patient's oxygen profile.
    void tankTag() const;
    void openProfile() const;

    // Empties the box, labels and readings and closes the entry details; the profile button
    // keeps its state.
    void clearAll();

private:
    Find refuse(Find outcome);

    struct Accepted {
        QString id;   // admission or visit number
        QString room; // in-patient: room number and name; out-patient: the account number
    };
    bool m_inPatient;
    std::optional<Accepted> m_patient;
};

} // namespace oxygen
