#pragma once
// A return filed by a nursing station, apart from its window: the request's lines and header,
// the quantity corrections, the removal of a line and the cancelling of the request, and the
// save that posts the lines under a credit memo, marks the request posted and prints the memo.
// Tests drive it over the grid's cells without a window.
#include "shared/SaveFailure.h"
#include <QList>
#include <QString>
#include <functional>

namespace platform {
class FlexGrid;
}

namespace returns {

class StationReturn {
public:
    // The grid's columns, as the request lines are listed.
    enum Column {
        kSlip = 0,
        kItem = 1,
        kDescription = 2,
        kIssued = 3,
        kReturned = 4,
        kOnHand = 5,
        kAmount = 6,
        kStatus = 7
    };

    explicit StationReturn(platform::FlexGrid& cells);

    // Set by the opener: the patient (a numeric id is an admission), the station's memo number
    // of the request and the patient's name.
    QString IDNum;
    QString HospNum;
    QString CMSlip;
    QString PatientName;

    // The header as shown (component values behind one blank).
    struct Header {
        QString station, name, doctor, room, age, sex, nurse, patientType, memo, total;
    } header;
    QString remarks; // the station's reason, which the clerk may change

    bool inPatient() const;
    // Fills the header, the lines, the nurse and remarks and the total.
    void load();
    void LoadReturnRequestLines();
    void ShowReturnTotal();

    // The quantity typed for a line; true when it was taken (the caller moves on).
    bool commitQuantity(int row, const QString& text);
    // Takes the line off the grid (the only line is blanked); the request keeps it until a save.
    bool removeItem(int row);
    // Deletes the request's lines not yet posted; true when the clerk confirmed.
    bool cancelRequest();

    bool IsOpenForLateCharges() const;
    bool CanPostReturnRow(int row) const;

    // The save: true when the lines were posted and the request marked. Print: the save, then
    // the memo; true when the window may close.
    bool PostStationReturn();
    bool printSave();
    bool SavingForPrint = false;

    // The window's part: the quantity editor opened on a row, the remarks box focused.
    std::function<void(int row)> openEditorAt;
    std::function<void()> focusRemarks;
    // Closes the window after a save the server confirmed only later.
    std::function<void()> closeSaved;
    // The window's part while the request's save waits for the server's answer (held): its
    // controls closed, and opened again once the answer says nothing was saved. The load, the
    // quantity, the removal and the cancelling refuse a held request (told).
    std::function<void(bool held)> heldChanged;
    bool entryHeld() const { return m_kept.held(); }

private:
    double cell(int row, int col) const;
    int lines() const;
    // The key of the request line a grid row shows; 0 for none.
    qlonglong requestLine(int row) const;
    // Posted under `memo`: the header shows it.
    void posted(const QString& memo) { header.memo = " " + memo; }
    platform::FlexGrid& m_cells;
    QString m_nurse;
    // Row by row, the key of each request line on the grid (row 1 first).
    QList<qlonglong> m_requestLines;
    // The patient's request on screen: posted, and the window closed, when the server confirms
    // its save late.
    savefailure::KeptEntry m_kept{[this] { return IDNum.trimmed() + " " + CMSlip.trimmed(); },
                                  [this](const QString& memo) {
                                      posted(memo);
                                      if (closeSaved)
                                          closeSaved();
                                  },
                                  [this](bool held) {
                                      if (heldChanged)
                                          heldChanged(held);
                                  },
        [this] { return "the station's return of " + savefailure::nameAndNumber(PatientName, IDNum) + ", memo " + CMSlip.trimmed(); }};
};

} // namespace returns
