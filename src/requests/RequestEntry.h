#pragma once
// The nursing request forms' own logic, apart from their window: a patient's pending request
// lines listed and priced, the item and quantity commits of a line, the line actions, and the
// save and print of the processed lines. One class serves the in-patient and the out-patient
// form; their differences are the data of RequestFormKind. Tests drive it without a window.
#include "shared/SaveFailure.h"
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class clsInvMaster;
namespace platform { class FlexGrid; }

namespace requests {

// The columns of the request grid.
enum RequestColumn {
    kLineNumber = 0,
    kCode = 1,
    kDescription = 2,
    kSupplier = 3,
    kDosage = 4, // the line's mark once cancelled or delayed
    kRequested = 5,
    kIssued = 6,
    kStock = 7,
    kAmount = 8,
    kRemarks = 9,
    kUnitPrice = 10,
    kRequestNumber = 11,
    kDiscount = 12, // the senior-citizen discount's picture
    kNurse = 13,
    kRequestDate = 14,
    kMark = 15,      // "*" while the discount is applied
    kOldAmount = 16, // the request's own amount; the undiscounted amount while discounted
    kColumnCount = 17
};

// The S.C. Discount pictures: not discounted, discounted, closed line.
enum class DiscountPicture { Open = 1, Discounted = 2, Closed = 3 };

// What the out-patient form does differently from the in-patient one.
struct RequestFormKind {
    bool outPatient = false;
    const char* name;            // the window's name in error reports
    QString caption;
    QString pendingKind;         // ListPendingRequests' kind
    QString loadAmountFormat;    // the amount written at load
    QString duplicateText;       // an item already on another line
    QString inactiveText;        // an inactive item typed on a line
    short lastRequest;           // the main window's pending list to reopen
};
const RequestFormKind& inPatientForm();
const RequestFormKind& outPatientForm();

// The header's texts exactly as the form shows them (values behind one leading blank).
struct RequestHeader {
    QString admission;
    QString hospitalNumber;
    QString chargeSlip; // the forecast, then the number the save used
    QString total;
    QString name;
    QString doctorCode;
    QString doctorName;
    QString station;
    QString room;
    QString account; // out-patient: the visit's company account
    QString roomClass;
    QString markUp;
    bool roomClassShown = false;
    bool vip = false;
    bool senior = false;
    QString discount; // the senior-citizen discount percentage
};

// The patient as the form found it when it opened: what every line is priced and posted for.
struct RequestPatient {
    QString id; // admission or visit number
    QString hospitalNumber;
    QString roomNumber;
    QString stationId;
    QString accountNumber;
    double markUp = 0;
};

class RequestEntry {
public:
    RequestEntry(const RequestFormKind& kind, platform::FlexGrid& cells);
    ~RequestEntry();

    const RequestFormKind& kind() const { return m_kind; }

    // Set by the main window before the form is shown.
    QString PatientID;
    QString RequestedStationID;
    QString StationName;

    RequestHeader header;
    const std::optional<RequestPatient>& patient() const { return m_patient; }
    // The requesting nurse printed on the in-patient slip: the last listed line's.
    const QString& requestingUser() const { return m_requestingUser; }

    // Each change the clerk makes (the load, the doctor, a line's commits, its cancel, delay and
    // discount) is refused, with the reason, while the requests wait for the server's answer on
    // their save: what is on screen is what the server answers for. False when refused.

    // The form's load: the header, the slip forecast and the pending lines, priced. The grid
    // keeps one empty line when nothing is listed.
    bool load();
    // Whether the Supplier column is shown (as wide as the description).
    static bool supplierShown();

    // The unit price of the drug component's current item for this patient.
    double RequestLinePrice(const QString& itemCode);

    // The requesting doctor from the doctor box's text, through the doctor picker when the
    // code names no doctor; true when one was chosen (header updated).
    bool chooseDoctor(const QString& boxText);

