#pragma once
// What the manual posting windows (in-patient and out-patient) do alike, apart from their
// windows: the item and quantity commits of a line over the entry grid's cells, the doctor
// choice, and the save and print of the slip. How the patient is chosen, how a line is priced
// and what a posted line carries are each window's own and supplied by the class for it.
#include "printing/ReportFiles.h"
#include "shared/PostingSave.h"
#include <QString>
#include <functional>
#include <optional>

namespace platform { class FlexGrid; }

namespace posting {

// The columns of a manual posting line.
enum PostingColumn : int {
    kCode = 1,
    kDescription = 2,
    kDosage = 3,
    kQuantity = 4,
    kStock = 5,
    kAmount = 6,
    kRemarks = 7,
    kUnitPrice = 8,
};

// The title of the posting windows' notices.
inline const QString kMessage = QStringLiteral("MESSAGE");

// The header texts both windows show (values behind one leading blank).
struct SlipHeader {
    QString doctorCode; // no leading blank
    QString doctorName;
    QString chargeSlip; // the forecast of the next slip number
};

class ManualPostingEntry {
public:
    ManualPostingEntry(platform::FlexGrid& cells, SlipHeader& header);
    virtual ~ManualPostingEntry() = default;

    const SlipHeader& slipHeader() const { return m_header; }

    // How a find of the admission ended.
    enum class Find {
        Nothing,  // no admission given (picker cancelled): the window stays as it was
        Kept,     // the clerk kept the lines of the patient on screen
        NotFound, // no such admission: refused
        Refused,  // a gate refused
        Accepted,
    };

    enum class DoctorChoice { Cancelled, NotFound, Chosen };
    // The requesting doctor from the doctor box's text, through the doctor picker when the
    // code names no doctor.
    DoctorChoice chooseDoctor(const QString& boxText);

    // The commits of a line's cells; true accepts `text` into the cell. A quantity commit hands
    // back in `cellText` what the quantity cell takes: the text, or nothing when a substitute's
    // quantity is to be typed again.
    bool commitCode(int row, QString& text);
    bool commitQuantity(int row, const QString& text, QString* cellText = nullptr);

    // Places the item component's current item on the row with its unit price; false when an
    // item without stock is refused.
    bool DisplayItem(int row, const QString& code);
    // Puts the current item on the row in place of the row's own (a substitute).
    void DisplayReplacementItem(int row, const QString& code);
    // Whether the current item may be charged to the patient.
    virtual bool ProceedCharge() { return true; }
    // Whether an item may be entered or substituted at all (before any other check).
    virtual bool itemEntryAllowed() { return true; }
    // The decimals a line's quantity may have; whole numbers unless the window takes more.
    virtual int quantityDecimals() const { return 0; }
    // The line amount rule: quantity × unit price, "###0.00".
    virtual QString lineAmount(double quantity, double unitPrice) const;

    // The window's part: the lines emptied (a new patient), the total rewritten, the patient
    // box focused.
    std::function<bool()> hasLines;
    std::function<void()> clearLines;
    std::function<void()> totalChanged;
    std::function<void()> focusPatientBox;
    // The header shown again while a find is still under way (before a gate tells its refusal).
    std::function<void()> headerChanged;

    // Save: the checks in order, then the lines posted under one charge slip in one
    // transaction. Posted: the header shows the slip used, the patient is forgotten and
    // (unless printing) the window is cleared. Skipped: this entry was already saved.
    enum class Saved { Refused, Failed, Skipped, Posted };
    Saved save(const QString& doctorBox, const QString& targetLocationBox);
    // Print: the save, then the slip of what was saved; true when a slip was put out.
    bool print(const QString& doctorBox, const QString& targetLocationBox);

    bool EntrySaved = false;
    bool SlipPrinted = false;
    bool PrintInProgress = false;

    // The window's part of a save: the doctor box focused; the header, boxes and grid emptied
    // and the grid closed until the next patient.
    std::function<void()> focusDoctorBox;
    std::function<void()> clearAll;

    // Lines priced for one patient are never posted to another: asks before a new patient,
    // and empties the lines when the clerk goes on. False: the clerk kept them, or the entry is
    // held (told).
    bool releaseLines();

    // The window's part while the entry waits for the server's answer on its save (held): its
    // controls closed, and opened again once the answer says nothing was saved.
    std::function<void(bool held)> heldChanged;
    bool entryHeld() const { return m_kept.held(); }
    // The slip number a save for that patient key would use, as the header shows it.
    static QString forecastSlip(const QString& patientKey);

protected:
    // What the last save posted, as its slip prints it.
    struct SavedSlip {
        QString patientId, hospitalNumber, name, room, account, slipNumber;
    };

