#pragma once
// The oxygen entries apart from their window: the in-patient and out-patient charge (the
// patient accepted through the gates of its kind, one oxygen record saved under a charge slip)
// and the cash assessment (any buyer, one assessment line saved under an assessment number).
// The readings are the same for all three. frmOxygenEntry is their view.
#include "oxygen/OxygenReadings.h"
#include "shared/SaveFailure.h"
#include <QString>
#include <functional>
#include <optional>

namespace oxygen {

class OxygenEntry {
public:
    enum class Kind { InPatient, OutPatient, Cash };
    // The cash assessment's buyer kinds.
    enum class Buyer { InPatient, OutPatient, WalkIn };

    explicit OxygenEntry(Kind kind);
    explicit OxygenEntry(bool inPatient)
        : OxygenEntry(inPatient ? Kind::InPatient : Kind::OutPatient)
    {
    }
    Kind kind() const { return m_kind; }
    bool cash() const { return m_kind == Kind::Cash; }
    // Whether the box holds an admission number: the in-patient window, or a cash in-patient.
    bool inPatient() const { return m_kind == Kind::InPatient || (cash() && buyer == Buyer::InPatient); }

    // Cash only: the buyer kind, and whether the name box takes typing (until a kind other
    // than "Walk-In" is chosen).
    Buyer buyer = Buyer::InPatient;
    bool nameOpen = true;

    // Each change the clerk makes (the buyer kind, a find, the name, the code and the reading
    // boxes) is refused, with the reason, while the entry waits for the server's answer on its
    // save: what is on screen is what the server answers for. False when refused.

    // Clears the window and takes the buyer kind; a walk-in buyer is named, not searched.
    bool chooseBuyer(Buyer chosen);

    // The patient box and the labels lblPatInfo(0) to (5), as shown. In-patient: hospital no.,
    // station, name, doctor, room, charge slip; out-patient: hospital no., company, name,
    // doctor, account no. (hidden), charge slip. Cash shows only the name (its name box) and
    // the doctor.
    QString box;
    QString label[6];
    OxygenReadings readings;
    bool detailsEnabled = false; // "&Entry Details"
    bool profileEnabled = false; // "&Oxygen Profile"

    enum class Find { Nothing, NotFound, Refused, Accepted };
    // Finds the patient in the box (the picker first when the text is no number) and runs the
    // gates of the kind. Anything but Accepted leaves the window cleared and without a patient,
    // except a find refused while the entry is held (Refused), which changes nothing.
    Find find(const QString& boxText);
    bool hasPatient() const { return m_patient.has_value(); }

    // Save and Print are offered for an amount above zero, and in the charge windows for an
    // accepted patient.
    bool saveEnabled() const { return (m_patient || cash()) && readings.enabled && readings.amountPayable(); }
    // Charge: writes the record under the first free charge-slip number; true when saved, the
    // slip label then showing the number used. Cash: writes the assessment line under the
    // next assessment number. With print, shows the slip; the window is cleared after a save.
    bool save(bool print);

    // The clerk's edits of the name (cash walk-in), the code and the reading boxes, as the
    // window takes them; the spinners; the PSI tick (the amount follows).
    bool typeName(const QString& text);
    bool typeCode(const QString& text);
    bool lookUpCode(const QString& typed);
    bool type(int index, const QString& text);
    bool spin(int index, bool up);
    bool tickPsi(bool ticked);
    // Enter in a reading box: the box the focus goes to (OxygenReadings::enter); the same box
    // when refused.
    int enter(int index);
    // The amount box left: tidied, unless the entry is held.
    void amountLeft();

    // The window's part while the entry is held: its controls closed, and opened again once the
    // answer says nothing was saved.
    std::function<void(bool held)> heldChanged;
    bool entryHeld() const { return m_kept.held(); }

    // The tank tag of the tank and code boxes; the patient's oxygen profile.
    void tankTag() const;
    void openProfile() const;

    // Empties the box, labels and readings and closes the entry details; the profile button
    // keeps its state.
    void clearAll();
    // The window shows the entry again after a save the server confirmed only later cleared it.
    std::function<void()> shown;

private:
    Find refuse(Find outcome);
    bool saveCharge(bool print);
    bool saveAssessment(bool print);

    struct Accepted {
        QString id;   // admission or visit number
        QString room; // in-patient: room number and name; out-patient: the account number
    };
    Kind m_kind;
    std::optional<Accepted> m_patient;
    // The charge or assessment on screen, its subject the patient (a walk-in buyer by name):
    // cleared, as after its own save, when the server confirms its save late.
    savefailure::KeptEntry m_kept{
        [this] { return m_patient ? m_patient->id : cash() ? label[2].trimmed() : QString(); },
        [this](const QString&) {
            clearAll();
            if (shown)
                shown();
        },
        [this](bool held) {
            if (heldChanged)
                heldChanged(held);
        },
        [this] {
            return m_patient ? "the oxygen charge of " + savefailure::nameAndNumber(label[2], m_patient->id)
                             : "the oxygen assessment of " + label[2].trimmed();
        }};
};

} // namespace oxygen
