#pragma once
// Cash credit advises, apart from their window: items of a paid official receipt come back
// under an advise number. The receipt looked up, its lines picked from the receipt, the
// quantities held to what is left to return, the save (the advise lines, and under desk switch
// 23 a cash return on the stock card per line) and the advise slip. Tests drive it over the
// grid's cells.
#include "posting/EntryGrid.h"
#include "shared/SaveFailure.h"
#include <QString>
#include <functional>

namespace platform {
class FlexGrid;
}

namespace returns {

class CreditAdvise {
public:
    enum Column {
        kOR = 0,
        kCode = 1,
        kDescription = 2,
        kIssued = 3,
        kQuantity = 4,
        kUnitPrice = 5,
        kStock = 6,
        kAmount = 7,
        kReturnedQty = 8
    };
    static posting::EntryTable table();

    explicit CreditAdvise(platform::FlexGrid& cells);

    // The header: the receipt (fixed once found), whom it was paid by, the total, and the
    // reason (client MOVREL).
    QString orNumber;
    bool orFixed = false;
    QString payee;
    QString total;
    QString remarks;

    // The last advise saved, and whether Print/Save is blocked for this entry.
    QString lastAdvise;
    bool printBlocked = false;

    // Looks the receipt up; the lines entered go. False after "Please Enter Valid OR Number.".
    bool lookupOR(const QString& text);
    // The receipt's line chosen in the picker, onto the row; false when none was chosen.
    bool pickItem(int row);
    // The quantity returned; true when taken.
    bool commitQuantity(int row, const QString& text);
    // Takes the row out of the grid; at least two lines stay.
    bool removeLine(int row);
    // Each of the four above refuses a held advise (told).

    // What the receipt still allows of the row's item: every line of the receipt that sold it,
    // less every advise of it, less what the other rows of this advise return of it.
    double available(int row) const;

    enum class Saved { Refused, Failed, Posted };
    Saved save();
    // Print/Save: the report file and reason checked, the save, then the advise slip.
    bool printSave();

    // True when the advise has lines for that receipt.
    static bool isSaveInStockcard(const QString& orNumber, const QString& adviseNo);
    // Prints the slip of an advise once, on the default printer.
    static void printAdviseSlip(const QString& orNumber, const QString& adviseNo);

    // The window's part.
    std::function<void()> clearAll;
    std::function<void()> focusGrid;
    std::function<void()> focusRemarks;
    std::function<void()> totalChanged;
    // The window's part while the advise waits for the server's answer on its save (held): its
    // controls closed, and opened again once the answer says nothing was saved.
    std::function<void(bool held)> heldChanged;
    bool entryHeld() const { return m_kept.held(); }

private:
    double cell(int row, int col) const;
    // The amounts of the rows of that row's receipt item, from the row down.
    void creditRows(int row);
    // MOVREL's reason is given, and holds nothing the remarks column cannot store.
    bool hasReason();
    platform::FlexGrid& m_cells;
    // The advise on screen, its subject the receipt: cleared, as after its own save, when the
    // server confirms its save late.
    savefailure::KeptEntry m_kept{[this] { return orFixed ? orNumber.trimmed() : QString(); },
                                  [this](const QString& advise) {
                                      lastAdvise = advise;
                                      if (clearAll)
                                          clearAll();
                                  },
                                  [this](bool held) {
                                      if (heldChanged)
                                          heldChanged(held);
                                  },
        [this] {
            return "the credit advise of official receipt " + orNumber.trimmed() +
                   (payee.trimmed().isEmpty() ? QString() : " of " + payee.simplified());
        }};
};

} // namespace returns
