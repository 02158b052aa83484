#pragma once
// One patient's oxygen records, as the oxygen profile shows them: the patient found, the
// header, the records from the oxygen component, the cancel by a reversing record and the
// slips printed again. Tests drive it without a screen; frmListPostedOxygen is its view.
#include "db/Recordset.h"
#include <QString>
#include <functional>

namespace platform { class FlexGrid; }

namespace oxygen {

// Whether the find box's text goes to the patient picker first: when the text less its last
// character does not read as a number (a surname, a single character); a number, or a number
// with a one-letter suffix, is taken as the id.
bool findOpensPicker(const QString& boxText);

// The report that prints a listed record again by its status: 7 the charge slip of a
// "Posted" record, 17 the cancel slip of an "Adjusted" one, 0 nothing.
short reprintReport(const QString& status);

class OxygenProfile {
public:
    OxygenProfile(platform::FlexGrid& grid, bool inPatient);

    bool inPatient() const { return m_inPatient; }

    // The find box and the header fields, as shown (values behind one blank).
    QString box;
    QString fields[5];

    void ClearGridList();
    void ClearAll();

    enum class Found { Nothing, NotFound, Listed };
    Found find(const QString& boxText);

    bool hasRecords() const { return m_records > 0; }
    // Only a charge still "Posted" can be cancelled (a reversal or a cancelled charge cannot).
    bool CanCancelRow() const;

    // Asks, then writes the reversing record of the current row and shows its cancel slip;
    // the list is read again afterwards. False when nothing was written.
    bool cancel();
    // Shows the slip of the current row by its status (nothing for a cancelled charge).
    void reprint();
    // The consumption report of the patient shown.
    void printAll();

    // The window's part: focus back to the find box after a patient is not found.
    std::function<void()> focusFindBox;

private:
    // The header and the records emptied; the box kept.
    void forgetPatient();
    void fillHeader();
    void listRecords();
    void showReport(short report, const QString& slip);

    platform::FlexGrid& m_grid;
    bool m_inPatient;
    int m_records = 0;
};

} // namespace oxygen
