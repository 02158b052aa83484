/*
 * Judges what the clerk entered and answers with a yes or no, a value or an outcome, on which the
 * calling window goes on or stops. Number checks use the numbers helpers: a lenient reading for
 * cells already in the grid, a strict one for a quantity being typed. The text checks share one
 * walk over code points, which keeps a surrogate pair together instead of judging its halves
 * apart. TypedTextStorable only adds the message to the verdict of IsStorableText.
 */
#include "shared/EntryChecks.h"
#include "app/Globals.h"
#include "components/Doctor.h"
#include "components/clsDoctorList.h"
#include "platform/FlexGrid.h"
#include "platform/Prompter.h"
#include "platform/ShownAsNothing.h"
#include "shared/Numbers.h"
#include "shared/mdlMain.h"

namespace mdlMain {

bool IsNumericText(const QString& text)
{
    bool ok = false;
    // QString reads by the C locale whatever the desk's regional settings are: "12.5" and "1e3"
    // pass, "1,234" does not.
    text.trimmed().toDouble(&ok);
    return ok;
}

DoctorChoice ChooseDoctor(const QString& boxText)
{
    Castrel::Doctor& doctor = *DoctorComponent;
    // A text that already names a doctor is taken as the code, and the picker opens only when the
    // search fails.
    const QString code = doctor.Search(boxText) ? boxText : DoctorListComponent->ShowList(boxText);
    if (code.trimmed().isEmpty())
        return {};
    // The picker returns just a code, so this search is what loads the doctor whose code and name
    // are returned below.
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

bool HasZeroEntries(const platform::FlexGrid& cells, int codeColumn, int quantityColumn, int amountColumn,
                    const std::function<bool(int row)>& chargedNothing)
{
    // Row 0 is not checked; rows without a code are skipped, so unused lines do not block a save.
    for (int r = 1; r < cells.Rows(); ++r) {
        if (cells.TextMatrix(r, codeColumn).isEmpty())
            continue;
        const QString amount = cells.TextMatrix(r, amountColumn);
        // Text that does not start with a number counts as zero, so a quantity of "abc" is refused
        // like "0". The empty amount is tested before chargedNothing is asked, which is why the
        // callback can excuse "0.00" but not a blank cell.
        if (numbers::numberAtStart(cells.TextMatrix(r, quantityColumn)) == 0 || amount.isEmpty()
            || (numbers::numberAtStart(amount) == 0 && !(chargedNothing && chargedNothing(r)))) {
            platform::msgBox("Please check the quantity or amount of the entered items. Some entries have zero value!",
                platform::BoxIcon::Critical, platform::BoxButtons::Ok, "WARNING");
            return true;
        }
    }
    return false;
}

std::optional<double> TypedQuantity(const QString& typed, int decimals, const QString& invalidMessage, bool emptyIsZero)
{
    // Trailing zeros do not count as decimals: with two allowed, "1.250" is accepted as 1.25 and
    // "1.255" is refused.
    const numbers::TypedNumber n = numbers::readTyped(typed, numbers::quantityField(decimals));
    switch (n.fault) {
    case numbers::TypedFault::None: return n.value;
    case numbers::TypedFault::Empty:
        if (emptyIsZero)
            return 0.0;
        // An empty text that may not stand for 0 leaves the switch and gets the window's own
        // message.
        break;
    case numbers::TypedFault::Decimals: InfoBox("Invalid quantity because of the decimal."); return std::nullopt;
    default: break;
    }
    InfoBox(invalidMessage);
    return std::nullopt;
}

namespace {
// The code points of a text, each read as it is; a surrogate without its pair comes as itself.
template <typename Each>
bool allCodePoints(QStringView text, Each each)
{
    // The walk ends at the first code point that `each` refuses; an empty text has none and gives
    // true.
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // The low half read on its own: a call's arguments have no fixed order.
            const char16_t low = text[++i].unicode();
            c = QChar::surrogateToUcs4(char16_t(c), low);
        }
        if (!each(c))
            return false;
    }
    return true;
}

// What a screen shows as nothing: blanks and the default-ignorable characters.
bool showsNothing(char32_t c)
{
    return QChar::isSpace(c) || platform::isDefaultIgnorable(c);
}
}

bool IsStorableText(const QString& text, bool severalLines)
{
    return allCodePoints(text, [&](char32_t c) {
        // Line breaks and tabs are control characters themselves, so they must be let through
        // before the category test below.
        if (severalLines && (c == u'\n' || c == u'\r' || c == u'\t'))
            return true;
        // A byte-order mark is taken for the encoding's rather than the text's by whatever reads
        // the text next (a driver, a file written from it); a noncharacter or a surrogate without
        // its pair is no text at all.
        return QChar::category(c) != QChar::Other_Control && c != 0xFEFF && !QChar::isNonCharacter(c)
               && !QChar::isSurrogate(c);
    });
}

bool IsBlankText(const QString& text) { return allCodePoints(text, showsNothing); }

QString VisibleText(const QString& text)
{
    QString shown;
    allCodePoints(text, [&](char32_t c) {
        if (!showsNothing(c))
            shown += QStringView(QChar::fromUcs4(c));
        // Returning true in both cases keeps the walk going to the end of the text.
        return true;
    });
    return shown;
}

bool TypedTextStorable(const BoxName& what, const QString& text, bool severalLines)
{
    if (IsStorableText(text, severalLines))
        return true;
    platform::msgBox(what.words + (what.number == BoxName::Plural ? " hold" : " holds")
                         + " a character that cannot be saved. Nothing was saved; please type it again.",
                     platform::BoxIcon::Exclamation);
    return false;
}

bool LinesMayGo(const std::function<bool()>& hasLines, const std::function<void()>& clearLines)
{
    // With no callback or no lines there is nothing to lose, so the clerk is not asked.
    if (!hasLines || !hasLines())
        return true;
    if (platform::msgBox("The lines entered will be cleared for the new patient. Continue?", platform::BoxIcon::Question,
                         platform::BoxButtons::YesNo)
        != platform::BoxAnswer::Yes)
        return false;
    // The lines are cleared only after a Yes; any other answer has returned above with them
    // untouched.
    if (clearLines)
        clearLines();
    return true;
}

} // namespace mdlMain
