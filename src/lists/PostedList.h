#pragma once
// A patient's posted lines, as the posted lists and the slip verification show them: the
// patient found, the short header, the lines from the drug component and the document of a
// line to print again. Tests drive it without a screen; the windows are its view.
#include "db/Recordset.h"
#include <QString>
#include <functional>

namespace platform { class FlexGrid; }

namespace lists {

// What sets the in-patient and the out-patient lists apart.
struct ListKind {
    bool inPatient;
    QString title;
    QString boxLabel;
    QString formatString;
    int firstColumnExtra; // added to the first column's width
    QString reprintTip;
    int headerFields;   // "Hospital No.", "Name", "Doctor", then "Station", "Room No."
    bool printButtons;  // "&Print List", "&Print Nurse" and "Search Previous Patient"
    bool slipBox;       // the slip verification: a slip number finds the patient
};
const ListKind& inPatientList();
const ListKind& outPatientList();
const ListKind& slipVerification();

// Numeric ids are admissions; any other id is an out-patient visit.
bool isAdmissionId(const QString& id);

// The document a listed line belongs to, by its transaction word.
enum class Document { None, ChargeSlip, CreditMemo, AdjustmentSlip };
Document documentOf(const QString& word);

class PostedList {
public:
    PostedList(platform::FlexGrid& grid, const ListKind& kind);

    const ListKind& kind() const { return *m_kind; }

    // The patient box and the header fields, as shown (values behind one blank).
    QString box;
    QString fields[5];
    // The kind of the patient shown (the slip verification decides it by the id).
    bool patientInPatient = true;

    // The empty list with its headers; ClearAll also empties the box and the header. A find that
    // lists no patient leaves the list and the header empty (a number not found stays in the box).
    void ClearGridList();
    void ClearAll();

    enum class Found { Nothing, NotFound, Listed };
    // The posted list's find: the admission picker first when the text is not a number
    // (in-patient), the visit search and then the previous-visit picker (out-patient).
    // searchPrevious is "Search Previous Patient": MOVREL's picker then lists every admission.
    Found find(const QString& boxText, bool searchPrevious = false);
    // The slip verification's find: the id's own kind, no picker.
    Found findTyped(const QString& boxText) { return show(boxText, isAdmissionId(boxText)); }
    // Loads the patient of that id of the given kind and lists its lines; no picker.
    Found show(const QString& id, bool inPatient);

    // The document of the current line: the box's patient, column 1's number, memo type.
    struct Reprint {
        Document document = Document::None;
        QString idNum;
        QString number;
    };
    Reprint reprintOfCurrentRow() const;
    void reprint();

    // The reprint routines; the document reprints of the window's kind unless replaced.
    std::function<void(const QString& idNum, const QString& refNum, bool inPatient)> chargeRecords;
    std::function<void(const QString& idNum, const QString& memoNum, int memoType, bool inPatient)> creditMemo;

    // The window's part: focus back to the patient box after a refused find.
    std::function<void()> focusPatientBox;

    // The slip verification: the owner of a slip (cash sales and null ids left out), listed
    // with the current row on the slip's first line, in place of the patient shown before.
    // False: "Slip # not found!" was shown, and no patient is.
    bool verifySlip(const QString& slipNumber);
    // The first row whose number is the slip (trimmed, exact); the last row when none is.
    int rowOfSlip(const QString& slipNumber) const;

private:
    // The header, the lines and the listed id emptied; the box kept.
    void forgetPatient();
    void fillHeader(bool inPatient);
    void listLines(const QString& id);

    platform::FlexGrid& m_grid;
    const ListKind* m_kind;
    // The patient whose lines are listed.
    QString m_listedId;
    db::Recordset m_rows;
};

} // namespace lists
