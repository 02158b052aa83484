#include "shared/EntryChecks.h"
#include "app/Globals.h"
#include "components/Doctor.h"
#include "components/clsDoctorList.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "shared/Numbers.h"
#include "shared/mdlMain.h"

namespace mdlMain {

bool IsNumericText(const QString& text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

DoctorChoice ChooseDoctor(const QString& boxText)
{
    Castrel::Doctor& doctor = *DoctorComponent;
    const QString code = doctor.Search(boxText) ? boxText : DoctorListComponent->ShowList(boxText);
    if (code.trimmed().isEmpty())
        return {};
    if (!doctor.Search(code)) {
        platform::msgBox("Doctor's code is not found.", platform::BoxIcon::Exclamation);
        return { DoctorChoice::NotFound, {}, {} };
    }
    return { DoctorChoice::Chosen, doctor.DoctorCode, doctor.DoctorName };
}

bool RequestingDoctorGiven(const QString& doctorBox)
{
    if (!doctorBox.trimmed().isEmpty())
        return true;
    platform::msgBox(
        "pls add requesting doctor..", platform::BoxIcon::Information, platform::BoxButtons::Ok, "Message");
    return false;
}

bool HasZeroEntries(const platform::FlexGrid& cells, int codeColumn, int quantityColumn, int amountColumn)
{
    for (int r = 1; r < cells.Rows(); ++r) {
        if (cells.TextMatrix(r, codeColumn).isEmpty())
            continue;
        const QString amount = cells.TextMatrix(r, amountColumn);
        if (numbers::numberAtStart(cells.TextMatrix(r, quantityColumn)) == 0 || amount.isEmpty()
            || numbers::numberAtStart(amount) == 0) {
            platform::msgBox("Please check the quantity or amount of the entered items. Some entries have zero value!",
                platform::BoxIcon::Critical, platform::BoxButtons::Ok, "WARNING");
            return true;
        }
    }
    return false;
}

std::optional<double> TypedQuantity(const QString& typed, int decimals, const QString& invalidMessage, bool emptyIsZero)
{
    const numbers::TypedNumber n = numbers::readTyped(typed, numbers::quantityField(decimals));
    switch (n.fault) {
    case numbers::TypedFault::None: return n.value;
    case numbers::TypedFault::Empty:
        if (emptyIsZero)
            return 0.0;
        break;
    case numbers::TypedFault::Decimals: InfoBox("Invalid quantity because of the decimal."); return std::nullopt;
    default: break;
    }
    InfoBox(invalidMessage);
    return std::nullopt;
}

bool IsStorableText(const QString& text, bool severalLines)
{
    for (const QChar ch : text) {
        if (ch.category() != QChar::Other_Control)
            continue;
        if (severalLines && (ch == u'\n' || ch == u'\r' || ch == u'\t'))
            continue;
        return false;
    }
    return true;
}

bool TypedTextStorable(const QString& what, const QString& text, bool severalLines)
{
    if (IsStorableText(text, severalLines))
        return true;
    platform::msgBox(what + " holds a character that cannot be saved. Nothing was saved; please type it again.",
                     platform::BoxIcon::Exclamation);
    return false;
}

bool LinesMayGo(const std::function<bool()>& hasLines, const std::function<void()>& clearLines)
{
    if (!hasLines || !hasLines())
        return true;
    if (platform::msgBox("The lines entered will be cleared for the new patient. Continue?", platform::BoxIcon::Question,
                         platform::BoxButtons::YesNo)
        != platform::BoxAnswer::Yes)
        return false;
    if (clearLines)
        clearLines();
    return true;
}

} // namespace mdlMain
