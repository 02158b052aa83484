#pragma once
// Checks that the posting and return windows run alike: the requesting doctor chosen and
// given, lines without a quantity or amount, numeric patient numbers and typed texts that can
// be stored.
#include <QString>
#include <functional>
#include <optional>

namespace platform {
class FlexGrid;
}

namespace mdlMain {

// A text that reads as a number as a whole (blanks around it allowed; empty is not).
bool IsNumericText(const QString& text);

// The requesting doctor from the doctor box's text, through the doctor picker when the code
// names no doctor. NotFound has said "Doctor's code is not found.".
struct DoctorChoice {
    enum Outcome { Cancelled, NotFound, Chosen } outcome = Cancelled;
    QString code;
    QString name;
};
DoctorChoice ChooseDoctor(const QString& boxText);

// Neither Save nor Print goes on without the requesting doctor: false after "pls add
// requesting doctor..".
bool RequestingDoctorGiven(const QString& doctorBox);

// A line with a code and a zero quantity or an empty or zero amount: true after the
// "WARNING" box, and nothing may be saved. An amount of zero passes on a row for which
// `chargedNothing` holds (units that were charged nothing); an empty one never does.
bool HasZeroEntries(const platform::FlexGrid& cells, int codeColumn, int quantityColumn, int amountColumn,
                    const std::function<bool(int row)>& chargedNothing = {});

// A quantity typed on a line, read strictly with the decimals the window keeps: more decimals
// get "Invalid quantity because of the decimal.", anything else that is no quantity within the
// grid's range (empty too, unless the window reads empty as 0) gets the window's own message.
// Nothing when refused.
std::optional<double> TypedQuantity(const QString& typed, int decimals, const QString& invalidMessage,
                                    bool emptyIsZero = false);

// A typed text every server stores and gives back as typed: no control character (a NUL never
// reaches the server whole, and none belongs in a name or a number), no byte-order mark (U+FEFF),
// noncharacter (U+FFFE) or surrogate without its pair; a box of several lines keeps its line
// breaks and tabs.
bool IsStorableText(const QString& text, bool severalLines = false);

// A text of nothing but blanks and characters shown as nothing (Unicode's default-ignorable
// ones: zero-width spaces, direction marks, U+FEFF, tags): a reason or a name of it is none.
bool IsBlankText(const QString& text);

// The text as the clerk sees it: its blanks and the characters shown as nothing left out.
QString VisibleText(const QString& text);

// The box a message names, as its subject: "The name holds", "The remarks hold".
struct BoxName {
    enum Number { Singular, Plural };
    BoxName(const char* words, Number number = Singular)
        : words(QString::fromUtf8(words))
        , number(number)
    {
    }
    QString words;
    Number number;
};

// Before anything is written, each typed text that reaches the save: false after "<what> holds
// a character that cannot be saved. ..." (what: "The name"; "The remarks hold ..."), and nothing
// may be saved.
bool TypedTextStorable(const BoxName& what, const QString& text, bool severalLines = false);

// Lines entered for one patient are never posted for another: with lines on screen the clerk
// is asked first; true when the window may go on to the new patient (the lines cleared).
bool LinesMayGo(const std::function<bool()>& hasLines, const std::function<void()>& clearLines);

} // namespace mdlMain