    // The commits of a line's cells; true accepts `text` into the cell.
    bool commitCode(int row, QString& text);
    bool commitQuantity(int row, const QString& text);

    // Cancel or delay the row after the clerk's Yes; false when not confirmed.
    bool cancelLine(int row);
    bool delayLine(int row);
    // The senior-citizen discount confirmed from the header's box: a whole percentage from 0 to
    // 100 (empty: none). Anything else gets a message and the discount stays as it was.
    bool confirmDiscount(const QString& text);
    // The senior-citizen discount toggle of a double-click on the row's S.C. Discount cell.
    bool toggleDiscount(int row);
    // After a price change wrote the row's undiscounted amount: the discount applied again.
    void reapplyDiscount(int row);

    QString TotalCharges() const;
    bool BlankRow(int row) const;
    bool CanSaveRow(int row) const;
    bool CanSave() const;
    // The Total Charges label: after an edit with two decimals, else as a plain number.
    void refreshTotal(bool afterEdit);

    enum class Saved { Refused, Failed, Skipped, Posted };
    Saved save(const QString& doctorBox);
    // Print / Save: the save, then the slip of what was saved. True when the form may close.
    bool printSave(const QString& doctorBox);

    // The out-patient close question; true when the form may close.
    bool mayClose();

    bool SaveDone = false;
    bool PrintAfterSave = false;
    bool LinesProcessed = false;
    bool SlipPrinted = false;
    bool ClosedByUser = false;
    bool CancelledEntry = false;

    // The window's part.
    std::function<void()> totalChanged;
    std::function<void()> focusDoctorBox;
    std::function<void(int row)> focusCodeOfRow;
    std::function<void()> disableSave;
    // The main window's pending-request alert seen.
    std::function<void()> acknowledgeAlert;
    // Closes the window after a save the server confirmed only later.
    std::function<void()> closeSaved;
    // The window's part while the requests wait for the server's answer on their save (held):
    // its controls closed, and opened again once the answer says nothing was saved.
    std::function<void(bool held)> heldChanged;
    bool entryHeld() const { return m_kept.held(); }

    static void setDiscountPicture(platform::FlexGrid& cells, int row, DiscountPicture picture);
    static DiscountPicture discountPicture(const platform::FlexGrid& cells, int row);

private:
    void loadInPatient();
    void loadOutPatient();
    QString slipForecast(const QString& id) const;
    void listLines();
    bool searchAtLoad(const QString& code);
    bool searchAtEntry(const QString& code);
    bool searchAtSave(const QString& code, bool withStation);
    bool checkItem(const QString& code, bool substitute);
    void placeItem(int row, bool substitute, const QString& code);
    QString entryPrice(const QString& code, bool substitute);
    void setAmount(int row, double undiscounted, const QString& format);
    bool closeLine(int row, const QString& mark, const QString& question);
    bool substitute(int row);
    int InactiveDrugs();
    void RecomputeItemStock();
    bool checksBeforeSave(const QString& doctorBox, QString* verifier);
    Saved postLines(const QString& doctorBox, const QString& verifier);
    // Posted under `slip` (empty when only cancellations were saved): the lines are processed.
    void posted(const QString& slip);
    double cell(int row, int col) const;
    double discountRate() const;

    const RequestFormKind& m_kind;
    platform::FlexGrid& m_cells;
    std::optional<RequestPatient> m_patient;
    QString m_requestingUser;
    std::unique_ptr<clsInvMaster> m_master;
    // The patient's requests on screen: processed, and the window closed, when the server
    // confirms their save late.
    savefailure::KeptEntry m_kept{[this] { return m_patient ? m_patient->id : QString(); },
                                  [this](const QString& slip) {
                                      posted(slip);
                                      if (closeSaved)
                                          closeSaved();
                                  },
                                  [this](bool held) {
                                      if (heldChanged)
                                          heldChanged(held);
                                  },
        [this] { return m_patient ? "the request of " + savefailure::nameAndNumber(header.name, m_patient->id) : QString(); }};
};

} // namespace requests
