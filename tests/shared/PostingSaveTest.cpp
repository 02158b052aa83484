// The save every posting window shares: what it refuses before anything is committed, and the
// item check that runs inside its transaction.
#include "shared/PostingSave.h"
#include "support/DeskFixture.h"
#include "support/TableRows.h"

using postingsave::PostingLine;
using postingsave::PostingPlan;
using postingsave::SaveResult;

namespace {

class SharedSave : public testsupport::DeskFixture {
protected:
    // A plan whose number is "S1" and whose lines go to the stock card as they are.
    PostingPlan plan(QList<PostingLine> lines)
    {
        PostingPlan p;
        p.patientId = "454B";
        p.printRows = false;
        p.lines = std::move(lines);
        p.takeNumber = [this](db::Connection&) {
            ++numbersTaken;
            return QStringLiteral("S1");
        };
        p.postLine = [this](const PostingLine& line, const QString& slip) {
            testsupport::insertRow(conn(), "tbInvStockCard", {{"RefNum", slip}, {"ItemID", line.itemId}, {"IdNum", "454B"}});
        };
        return p;
    }
    int cardRows() { return conn().scalar("SELECT COUNT(*) FROM tbInvStockCard WHERE IdNum = '454B'").toInt(); }
    int logRows() { return conn().scalar("SELECT COUNT(*) FROM tbInvUserLog").toInt(); }

    int numbersTaken = 0;
};

// Nothing posted and nothing changed is no save, in every window; a plan of write-backs alone
// commits only what they changed, under no number.
TEST_F(SharedSave, ASaveThatWritesNothingIsRefused)
{
    const struct Case {
        const char* name;
        bool withLine;
        std::optional<bool> writeBackChanges; // none: the plan has no write-backs
        bool saved;
        const char* slip; // the number used, and the one the write-backs were given
        int cardRows, logRows;
    } cases[] = {
        {"nothing at all", false, std::nullopt, false, "", 0, 0},
        {"write-backs that change nothing", false, false, false, "", 0, 0},
        {"write-backs that change a row", false, true, true, "", 0, 1},
        {"a line and write-backs that change nothing", true, false, true, "S1", 1, 0},
        {"a line and write-backs that change a row", true, true, true, "S1", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM tbInvStockCard WHERE IdNum = '454B'");
        exec("DELETE FROM tbInvUserLog");
        numbersTaken = 0;
        PostingPlan p = plan(c.withLine ? QList<PostingLine>{{1, "100101", "GAUZE", 2, 9}} : QList<PostingLine>{});
        QStringList given;
        if (c.writeBackChanges)
            p.writeBacks = [&, changes = *c.writeBackChanges](db::Connection& on, const QString& slip) {
                given << slip;
                if (changes)
                    on.execute("INSERT INTO tbInvUserLog (UserID, Activity) VALUES (?, ?)", {"0001", "cancelled"});
                return changes;
            };
        const SaveResult r = postingsave::postUnderChargeSlip(p);
        EXPECT_EQ(r.saved, c.saved);
        EXPECT_EQ(r.refusal, c.saved ? QString() : QStringLiteral("There is nothing to save."));
        EXPECT_EQ(r.slipNumber, c.slip);
        EXPECT_EQ(numbersTaken, c.withLine ? 1 : 0);
        if (c.writeBackChanges)
            EXPECT_EQ(given, QStringList{c.slip});
        EXPECT_EQ(cardRows(), c.cardRows);
        EXPECT_EQ(logRows(), c.logRows);
        EXPECT_EQ(conn().transactionDepth(), 0);
    }
}

// The item check runs in the save's transaction, before anything of it is written: an item
// that went between the check and the post cannot be posted, and a refusal writes nothing.
TEST_F(SharedSave, TheItemCheckRunsInsideTheTransaction)
{
    for (const bool secondFound : {true, false}) {
        SCOPED_TRACE(secondFound ? "both found" : "the second gone");
        exec("DELETE FROM tbInvStockCard WHERE IdNum = '454B'");
        numbersTaken = 0;
        PostingPlan p = plan({{1, "100101", "GAUZE", 2, 9}, {2, "100106", "SYRINGE", 1, 8}});
        QList<int> depths;
        p.findItem = [&](PostingLine& line) {
            depths << conn().transactionDepth();
            return secondFound || line.itemId != "100106";
        };
        bool prepared = false;
        p.prepare = [&](db::Connection&) { prepared = true; };
        const SaveResult r = postingsave::postUnderChargeSlip(p);
        EXPECT_EQ(depths, QList<int>({1, 1}));
        EXPECT_EQ(r.saved, secondFound);
        EXPECT_EQ(r.refusal, secondFound ? QString()
                                         : QStringLiteral("Line 2 (100106): the item is no longer found at this location. "
                                                          "Nothing was saved."));
        EXPECT_EQ(prepared, secondFound);
        EXPECT_EQ(numbersTaken, secondFound ? 1 : 0);
        EXPECT_EQ(cardRows(), secondFound ? 2 : 0);
        EXPECT_EQ(conn().transactionDepth(), 0);
    }
}

} // namespace
