#pragma once
// The entry details every oxygen window shares: the oxygen item and its rate, the tank and its
// readings, the consumption, quantity and amount, the key filter and the spinners. The windows
// show these texts; tests drive them without a screen.
#include <QString>

namespace oxygen {

// The reading boxes, by their index in the windows.
enum Box { Initial = 0, Last = 1, Consumed = 2, Quantity = 3, Amount = 4, Tank = 5, BoxCount = 6 };
constexpr int kBoxLength = 12;

// The amount of a quantity at a rate: PSI oxygen of 100 and more is charged per hundred.
double amountOf(double quantity, double rate, bool psi);
// An amount as the windows show it: two decimals, no thousands separator.
QString amountText(double amount);
// The spinners: up from nothing or 0 gives 1; down never goes below 0.
QString spinUp(const QString& text);
QString spinDown(const QString& text);

class OxygenReadings {
public:
    QString code;        // the code box, behind one blank once accepted
    QString description; // behind one blank
    QString box[BoxCount];
    bool psi = false;       // "PSI Oxygen" ticked
    bool psiShown = false;  // the box is offered (client JEM_old)
    bool enabled = false;   // the reading boxes take input once a code is accepted

    // The code box's look-up (the oxygen picker first when the code is no number). Found: the
    // item's code, description and rate (the amount of one); false when none was found.
    bool lookUpCode(const QString& typed);

    // Where the focus goes after Enter in a box, and what the box computed on the way.
    static constexpr int kSave = -1;
    int enter(int index, bool saveEnabled);

    // The amount from the quantity by the rule, into the amount box.
    void computeAmount();
    // The amount box rewritten as its number, when it loses the focus.
    void tidyAmount();
    // The first typed box that is no number, refused with its message; false when all read.
    bool typedNumbersRefused() const;
    // Save and Print are offered only for an amount above zero.
    bool amountPayable() const;
    // A box's number: the window's own figure as it computed it, else what the clerk typed (0
    // when that is no number).
    double value(int index) const;

    // Empties the code, readings and PSI tick and closes the boxes; the description stays.
    void clear();

private:
    // What the window itself wrote into a box (the tank's reading, the consumption, quantity and
    // amount it computed). Such a figure is shown and read as computed, a negative one too; only
    // a text the clerk typed goes through the strict reading.
    struct Figure {
        QString text;
        double value = 0;
    };
    Figure m_figure[BoxCount];
    void show(int index, double value, const QString& text);
    bool isFigure(int index) const;
    // The readings, quantity and amount take plain numbers with two decimals at most, within the
    // money type's range: true, after the message naming the box, when the clerk's text is no
    // such number (an empty box passes; the amount rule speaks for it).
    bool typedNumberRefused(int index) const;
};

} // namespace oxygen