    // The patient lines are charged to: its id as the item search and the price rules ask
    // for it, and whether there is one.
    virtual bool hasPatient() const = 0;
    virtual QString patientKey() const = 0;
    // The accepted patient's name as the header shows it.
    virtual QString patientName() const = 0;
    virtual QString unitPrice(const QString& code, bool replacement) = 0;
    // The prices the quantity commit brings up to date before the amount; none by default.
    virtual void updatePriceOnCommit(int /*row*/) {}
    // A line's amount was just written by a commit, before the total is rewritten.
    virtual void amountWritten(int /*row*/) {}
    // Whether a substitute found at the over-stock question leaves its quantity to be typed
    // again (and held then against its own stock) rather than taking the one typed.
    virtual bool substituteQuantityRetyped() const { return false; }
    // The save's own doctor check: true goes on.
    virtual bool doctorCheckForSave(const QString& doctorBox) { return doctorGiven(doctorBox); }
    // Print's own doctor check, before the save: true goes on.
    virtual bool doctorCheckForPrint(const QString& doctorBox) { return doctorGiven(doctorBox); }
    // Whether the save asks a supervisor to validate it (the hospital's validation flag).
    virtual bool asksValidation() const;
    // The verifier stamped, from this save's approval (empty: none was asked).
    virtual QString verifierFor(const std::optional<QString>& approval) const = 0;
    // The window's part of the plan: the patient id, the counter and each line's stock-card row.
    virtual void completePlan(postingsave::PostingPlan& plan, const QString& doctor, const QString& target) = 0;
    // What the saved slip prints, once the save under `patientId` committed.
    virtual SavedSlip savedSlip(const QString& patientId, const QString& slipNumber) const = 0;
    // The slip's report file.
    virtual QString reportFile() const = 0;
    // Where the prepared slip goes: the charge slips' preview (switch 97) or printer; false
    // when it could not be printed.
    virtual bool outputSlip(const std::shared_ptr<reportengine::Report>& report);
    // The slip's values a window adds to the shared ones, read before the header is cleared.
    virtual void addSlipValues(mdlMain::ChargeSlipValues& /*values*/) const {}
    virtual void forgetPatient() = 0;
    virtual void clearHeader() = 0;

    // The admission the patient box names into `id` (the admission picker first when the text
    // is no number), the box showing what was chosen. Stops the find with Nothing when none was
    // chosen, with Kept when the clerk kept the lines of the admission `current` (which the box
    // shows again); nothing when the find goes on.
    std::optional<Find> readAdmissionBox(const QString& boxText, QString& headerBox, const QString& current, QString& id);
    // The patient component loaded with the admission `id`; stops the find with NotFound (the
    // clerk told, the patient box focused) when there is none.
    std::optional<Find> loadAdmission(const QString& id);
    // The admission gates for the patient found; a refused billed-account override also clears
    // the header. Stops the find with Refused; nothing when the find goes on.
    std::optional<Find> admissionGates(const QString& id, const QString& admissionNumber, const QString& billed,
                                       QString& approver);
    // How a find of the admission ended: one that found no patient to charge (not found,
    // refused) leaves no label of the patient shown before it; the box keeps what was asked.
    Find findEnded(Find outcome, QString& headerBox);
    // The header emptied but for the number asked for (`headerBox`), and shown so at once.
    void clearHeaderBut(QString& headerBox);
    // Neither Save nor Print goes on without the requesting doctor.
    bool doctorGiven(const QString& doctorBox);
    // The out-patient windows' save: without a doctor the clerk is asked whether to go on.
    bool doctorAskedFor(const QString& doctorBox);
    // The stock-card row of a line charged to an admission, and to an out-patient visit.
    struct LinePosting {
        QString hospitalNumber, patientId, doctor, target;
        int shift = 0;
    };
    void postAdmissionLine(const postingsave::PostingLine& line, const QString& slip, const LinePosting& p,
                           const QString& roomNumber);
    void postVisitLine(const postingsave::PostingLine& line, const QString& slip, const LinePosting& p);
    bool searchItem(const QString& code);
    // The text, trimmed, is a number as typed.
    static bool isNumber(const QString& text);
    // The fixed charge, then the HMO and the VA prices (asked at location "21") where they
    // apply to the patient, each replacing the price before it; `formatted` writes the plan
    // prices "#########0.00", otherwise as plain numbers.
    static void applyPlanPrices(QString& price, const QString& item, const QString& patientKey, bool formatted);
    // The server's time as a stock-card line is dated, "MM/dd/yyyy HH:mm:ss".
    static QString serverStamp();
    double cell(int row, int col) const;
    void placeAmount(int row);

    platform::FlexGrid& m_cells;
    SlipHeader& m_header;

private:
    bool checkItem(const QString& code, bool substitute);
    bool substitute(int row);
    // Posted under `slip`: the header shows it and the patient is forgotten.
    void posted(const QString& slip);
    std::optional<SavedSlip> m_saved;
    // The entry on screen, its subject the patient: cleared, as after its own save, when the
    // server confirms its save late.
    savefailure::KeptEntry m_kept{[this] { return hasPatient() ? patientKey() : QString(); },
                                  [this](const QString& slip) {
                                      posted(slip);
                                      clearHeader();
                                      if (clearAll)
                                          clearAll();
                                  },
                                  [this](bool held) {
                                      if (heldChanged)
                                          heldChanged(held);
                                  },
        [this] { return hasPatient() ? "the charges of " + savefailure::nameAndNumber(patientName(), patientKey()) : QString(); }};
};

} // namespace posting
