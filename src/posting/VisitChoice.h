#pragma once
// The out-patient posting windows' choice of the visit charged (an existing visit through the
// window's gate, or a patient of the master record for a visit the save registers) and of the
// account charged, over the window's header.
#include "posting/ManualPostingEntry.h"
#include "posting/OutPatientTexts.h"
#include <QString>
#include <functional>
#include <optional>

namespace postingsave { struct PostingPlan; }
namespace db { class Connection; }

namespace posting {

// The header's texts exactly as the window shows them (values behind one leading blank).
struct OutPatientHeader : SlipHeader, OutPatientTexts {
    QString accountCode; // the account box
    QString accountName; // the company's name or "PERSONAL"
    bool korvata = false;
};

enum class VisitChoice {
    Nothing,     // no number given (picker cancelled): the window stays as it was
    Kept,        // the clerk kept the lines of the visit on screen
    NotFound,    // neither a visit nor a master record: the visit is forgotten
    LateCharges, // the window's gate refused the visit
    Employee,    // an employee's account: refused, posted on the employee's form
    Existing,
    New,
};
enum class AccountChoice { Personal, Chosen, Cancelled, NotFound };

class VisitChooser {
public:
    VisitChooser(ManualPostingEntry& entry, OutPatientHeader& header);

    // The gate an existing visit passes: nothing refuses it (the refusal shown), otherwise
    // the supervisor who approved it (empty when none was asked).
    std::function<std::optional<QString>(const QString& visitId)> gate;
    // An existing visit's account is looked up at once; otherwise the box only shows it.
    bool lookUpVisitAccount = true;

    // Chooses the visit in the visit box (the previous-visit picker when the component does
    // not find it), with the gate, the header, the slip forecast and the account.
    VisitChoice choose(const QString& boxText);
    // The account charged, from the account box's text: "PERSONAL" when it is the patient's
    // hospital number, else a company through the company picker when the code names none.
    AccountChoice chooseAccount(const QString& boxText);

    const std::optional<ChosenVisit>& visit() const { return m_visit; }
    // The approval the gate gave for the visit chosen; empty when none was asked.
    QString approver() const { return m_visit ? m_approver : QString(); }
    void forget() { m_visit.reset(); }
    // The whole header emptied: a refused visit leaves no label of the one shown before it,
    // its account and slip forecast included.
    void clearHeader();

    // The account a visit registered by the save is opened under.
    QString accountForNewVisit() const;
    // The save's first step inside its transaction: a new visit registered (the lines then
    // post under its id), or an existing visit's late-charges allowance closed.
    void prepareSave(postingsave::PostingPlan& plan) const;

private:
    ManualPostingEntry& m_entry;
    OutPatientHeader& m_header;
    std::optional<ChosenVisit> m_visit;
    QString m_approver;
};

} // namespace posting
