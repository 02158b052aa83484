/*
 * Exercises what CashInfo() does against the billing tables: loading the hospital details,
 * revoking an assessment and marking a receipt as processed. A test seeds rows through the
 * fixture, queues the operator's answers in prompts where dialogs are expected, makes the call,
 * then checks both the dialogs shown and the rows left behind. Answers must be queued before the
 * call, in the order the dialogs will consume them. Hospital details are kept between calls of
 * CashInfo(), so a getter sees what an earlier GetHospitalInfo loaded.
 */
#include "shared/clsCashInfo.h"
#include "support/DeskFixture.h"

using platform::BoxAnswer;

namespace {

class CashInfoTest : public testsupport::DeskFixture {
protected:
    // Adds unrevoked lines under one reference number, with item numbers counting up from 100101;
    // two lines get 100101 and 100102, which gives ORDER BY ItemID a fixed order.
    void addAssessment(const QString& refNum, int lines)
    {
        for (int i = 0; i < lines; ++i)
            exec("INSERT INTO BILLING.tbCashAssessment (RefNum, ItemID) VALUES (?, ?)", {refNum, QString::number(100101 + i)});
    }
    // Folds each line's status, remarks, revoker and revocation date into one string, so an
    // untouched line reads "|||". COALESCE is needed because joining a NULL with || would make the
    // whole string NULL. The query has no ORDER BY, so compare the result only where the expected
    // lines are identical.
    QStringList revokedLines(const QString& refNum)
    {
        QStringList out;
        db::Recordset rs = conn().query("SELECT COALESCE(RecordStatus, '') || '|' || COALESCE(remarks, '') || '|' || "
                                        "COALESCE(RevokedBy, '') || '|' || COALESCE(DateRevoked, '') AS line "
                                        "FROM BILLING.tbCashAssessment WHERE RefNum = ?",
                                        {refNum});
        for (; !rs.eof(); rs.moveNext())
            out << rs.text("line");
        return out;
    }
};

TEST_F(CashInfoTest, GetHospitalInfo)
{
    // With no row in the table the load reports failure and the getters give empty text.
    EXPECT_FALSE(CashInfo().GetHospitalInfo());
    EXPECT_EQ(CashInfo().HospitalName(), "");
    EXPECT_EQ(CashInfo().ServerDate(), "");

    // A row whose columns are all NULL still counts as found: the load succeeds and each NULL
    // reads as empty text.
    exec("INSERT INTO PATIENT_DATA.tbHospitalInfo (Company, Address1, ClientName) VALUES (NULL, NULL, NULL)");
    ASSERT_TRUE(CashInfo().GetHospitalInfo());
    EXPECT_EQ(CashInfo().HospitalName(), "");
    EXPECT_EQ(CashInfo().HospitalAddress(), "");
    EXPECT_EQ(CashInfo().ClientName(), "");

    exec("UPDATE PATIENT_DATA.tbHospitalInfo SET Company = 'Riverside General', Address1 = '14 Harbour Rd', ClientName = 'DEMO'");
    ASSERT_TRUE(CashInfo().GetHospitalInfo());
    EXPECT_EQ(CashInfo().HospitalName(), "Riverside General");
    EXPECT_EQ(CashInfo().HospitalAddress(), "14 Harbour Rd");
    EXPECT_EQ(CashInfo().ClientName(), "DEMO");
    EXPECT_EQ(CashInfo().serverDateTime(), clock);

    // Read once: later in the day it still holds the start-up moment.
    const QString atStart = CashInfo().ServerDate();
    db::setServerClock(clock.addSecs(10 * 3600));
    EXPECT_EQ(CashInfo().ServerDate(), atStart);
}

TEST_F(CashInfoTest, RevokeAsksUntilAReasonAndRevokesInOneGo)
{
    addAssessment("A0007", 2);
    addAssessment("A0008", 1);
    // The empty and the blank answer each bring the question back, the third is accepted, and Ok
    // closes the closing message: three inputs and one box make the four dialogs counted below.
    prompts->answerInput("").answerInput("   ").answerInput(" O'Hara changed his mind ").answer(BoxAnswer::Ok);
    CashInfo().Revoke_Assessment("A0007");

    ASSERT_EQ(prompts->shown.size(), 4);
    EXPECT_EQ(prompts->shown[0].text, "Enter reason for revoking.");
    EXPECT_EQ(prompts->shown[0].title, "RevokeCash");
    EXPECT_EQ(prompts->last().text, "Request has been revoked.");
    EXPECT_EQ(prompts->last().title, "Message");
    EXPECT_EQ(prompts->last().icon, platform::BoxIcon::Information);
    // Both lines carry the same reason, user and time. The reason keeps its outer blanks, so
    // blanks are ignored only when deciding whether anything was typed, and the apostrophe arrives
    // intact.
    EXPECT_EQ(revokedLines("A0007"), QStringList(2, "R| O'Hara changed his mind |0001|2026-12-13 09:30:00"));
    // The other assessment shows that the update is limited to the reference number given.
    EXPECT_EQ(revokedLines("A0008"), QStringList("|||"));
}

// A reason holding a control character is refused in the window's words and asked for again;
// nothing is revoked until a reason that can be stored is given.
TEST_F(CashInfoTest, ARevokeReasonWithAControlCharacterIsRefusedAndNothingIsWritten)
{
    const QString refused = "The reason holds a character that cannot be saved. Nothing was saved; please type it again.";
    const struct {
        const char* what;
        QString reason;
    } cases[] = {
        {"a tab", "changed\tmind"},
        {"CR LF", "changed\r\nmind"},
        {"U+0001", QString("changed") + QChar(1) + "mind"},
        {"a leading U+FEFF", QString(QChar(0xFEFF)) + "changed mind"},
        {"U+FEFF inside", QString("changed") + QChar(0xFEFF) + "mind"},
        {"a leading U+FFFE", QString(QChar(0xFFFE)) + "changed mind"},
        {"U+FFFF", QString("changed mind") + QChar(0xFFFF)},
        {"a surrogate without its pair", QString("changed") + QChar(0xD800) + "mind"},
        {"U+1FFFE", QString::fromUcs4(U"changed \U0001FFFE mind")},
        {"U+10FFFE", QString::fromUcs4(U"\U0010FFFEchanged mind")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case ends with its line revoked, so the table is emptied to give the next one a
        // fresh line.
        exec("DELETE FROM BILLING.tbCashAssessment");
        addAssessment("A0007", 1);
        // The list of dialogs keeps growing across calls; clearing it lets the indexes and counts
        // below start from zero.
        prompts->shown.clear();
        // The last answer, nullopt, cancels the repeated question; without it the asking would not
        // end. Expected order: input, refusal box, input.
        prompts->answerInput(c.reason).answer(BoxAnswer::Ok).answerInput(std::nullopt);
        CashInfo().Revoke_Assessment("A0007");
        ASSERT_EQ(prompts->shown.size(), 3);
        EXPECT_EQ(prompts->shown[1].text, refused);
        EXPECT_EQ(prompts->shown[1].icon, platform::BoxIcon::Exclamation);
        EXPECT_TRUE(prompts->shown[2].isInput);
        EXPECT_EQ(revokedLines("A0007"), QStringList("|||"));

        // Typed again without it: revoked.
        prompts->shown.clear();
        prompts->answerInput(c.reason).answer(BoxAnswer::Ok).answerInput("changed mind").answer(BoxAnswer::Ok);
        CashInfo().Revoke_Assessment("A0007");
        EXPECT_EQ(prompts->last().text, "Request has been revoked.");
        EXPECT_EQ(revokedLines("A0007"), QStringList("R|changed mind|0001|2026-12-13 09:30:00"));
    }
}

// A reason of nothing but blanks and characters shown as nothing is no reason: asked for again,
// nothing revoked. A reason given is read back as typed by every road, on each line.
TEST_F(CashInfoTest, AnInvisibleReasonIsNoneAndAGivenOneReadsBackAsTyped)
{
    // Unlike the refused characters in the previous test, these lead straight back to the question
    // with no box between. U+FEFF shows the difference: alone it counts as no reason, but beside
    // visible text it is refused.
    const struct {
        const char* what;
        QString reason;
    } invisible[] = {
        {"U+FEFF alone", QString(QChar(0xFEFF))},
        {"blanks and zero-width characters", QString(" ") + QChar(0x200B) + QChar(0x00A0) + QChar(0x2060) + QChar(0xFEFF) + " "},
        {"a joiner and a direction mark", QString(QChar(0x200D)) + QChar(0x200E) + QChar(0x3000)},
        {"a Hangul filler", QString(QChar(0x3164))},
        {"Khmer inherent vowels and places kept for more", QString::fromUcs4(U"\u17B4\u17B5 \u2065\uFFF0")},
        {"U+1D173 alone", QString::fromUcs4(U"\U0001D173")},
        {"a tag space and a variation selector", QString::fromUcs4(U"\U000E0020\U000E0100")},
    };
    for (const auto& c : invisible) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM BILLING.tbCashAssessment");
        addAssessment("A0007", 1);
        prompts->shown.clear();
        prompts->answerInput(c.reason).answerInput(std::nullopt);
        CashInfo().Revoke_Assessment("A0007");
        // Exactly two dialogs, both inputs, prove that no refusal box was shown.
        ASSERT_EQ(prompts->shown.size(), 2);
        EXPECT_TRUE(prompts->shown[0].isInput);
        EXPECT_TRUE(prompts->shown[1].isInput);
        EXPECT_EQ(revokedLines("A0007"), QStringList("|||"));
    }

    // Characters beyond U+FFFF too: a skin tone, a CJK character of plane 2.
    for (const QString& typed : {QString(" Peña ") + QChar(0x200B) + QString::fromUtf8("cambió \xF0\x9F\x98\x80 "),
                                 QString::fromUcs4(U"SANTOS \U0001F44D\U0001F3FF"), QString::fromUcs4(U"\u738B\U000203FF")}) {
        // Invisible characters are kept when visible text surrounds them, as with U+200B here.
        // U+1F3FF and U+203FF are stored in UTF-16 as D83C DFFF and D840 DFFF, so a check for
        // forbidden characters must look at whole code points, not at single halves.
        SCOPED_TRACE(typed.toStdString());
        exec("DELETE FROM BILLING.tbCashAssessment");
        addAssessment("A0007", 2);
        prompts->shown.clear();
        prompts->answerInput(typed).answer(BoxAnswer::Ok);
        CashInfo().Revoke_Assessment("A0007");
        EXPECT_EQ(prompts->last().text, "Request has been revoked.");
        // The order makes scalar read the line of item 100101, while the two other ways of reading
        // must return both lines.
        const QString sql = "SELECT remarks FROM BILLING.tbCashAssessment WHERE RefNum = ? ORDER BY ItemID";
        EXPECT_EQ(conn().scalar(sql, {"A0007"}).toString(), typed);
        const db::Recordset rs = conn().query(sql, {"A0007"});
        ASSERT_EQ(rs.recordCount(), 2);
        EXPECT_EQ(rs.at(0, 0).toString(), typed);
        EXPECT_EQ(rs.at(1, 0).toString(), typed);
        QStringList handed;
        conn().forEachRow(sql, {"A0007"}, [&](const QVector<QVariant>& row) { handed << row[0].toString(); });
        EXPECT_EQ(handed, QStringList({typed, typed}));
    }
}

TEST_F(CashInfoTest, AnAssessmentPaidMeanwhileIsNotRevoked)
{
    addAssessment("A0007", 2);
    // The payment is tied to the assessment through AssessNum, not through RefNum, which holds the
    // receipt number.
    exec("INSERT INTO BILLING.tbCashCommunication (RefNum, IdNum, AssessNum) VALUES ('OR100', 'CASH', 'A0007')");
    prompts->answerInput("changed his mind").answer(BoxAnswer::Ok);
    CashInfo().Revoke_Assessment("A0007");
    EXPECT_EQ(prompts->last().text, "This assessment has been paid and can no longer be revoked.");
    EXPECT_EQ(prompts->last().title, "Message");
    EXPECT_EQ(revokedLines("A0007"), QStringList(2, "|||"));
    // The refusal must also close any transaction it opened, or later work on this connection
    // would run inside it.
    EXPECT_EQ(conn().transactionDepth(), 0);
}

TEST_F(CashInfoTest, RevokeCancelledRevokesNothingAndAnUnknownNumberSaysSo)
{
    addAssessment("A0007", 1);
    prompts->answerInput(std::nullopt);
    CashInfo().Revoke_Assessment("A0007");
    EXPECT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(revokedLines("A0007"), QStringList("|||"));

    // The reason is asked for before the number is found to be unknown, so an answer is needed
    // here too.
    prompts->answerInput("wrong buyer").answer(BoxAnswer::Ok);
    CashInfo().Revoke_Assessment("A9999");
    EXPECT_EQ(prompts->last().text, "No assessment was found under reference # A9999. Nothing was revoked.");
    EXPECT_EQ(prompts->last().title, "Message");
}

TEST_F(CashInfoTest, AFailedRevokeLeavesNothingHalfDone)
{
    addAssessment("A0007", 1);
    // Renaming a column that the revocation writes makes the save fail. revokedLines reads that
    // column as well, so the status is queried directly below.
    exec("ALTER TABLE BILLING.tbCashAssessment RENAME COLUMN DateRevoked TO DateCancelled");
    prompts->answerInput("duplicate").answer(BoxAnswer::Ok);
    CashInfo().Revoke_Assessment("A0007");
    EXPECT_EQ(prompts->last().text, "Error in Saving. ");
    EXPECT_EQ(prompts->last().icon, platform::BoxIcon::Critical);
    EXPECT_EQ(conn().scalar("SELECT COALESCE(RecordStatus, '') FROM BILLING.tbCashAssessment").toString(), "");
    EXPECT_EQ(conn().transactionDepth(), 0);
}

TEST_F(CashInfoTest, UpdateCashCommunicationMarksTheReceiptProcessed)
{
    // Two rows share OR100 and one belongs to OR101. A count of 2 shows that every row of the
    // receipt is marked and the other receipt is not; 1 or 3 would mean too few or too many.
    exec("INSERT INTO BILLING.tbCashCommunication (RefNum, IdNum, RecordStatus) VALUES ('OR100', 'B1', NULL), ('OR100', 'B1', NULL), ('OR101', 'B2', NULL)");
    CashInfo().Update_CashCommunication("OR100");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM BILLING.tbCashCommunication WHERE RecordStatus = 'Y'").toInt(), 2);
}
}
