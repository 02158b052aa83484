#pragma once
// The in-patient manual posting's own logic, apart from its window: the patient found and
// accepted through the gates, the header it fills, the item and quantity commits of a line
// and the prices the rules give it. It works on the entry grid's cells; tests drive it
// without showing the window.
#include <QColor>
#include <QString>
#include <functional>
#include <optional>

namespace platform { class FlexGrid; }

namespace posting {

// The header's texts exactly as the window shows them (values behind one leading blank).
struct PostingHeader {
    QString admission; // the patient box
    QString hospitalNumber;
    QString station;
    QString name;
    QString doctorCode; // no leading blank
    QString doctorName;
    QString room;
    QString chargeSlip; // the forecast of the next slip number
    QString execPackage; // shown when not empty
    QString roomClass;
    QString markUp;
    bool roomClassShown = false;
    bool vip = false;
    bool korvata = false;
};

// The patient that passed the gates: what lines are priced and posted for.
struct AcceptedPatient {
    QString admission;
    QString hospitalNumber;
    QString stationId;
    QString roomNumber;
    double markUp = 0;
    bool cashBasisOnly = false;
    // The supervisor who let a billed account be charged; empty when no override was needed.
    QString overrideApprover;
};

class InPatientEntry {
public:
    explicit InPatientEntry(platform::FlexGrid& cells);

    // At the window's start: whether the item master has the Unrestricted column.
    void start();
    bool HasUnrestrictedColumn = false;

    PostingHeader header;
    const std::optional<AcceptedPatient>& patient() const { return m_patient; }
    bool CashBasisOnly() const { return m_patient && m_patient->cashBasisOnly; }

    enum class Find {
        Nothing,  // no admission given (picker cancelled): the window stays as it was
        Kept,     // the clerk kept the lines of the patient on screen
        NotFound, // no such admission: refused
        Refused,  // a gate refused
        Accepted,
    };
    // Finds the admission in the patient box (the admission picker first when the text is no
    // number) and runs the gates. Only an accepted patient can be charged; any other outcome
    // but Nothing and Kept forgets the patient.
    Find find(const QString& boxText);

    enum class DoctorChoice { Cancelled, NotFound, Chosen };
    // The requesting doctor from the doctor box's text, through the doctor picker when the
    // code names no doctor.
    DoctorChoice chooseDoctor(const QString& boxText);

    // The commits of a line's cells; true accepts `text` into the cell.
    bool commitCode(int row, QString& text);
    bool commitQuantity(int row, const QString& text);

    // Places the item component's current item on the row with its unit price; false when an
    // item without stock is refused.
    bool DisplayItem(int row, const QString& code);
    // Puts the current item on the row in place of the row's own (a substitute).
    void DisplayReplacementItem(int row, const QString& code);
    // Whether the current item may be charged to the accepted patient.
    bool ProceedCharge();
    // The line amount rule: quantity × unit price, with the station's surcharge.
    QString lineAmount(double quantity, double unitPrice) const;

    // The window's part: the lines emptied (a new patient), the total rewritten, the patient
    // box focused.
    std::function<bool()> hasLines;
    std::function<void()> clearLines;
    std::function<void()> totalChanged;
    std::function<void()> focusPatientBox;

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
    // and the grid closed until the next find.
    std::function<void()> focusDoctorBox;
    std::function<void()> clearAll;

    // The VIP banner's next background colour.
    static QColor nextVipColour(const QColor& current);

private:
    void clearHeader();
    bool doctorGiven(const QString& doctorBox);
    bool searchItem(const QString& code);
    bool checkItem(const QString& code, bool substitute);
    QString unitPrice(const QString& code, bool replacement);
    void placeAmount(int row);
    bool substitute(int row);

    platform::FlexGrid& m_cells;
    std::optional<AcceptedPatient> m_patient;
    // What the last save posted, as its slip prints it.
    struct SavedSlip {
        QString admission, hospitalNumber, name, room, slipNumber;
    };
    std::optional<SavedSlip> m_saved;
};

} // namespace posting
