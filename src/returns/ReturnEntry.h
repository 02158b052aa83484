#pragma once
// Returns and corrections of supplies charged to a patient, apart from their window: the
// patient found and accepted through the gates, the header it fills, the look-ups of a line's
// charge slip and item, the quantity commit, and the save and print of the credit memo or
// adjustment slip. The in-patient and out-patient twins are one class; their differences are
// the TwinFacts. Tests drive it over the grid's cells without a window.
#include "posting/EntryGrid.h"
#include "shared/SaveFailure.h"
#include <QString>
#include <functional>
#include <optional>

namespace mdlMain {
struct ReceiptItemReturns;
}
namespace platform {
class FlexGrid;
}

namespace returns {

enum class Twin { InPatient, OutPatient };

// What a twin shows and does differently.
struct TwinFacts {
    QString windowName; // "frmReturn" / "frmReturnOP"
    QString returnCaption; // mode 1
    QString correctionCaption; // mode 2
    QString numberCaption; // beside the patient box
    QString totalCaption;
    QString listWindow; // the posted list the window's button opens
    bool fillsQuantity; // the item look-up proposes the quantity to return
    bool zeroRefused; // a quantity of 0 is refused at its commit
    // The report file of the mode (1 credit memo, 2 adjustment slip).
    QString slipFile(int returnOrAdjustment) const;
};
const TwinFacts& twinFacts(Twin twin);

// The return grid's columns.
enum Column {
    kSlip = 0,
    kCode = 1,
    kDescription = 2,
    kIssued = 3,
    kQuantity = 4,
    kStock = 5,
    kAmount = 6,
    kSellPriceIn = 8,
    kReturnable = 9, // what may still come back: issued less what was returned or corrected
    kUnitAmount = 10,
};
posting::EntryTable returnTable();

// What the return grids set alike: no line numbers, Code in column 1, the description in 2 and
// the quantity in 4, the editor moving on from `first` to the quantity, and a line saved only
// under the document (slip, receipt or invoice) its `reference` column names.
void setLineColumns(
    posting::EntryTable& t, int first, int reference, int amount, int unitPrice, std::function<QString(double)> total);

// The header's texts exactly as the window shows them (values behind one leading blank).
struct ReturnHeader {
    QString patientBox;
    QString hospitalNumber;
    QString station; // in-patient only
    QString name;
    QString doctorCode; // no leading blank
    QString doctorName;
    QString room; // in-patient only
    QString documentNumber;
};

// The patient that passed the gates: what lines are returned for.
struct AcceptedPatient {
    QString idNum; // admission or visit
    QString hospitalNumber;
    QString roomNumber; // "OPD" for a visit
    QString overrideApprover;
};

class ReturnEntry {
public:
    ReturnEntry(Twin twin, int returnOrAdjustment, platform::FlexGrid& cells);

    const Twin twin;
    const int ReturnOrAdjustment;
    const TwinFacts& facts() const { return twinFacts(twin); }
    QString caption() const;

    ReturnHeader header;
    const std::optional<AcceptedPatient>& patient() const { return m_patient; }

    enum class Find { Nothing, Kept, NotFound, Refused, Accepted };
    // Finds the admission or visit in the patient box and runs the twin's gates; only an
    // accepted patient has lines returned for it. Any outcome but Nothing and Kept forgets
    // the patient.
    Find find(const QString& boxText);

    enum class DoctorChoice { Cancelled, NotFound, Chosen };
    DoctorChoice chooseDoctor(const QString& boxText);

    // The look-ups of the Charge Slip and Code cells and the Quantity commit; true accepts
    // `text` into the cell. Each, the find and the doctor's choice refuse a held entry (told).
    bool lookupSlip(int row, QString& text);
    bool lookupCode(int row, QString& text);
    bool commitQuantity(int row, const QString& text);
    // The first line holding that item under that slip (both trimmed, case counts); 0: none.
    int DrugPosition(const QString& itemId, const QString& refNum, int skipRow = 0) const;

    enum class Saved { Refused, Failed, Skipped, Posted };
    Saved save(const QString& doctorBox);
    // Print: the report file and the doctor checked, the save, then the slip of what was
    // saved; true when a slip was put out.
    bool print(const QString& doctorBox);

    bool EntrySaved = false;
    bool EntryPrinted = false;
    bool SavingForPrint = false;

    // The window's part.
    std::function<bool()> hasLines;
    std::function<void()> clearLines;
    std::function<void()> totalChanged;
    std::function<void()> focusPatientBox;
    std::function<void()> focusDoctorBox;
    // Empties the header, the boxes and the grid after a save or print.
    std::function<void()> clearAll;
    // The window's part while the entry waits for the server's answer on its save (held): its
    // controls closed, and opened again once the answer says nothing was saved.
    std::function<void(bool held)> heldChanged;
    bool entryHeld() const { return m_kept.held(); }

private:
    Find findAdmission(const QString& boxText);
    Find findVisit(const QString& boxText);
    bool keepLines();
    // What `quantity` units of `item` on the row come to: a memo credits what was charged for
    // them (from the slip's sums when `known` already holds them), an adjustment charges them at
    // the unit amount issued.
    double lineAmount(int row, const QString& item, double quantity,
                      const mdlMain::ReceiptItemReturns* known = nullptr) const;
    void clearHeader();
    // Posted under `number`: the header shows it and the patient is forgotten.
    void posted(const QString& number);
    // The header and the window emptied after a save.
    void cleared();
    QString patientName() const { return header.name.trimmed(); }
    QString currentNumber() const;
    bool doctorGiven(const QString& doctorBox);

    platform::FlexGrid& m_cells;
    std::optional<AcceptedPatient> m_patient;
    // What the last save posted, as its slip prints it.
    struct SavedSlip {
        QString idNum, hospitalNumber, name, room, number;
    };
    std::optional<SavedSlip> m_saved;
    // The entry on screen, its subject the patient: cleared, as after its own save, when the
    // server confirms its save late.
    savefailure::KeptEntry m_kept{[this] { return m_patient ? m_patient->idNum : QString(); },
                                  [this](const QString& number) {
                                      posted(number);
                                      cleared();
                                  },
                                  [this](bool held) {
                                      if (heldChanged)
                                          heldChanged(held);
                                  },
        [this] { return m_patient ? "the return of " + savefailure::nameAndNumber(patientName(), m_patient->idNum) : QString(); }};
};

} // namespace returns
