/*
 * Turns an oxygen code, a tank and its readings into a quantity and an amount to charge. A
 * successful lookUpCode comes first: it opens the boxes and leaves the item in the shared
 * mdlMain::OxygenComponent, from which computeAmount later takes the rate. Enter then leads from
 * the tank to the readings, and the last reading gives consumption, quantity and amount in one
 * step. Numbers computed here pass through show(), which keeps the number beside its text; value()
 * returns that number while the text is unchanged and parses the box otherwise.
 */
#include "oxygen/OxygenReadings.h"
#include "app/Globals.h"
#include "components/clsOxygen.h"
#include "components/clsOxygenList.h"
#include "oxygen/TankInfo.h"
#include "platform/Prompter.h"
#include "shared/EntryChecks.h"
#include "shared/Numbers.h"
#include "shared/mdlMain.h"
#include <algorithm>

namespace oxygen {
namespace {
const QString kMessage = QStringLiteral("MESSAGE");

// A box's number as the clerk typed it; a text that is no plain number counts for nothing here,
// and the box refuses it at Enter and at the save.
double valueOf(const QString& text)
{
    const numbers::TypedNumber n = numbers::readTyped(text, numbers::moneyField());
    return n.ok() ? n.value : 0;
}

const char* const kBoxNames[BoxCount] = {"initial reading", "last reading", "consumption", "quantity", "", ""};
// The quantity is a line's quantity (with two decimals); readings and amounts are money-sized.
numbers::TypedField fieldOf(int index) { return index == Quantity ? numbers::quantityField(2) : numbers::moneyField(); }
} // namespace

// Text and number are stored together, so a later change of the box by typing ends the match that
// isFigure tests for.
void OxygenReadings::show(int index, double value, const QString& text)
{
    box[index] = text;
    m_figure[index] = {text, value};
}

bool OxygenReadings::isFigure(int index) const
{
    return index >= 0 && index < BoxCount && !box[index].isEmpty() && box[index] == m_figure[index].text;
}

// A computed amount is read back in full, not as the two decimals its box shows.
double OxygenReadings::value(int index) const { return isFigure(index) ? m_figure[index].value : valueOf(box[index]); }

// The consumption and the tank number are passed over: the first is computed here and the second
// need not be a number.
bool OxygenReadings::typedNumberRefused(int index) const
{
    if (index < Initial || index > Amount || index == Consumed || isFigure(index))
        return false;
    const numbers::TypedNumber n = numbers::readTyped(box[index], fieldOf(index));
    if (n.ok() || n.fault == numbers::TypedFault::Empty)
        return false;
    if (index == Amount)
        platform::msgBox("Please provide the amount to be paid.", platform::BoxIcon::Critical, platform::BoxButtons::Ok,
                         kMessage);
    else
        platform::msgBox(QStringLiteral("Please enter the %1 as a number.").arg(QLatin1String(kBoxNames[index])),
                         platform::BoxIcon::Information, platform::BoxButtons::Ok, kMessage);
    return true;
}

bool OxygenReadings::typedNumbersRefused() const
{
    // Stops at the first refusal, so the clerk gets one message at a time, in box order.
    for (int i : {Initial, Last, Quantity, Amount})
        if (typedNumberRefused(i))
            return true;
    return false;
}

// With PSI, 250 at a rate of 40 gives 250 / 100 * 40 = 100; without it the same quantity gives
// 10000.
double amountOf(double quantity, double rate, bool psi)
{
    return psi && quantity >= 100 ? quantity / 100 * rate : quantity * rate;
}

QString amountText(double amount) { return numbers::format(amount, "########0.00"); }

// The spinners count from an empty box or a plain number; any other text they leave alone.
QString spinUp(const QString& text)
{
    const numbers::TypedNumber n = numbers::readTyped(text, numbers::moneyField());
    if (!n.ok() && n.fault != numbers::TypedFault::Empty)
        return text;
    return n.value == 0 ? QStringLiteral("1") : numbers::plain(n.value + 1);
}

QString spinDown(const QString& text)
{
    const numbers::TypedNumber n = numbers::readTyped(text, numbers::moneyField());
    return n.ok() && n.value > 0 ? numbers::plain(n.value - 1) : text;
}

bool OxygenReadings::lookUpCode(const QString& typed)
{
    QString text = typed;
    if (!numbers::isRegionalNumber(text.trimmed()))
        text = mdlMain::OxygenListComponent->ShowList(text.trimmed());
    // Search works on the shared component, so the item it finds is still there when computeAmount
    // asks for the rate.
    Haskerel::clsOxygen& item = *mdlMain::OxygenComponent;
    if (!item.Search(text.trimmed())) {
        code = text;
        mdlMain::InfoBox("Oxygen Code not found!");
        // Emptying the texts also drops the remembered figures, since isFigure does not accept an
        // empty box.
        for (QString& b : box)
            b.clear();
        enabled = false;
        return false;
    }
    code = " " + item.Code;
    description = " " + item.Description;
    show(Amount, item.RateA, amountText(item.RateA));
    enabled = true;
    return true;
}

int OxygenReadings::enter(int index, bool saveEnabled)
{
    if (typedNumberRefused(index))
        return index;
    switch (index) {
    case Quantity:
        computeAmount();
        return Amount;
    case Last: {
        // With 2000 initial and 1500 last, 500 is consumed; the same 500 becomes the quantity, and
        // the amount follows from it.
        const double consumed = value(Initial) - value(Last);
        show(Consumed, consumed, numbers::plain(consumed));
        show(Quantity, consumed, box[Consumed]);
        computeAmount();
        return Consumed;
    }
    case Amount:
        return saveEnabled ? kSave : Tank;
    case Tank: {
        if (box[Tank].isEmpty()) {
            platform::msgBox("Please Enter the Oxygen Tank's Number.", platform::BoxIcon::Critical, platform::BoxButtons::Ok,
                             kMessage);
            return Tank;
        }
        // The look-up is refused a tank number the save would refuse, in the same words.
        if (!mdlMain::TypedTextStorable("The tank number", box[Tank]))
            return Tank;
        // Without a recorded reading the clerk types the initial one; a reading above zero is
        // filled in and the last reading comes next; zero or less keeps the focus on the tank.
        const std::optional<double> last = LastTankReading(box[Tank], code);
        if (!last)
            return Initial;
        if (*last > 0) {
            show(Initial, *last, numbers::plain(*last));
            return Last;
        }
        platform::msgBox("The Last Reading in the entered tank number is already " + numbers::plain(*last) + ".",
                         platform::BoxIcon::Information, platform::BoxButtons::Ok, kMessage);
        return Tank;
    }
    // Initial goes on to Last, and Consumed to Quantity.
    default:
        return index + 1;
    }
}

// A PSI tick counts only while its box is offered.
void OxygenReadings::computeAmount()
{
    // The rate is read afresh from the item last found.
    const double amount = amountOf(value(Quantity), mdlMain::OxygenComponent->RateA, psi && psiShown);
    show(Amount, amount, amountText(amount));
}

void OxygenReadings::tidyAmount()
{
    // Only a number is tidied; anything else stays for the clerk to correct.
    if (isFigure(Amount))
        return;
    // A typed 150 becomes 150.00 and remains typed text, so value() parses the tidied form.
    if (numbers::readTyped(box[Amount], numbers::moneyField()).ok())
        box[Amount] = amountText(valueOf(box[Amount]));
}

bool OxygenReadings::amountPayable() const { return value(Amount) > 0; }

void OxygenReadings::clear()
{
    code.clear();
    psi = false;
    for (QString& b : box)
        b.clear();
    for (Figure& f : m_figure)
        f = {};
    enabled = false;
}

} // namespace oxygen
