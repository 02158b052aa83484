#pragma once
#include "shared/SaveFailure.h"
// The save every posting window runs: every line checked before anything is written, then one
// transaction that takes the charge-slip number, posts each line to the stock card, stamps the
// verifier, writes the slip's print rows and moves the counter on. Any failure rolls it all back.
#include "app/Globals.h"
#include "shared/ChargeSlipNumbering.h"
#include <QList>
#include <QString>
#include <functional>

namespace db { class Connection; }

namespace postingsave {

// One line to be posted, as the window read it from its grid.
struct PostingLine {
    int row = 0;          // the grid's row, named by a refusal
    QString itemId;       // as entered (untrimmed)
    QString description;  // printed on the slip
    double quantity = 0;
    double amount = 0;    // the line's amount; the window's item check may set it
};

struct PostingPlan {
    // The patient id the lines are posted under and the print rows are keyed by.
    QString patientId;
    // The id the slip counter is kept for (switch 22); the patient id when empty.
    QString counterKey;
    // The workstation the slip report reads its rows for (its "@VARUSERID").
    QString printUser;
    // The approval given for this save (or this patient's override); empty: nothing stamped.
    QString verifier;
    QList<PostingLine> lines;
    // Loads the line's item at the window's location (and may price the line); false when it
    // is no longer found there.
    std::function<bool(PostingLine&)> findItem;
    // Runs first inside the save's transaction, before the number is taken (a visit registered
    // for the lines, say); it may set patientId.
    std::function<void(db::Connection&)> prepare;
    // Writes the line's stock-card row under the slip number (the window's AppendStockCard).
    std::function<void(const PostingLine&, const QString& slipNumber)> postLine;
    // The counter the number comes from; unset: the posting's charge-slip counter.
    std::function<mdlMain::NumberCounter(db::Connection&)> counter;
    // Whether the slip's report reads print rows (the oxygen slip reads its record instead).
    bool printRows = true;
    // Where the clerk sees the charge slip once it is saved.
    QString shownIn = savefailure::kPostedList;
    // Where the plan's number comes from when it is not a charge slip (a memo, say): taken on
    // the save's connection inside its transaction. Empty: the charge-slip counter.
    std::function<QString(db::Connection&)> takeNumber;
    // The rows a document other than a charge slip writes after its lines (its print rows,
    // stamps, request lines), in the same transaction. Empty: the charge slip's print rows.
    std::function<void(db::Connection&, const QString& number)> finishRows;
    // The window's own rows besides the stock card (a request's write-backs), written in the
    // same transaction after the lines; slipNumber is empty when no line was posted. Answers
    // whether it changed a row. A plan with write-backs and no line takes no number; it
    // commits only when they changed something, else it is refused as having nothing to save.
    std::function<bool(db::Connection&, const QString& slipNumber)> writeBacks;
    // The window's entry being saved: cleared should the server confirm the save only later.
    savefailure::KeptEntry* entry = nullptr;
};

// Thrown by a plan's hook (a write-back that changed no row, say) to refuse the save: all of
// it rolls back and the text is the refusal shown to the clerk.
struct Refusal {
    QString text;
};
// How a refusal names a line: "Line 2 (100106): ".
QString lineName(int row, const QString& itemId);

struct SaveResult {
    bool saved = false;
    QString slipNumber; // the number really used
    QString refusal;    // why nothing was posted (a line's check); empty on a save or a failure
};

// Runs the save on the connection. A refused line posts nothing and names the line; a failure
// while writing rolls back everything (number, rows, stamps, print rows, counter) and throws.
// The items are checked inside the save's transaction, so none is posted that went meanwhile.
SaveResult postUnderChargeSlip(PostingPlan& plan, db::Connection& c = mdlMain::conn());

// The save as a window runs it: a refused line or a failure is shown, and the entry stays on
// screen for another try. The number used is handed back when the lines were posted.
enum class Posted { Refused, Failed, Saved };
// `kept` ends a failure's message: what stays on screen for the clerk.
Posted postAndReport(PostingPlan& plan, QString* number = nullptr, const QString& kept = savefailure::kEntryKept);
// The outcome in a window's own terms: an enum with Refused, Failed and Posted.
template <class Saved>
Saved outcomeAs(Posted p)
{
    return p == Posted::Failed ? Saved::Failed : p == Posted::Refused ? Saved::Refused : Saved::Posted;
}

// The print rows of one slip as its report reads them: key (print user, patient id, slip).
void writePrintRows(db::Connection& c, const QString& printUser, const QString& patientId, const QString& slipNumber,
                    const QList<PostingLine>& lines);

} // namespace postingsave
