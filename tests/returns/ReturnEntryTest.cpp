// Returns and corrections of in-patient and out-patient charges: the find gates of each twin,
// the look-ups of a line, the quantity commit, the save's stock-card values per mode and twin,
// the memo numbers, and the print of only what was saved.
#include "ReturnFixture.h"
#include "db/ServerFunctions.h"
#include "lists/PostedList.h"
#include "lists/frmStockCardSummary.h"
#include "posting/InPatientEntry.h"
#include "shared/Numbers.h"
#include "support/RefusingTrigger.h"

namespace returns_test {
namespace {
// Both twins give this refusal: the in-patient test meets it for discharged admission 26001195,
// the out-patient test for visit 454B once it has a DcrDate and LateCharges is 0.
const QString kLate = "The Patient's account is not open for Late Charges. Kindly coordinate with the Vesk Section!";

// Counted from the fixture's clock, so a bill dated this way is never "closed today". That lets a
// case get past the same-day refusal and reach the supervisor's sign-in.
QString yesterday(const QDateTime& clock) { return db::toDbDateTime(clock.addDays(-1)); }
} // namespace

// Each case runs one find on a fresh entry and checks its outcome, the exact messages, and what is
// left of the header and the patient. The cases share one database, so each one that depends on
// the BillingDate of 26001202 sets it itself.
TEST_F(Returns, InPatientFindGates)
{
    // A null arrange leaves the demo data as it is. patientBoxAfter tells the endings apart: an
    // accepted number comes back behind one blank, most refusals keep what was typed, and the
    // refused sign-in empties the box.
    struct Case {
        const char* what;
        std::function<void(Returns&)> arrange;
        QString box;
        Find outcome;
        QStringList messages;
        QString patientBoxAfter;
    };
    // The two billing dates lead to different gates. A bill dated today is refused outright with
    // no sign-in, while yesterday's bill asks for an approver, and the result then depends on
    // whether one signs.
    const std::vector<Case> cases {
        { "unknown admission", nullptr, "99999999", Find::NotFound, { "Patient number not found!" }, "99999999" },
        { "discharged without late charges", nullptr, "26001195", Find::Refused, { kLate }, "26001195" },
        { "billed today",
            [](Returns& t) {
                t.exec("UPDATE PATIENT_DATA.tbPatient SET BillingDate = ? WHERE IDNum = '26001202'",
                    { db::toDbDateTime(t.clock) });
            },
            "26001202", Find::Refused, { "Patient's bill has been closed today.  Please verify with Billing section." },
            "26001202" },
        { "billed, nobody signs in",
            [](Returns& t) {
                t.exec("UPDATE PATIENT_DATA.tbPatient SET BillingDate = ? WHERE IDNum = '26001202'",
                    { yesterday(t.clock) });
                // A result of 0 stands for a sign-in dialog closed without approval.
                platform::setModalHandler("frmDeletePassword", [](QDialog&) { return 0; });
            },
            "26001202", Find::Refused, { "Patient bill is closed.  You are not allowed to enter charges." }, "" },
        { "billed, a supervisor signs in",
            [](Returns& t) {
                t.exec("UPDATE PATIENT_DATA.tbPatient SET BillingDate = ? WHERE IDNum = '26001202'",
                    { yesterday(t.clock) });
                t.approverSigns("9001", "SUPER9");
            },
            "26001202", Find::Accepted, {}, " 26001202" },
        { "open admission with blanks around it", nullptr, " 26001201 ", Find::Accepted, {}, " 26001201" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        use(Twin::InPatient, 1);
        accept("26001203"); // a patient found before: a refusal leaves nothing of it
        if (c.arrange)
            c.arrange(*this);
        // Cleared after the earlier patient is accepted and the case arranged, so the comparison
        // below sees only the messages of the find under test.
        prompts->shown.clear();
        EXPECT_EQ(entry->find(c.box), c.outcome);
        EXPECT_EQ(prompts->texts(), c.messages);
        EXPECT_EQ(entry->header.patientBox, c.patientBoxAfter);
        // The entry holds a patient only after an accepted find. In the other cases 26001203,
        // accepted just before, must be gone as well.
        EXPECT_EQ(bool(entry->patient()), c.outcome == Find::Accepted);
        if (c.outcome != Find::Accepted) {
            const returns::ReturnHeader& h = entry->header;
            // The joined text is empty only when each of the six fields is empty, so a single
            // leftover from 26001203 fails the check.
            EXPECT_EQ(h.hospitalNumber + h.station + h.name + h.doctorCode + h.doctorName + h.room, "");
        }
        // A scripted sign-in stays in place until it is cleared, so without this it would answer
        // for the cases that follow.
        platform::clearModalHandlers();
    }
    // The header of the last one, each value behind one blank; the memo counter's number.
    EXPECT_EQ(entry->header.hospitalNumber, " 000451");
    // These values belong to 26001201, which the last case left accepted. Moving another case to
    // the end of the list would break the checks from here down to the memo counter.
    EXPECT_EQ(entry->header.station, " 2A - WARD 2A - MEDICAL");
    EXPECT_EQ(entry->header.doctorCode, "D014");
    EXPECT_TRUE(entry->header.room.startsWith(" 301 - "));
    EXPECT_EQ(entry->header.documentNumber, " 1");
    EXPECT_EQ(memoCounter(), "1"); // shown, not taken

    // The supervisor who let the billed admission through is its override.
    use(Twin::InPatient, 2);
    exec("UPDATE PATIENT_DATA.tbPatient SET BillingDate = ? WHERE IDNum = '26001202'", { yesterday(clock) });
    // The sign-in has to be scripted again, because the handlers were cleared at the end of each
    // case above.
    approverSigns("9001", "SUPER9");
    accept("26001202");
    EXPECT_EQ(entry->patient()->overrideApprover, "9001");
    EXPECT_EQ(entry->header.documentNumber, " A1"); // the adjustment slip's counter
}

// Unlike the in-patient find, text that matches no visit opens a picker here, so each case also
// counts how often the picker was shown.
TEST_F(Returns, OutPatientFindGates)
{
    // arrange is plain SQL here and may be null. An empty picked means the clerk closes the
    // picker, which ends in Find::Nothing, not in a refusal.
    struct Case {
        const char* what;
        const char* arrange; // SQL on visit 454B
        QString box;
        QString picked; // what the visit picker returns when it opens
        Find outcome;
        QStringList messages;
        int pickerShown;
    };
    // The last two cases differ only in LateCharges: with a discharge date set, 0 refuses the
    // visit and 1 lets it through.
    const std::vector<Case> cases {
        { "open visit", nullptr, "454B", "", Find::Accepted, {}, 0 },
        { "unknown text, picker closed", nullptr, "ZZZ", "", Find::Nothing, {}, 1 },
        { "unknown text, visit picked", nullptr, "ZZZ", "455B", Find::Accepted, {}, 1 },
        { "picked number not found", nullptr, "ZZZ", "999X", Find::NotFound, { "Hospital Number not found." }, 1 },
        { "discharged, late charges closed",
            "UPDATE PATIENT_DATA.tbOutPatient SET DcrDate = '2026-12-12 10:00:00', LateCharges = 0 WHERE IDNum = "
            "'454B'",
            "454B", "", Find::Refused, { kLate }, 0 },
        { "discharged, late charges open",
            "UPDATE PATIENT_DATA.tbOutPatient SET DcrDate = '2026-12-12 10:00:00', LateCharges = 1 WHERE IDNum = "
            "'454B'",
            "454B", "", Find::Accepted, {}, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        use(Twin::OutPatient, 1);
        // Puts all visits back to open, since a discharge date written by an earlier case would
        // otherwise still be there for the next one.
        exec("UPDATE PATIENT_DATA.tbOutPatient SET DcrDate = NULL, LateCharges = 0");
        accept("455B"); // a visit found before: a refusal leaves nothing of it
        if (c.arrange)
            exec(c.arrange);
        int shown = 0;
        // Scripted in every case, even where no picker is expected. If one opened there, the count
        // would show it.
        pickerChooses("Drummage::frmOPDListPrevious", c.picked, &shown);
        prompts->shown.clear();
        EXPECT_EQ(entry->find(c.box), c.outcome);
        EXPECT_EQ(prompts->texts(), c.messages);
        EXPECT_EQ(shown, c.pickerShown);
        // Closing the picker changes nothing, so visit 455B stays in the entry. Not found and
        // refused both drop it.
        EXPECT_EQ(bool(entry->patient()), c.outcome == Find::Accepted || c.outcome == Find::Nothing);
        // A refused visit empties the box, while a number that was not found stays in it. What
        // stays is the picked number, 999X, not the ZZZ that was typed.
        if (c.outcome == Find::Refused)
            EXPECT_EQ(entry->header.patientBox, "");
        if (c.outcome == Find::NotFound)
            EXPECT_EQ(entry->header.patientBox, c.picked);
        if (c.outcome == Find::NotFound || c.outcome == Find::Refused) {
            const returns::ReturnHeader& h = entry->header;
            EXPECT_EQ(h.hospitalNumber + h.name + h.doctorCode + h.doctorName, "");
        }
    }
    // Visit 454B is still discharged with late charges open from the last case, so this find is
    // accepted too. The blank typed in front is not doubled in the header.
    accept(" 454B");
    EXPECT_EQ(entry->header.patientBox, " 454B");
    EXPECT_EQ(entry->header.name, " NAVARRO, ELENA BAUTISTA");
    EXPECT_EQ(entry->header.doctorCode, "D031");
    EXPECT_EQ(entry->patient()->roomNumber, "OPD");
}

// Follows lookupCode through its endings: a match that fills the line, a replacement from the
// slip's list, a closed list and a duplicate. The out-patient twin is compared at the end.
TEST_F(Returns, ItemLookUpOutcomes)
{
    accept("26001201");
    // Issued 15 under 108, 5 of them returned already: 10 can still come back.
    const double issuedAmount = conn()
                                    .scalar("SELECT Amount FROM tbInvStockCard WHERE RefNum = '108' AND ItemID = "
                                            "'100101' AND SummaryCode = 'CS'")
                                    .toDouble();
    // No quantity is passed, so what stands in the quantity and amount cells afterwards comes from
    // the look-up alone.
    ASSERT_TRUE(line(1, "108", "100101"));
    EXPECT_TRUE(prompts->shown.isEmpty());
    EXPECT_EQ(cells.TextMatrix(1, returns::kIssued), "15");
    EXPECT_EQ(cells.TextMatrix(1, returns::kQuantity), "10");
    // The unit amount is the issue's amount spread over the 15 issued, not over the 10 left. The
    // line's amount is then that unit times 10.
    EXPECT_DOUBLE_EQ(cells.TextMatrix(1, returns::kUnitAmount).toDouble(), issuedAmount / 15);
    EXPECT_EQ(cells.TextMatrix(1, returns::kAmount), numbers::format(issuedAmount / 15 * 10, "0.00"));
    EXPECT_TRUE(cells.TextMatrix(1, returns::kDescription).startsWith("GAUZE")
        || !cells.TextMatrix(1, returns::kDescription).trimmed().isEmpty());

    // Not issued under the slip: the message, then the slip's issued items.
    int shown = 0;
    // The list is scripted to answer 100103, which was issued under slip 108, in place of the
    // typed 100110, which was not.
    pickerChooses("Pellory::frmIssuedMedicines", "100103", &shown);
    QString code = "100110";
    cells.setTextMatrix(2, returns::kSlip, "108");
    // The code is passed by reference: the look-up puts the chosen item in it and returns true, so
    // the caller must write the changed code to the cell and not the typed one.
    EXPECT_TRUE(entry->lookupCode(2, code));
    EXPECT_EQ(code, "100103");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(prompts->texts(), QStringList { "That item was not posted to the patient." });
    EXPECT_EQ(cells.TextMatrix(2, returns::kIssued), "2");

    // An empty code opens the list without the message; closing it leaves the editor open.
    prompts->shown.clear();
    // The same counter is handed over again, so it goes on from 1 and reads 2 after this second
    // opening.
    pickerChooses("Pellory::frmIssuedMedicines", "", &shown);
    code.clear();
    cells.setTextMatrix(3, returns::kSlip, "108");
    EXPECT_FALSE(entry->lookupCode(3, code));
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(prompts->shown.isEmpty());

    // The same item under the same slip is refused with its line; under another slip it is not.
    code = "100101";
    // Row 3 still holds slip 108, and row 1 already holds 100101 under that slip. This is refused
    // before any list opens, with a message that names the line already there.
    EXPECT_FALSE(entry->lookupCode(3, code));
    EXPECT_EQ(prompts->texts(), QStringList { "Item code is already in line  1." });
    EXPECT_EQ(prompts->last().icon, platform::BoxIcon::None);
    EXPECT_TRUE(line(4, "106", "100108"));

    // The out-patient twin leaves the quantity to the clerk and the amount empty.
    use(Twin::OutPatient, 1);
    accept("454B");
    // Same item as in the in-patient part, but slip 112 issued 5. The issued quantity is still
    // filled in, only the quantity and the amount wait for the clerk.
    ASSERT_TRUE(line(1, "112", "100101"));
    EXPECT_EQ(cells.TextMatrix(1, returns::kIssued), "5");
    EXPECT_EQ(cells.TextMatrix(1, returns::kQuantity), "");
    EXPECT_EQ(cells.TextMatrix(1, returns::kAmount), "");
}

// Each case types one quantity into a line with 15 issued and 5 returned. A refusal must leave the
// line's amount as it was, and an accepted quantity must recompute it.
TEST_F(Returns, QuantityCommitKeepsToWhatMayComeBack)
{
    // Both twins must show the same text with the same 10, which is why the out-patient data below
    // is brought to the same 15 issued and 5 returned.
    const QString more
        = "Only 10 of this item can still be returned: the rest of the quantity issued was returned already.";
    struct Case {
        Twin twin;
        QString typed;
        bool accepted;
        QString message;
    };
    // The limits are tested apart: 16 is above the 15 issued, while 11 is within the issue but
    // above the 10 left, so each gives its own message. 5.0 passes because its fraction is zero,
    // and 0 is refused for in-patients but accepted for out-patients.
    const std::vector<Case> cases {
        { Twin::InPatient, "5.5", false, "Invalid quantity because of the decimal." },
        { Twin::InPatient, "16", false, "Quantity returned is greater than quantity issued." },
        { Twin::InPatient, "11", false, more },
        { Twin::InPatient, "0", false, "Quantity 0 is not allowed." },
        { Twin::InPatient, "10", true, "" },
        { Twin::InPatient, "5.0", true, "" },
        { Twin::OutPatient, "0", true, "" },
        { Twin::OutPatient, "11", false, more },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        use(c.twin, 1);
        if (c.twin == Twin::InPatient) {
            accept("26001201");
            ASSERT_TRUE(line(1, "108", "100101"));
        } else {
            // A visit issued 15 under one slip, 5 of them returned.
            exec("UPDATE tbInvStockCard SET Quantity = 15 WHERE RefNum = '112' AND ItemID = '100101'");
            // An earlier return is a stock-card row of its own, with summary code CC and a credit
            // memo number, under the slip of the issue it takes from.
            exec("INSERT INTO tbInvStockCard (IdNum, ItemID, RefNum, Quantity, SummaryCode, CreditMemoNum) "
                 "VALUES ('454B', '100101', '112', 5, 'CC', 'CM9')");
            accept("454B");
            ASSERT_TRUE(line(1, "112", "100101"));
        }
        // Taken after the look-up has filled the line. It is the in-patient twin's proposed
        // amount, or an empty text for the out-patient twin.
        const QString before = cells.TextMatrix(1, returns::kAmount);
        prompts->shown.clear();
        EXPECT_EQ(entry->commitQuantity(1, c.typed), c.accepted);
        EXPECT_EQ(prompts->texts(), c.message.isEmpty() ? QStringList {} : QStringList { c.message });
        const double unit = cells.TextMatrix(1, returns::kUnitAmount).toDouble();
        if (c.accepted)
            EXPECT_EQ(cells.TextMatrix(1, returns::kAmount), numbers::format(c.typed.toDouble() * unit, "0.00"));
        else
            EXPECT_EQ(cells.TextMatrix(1, returns::kAmount), before);
        // Each out-patient case adds this row anew. Left in place, the second case would find 10
        // of 15 returned, and its message would say 5 instead of 10.
        exec("DELETE FROM tbInvStockCard WHERE CreditMemoNum = 'CM9'");
    }
}

// Posts one line of 2 in each of the four pairs of twin and mode and reads back the stock-card
// row, the stock on hand, the late-charge flag and the emptied entry.
TEST_F(Returns, SavePostsTheValuesOfItsModeAndTwin)
{
    struct Case {
        Twin twin;
        int mode;
        QString patient, slip, hospNum, room, number, summary, debitCredit;
        double issued;
        int entryType;
    };
    // The order matters because both twins draw on the same two counters: returns take 1 and then
    // 2, corrections A1 and then A2. A return stores the quantity issued and debit-credit C, a
    // correction stores 0 and an empty text.
    const std::vector<Case> cases {
        { Twin::InPatient, 1, "26001201", "108", "000451", "301", "1", "CC", "C", 15, 2 },
        { Twin::InPatient, 2, "26001201", "108", "000451", "301", "A1", "CS", "", 0, 3 },
        { Twin::OutPatient, 1, "454B", "112", "000454", "OPD", "2", "CC", "C", 5, 2 },
        { Twin::OutPatient, 2, "454B", "112", "000454", "OPD", "A2", "CS", "", 0, 3 },
    };
    // With validation on, the save asks for a sign-in. The approver scripted on the next line is
    // the one expected in VerifyID below, apart from the clerk 0001 in UserID.
    mdlMain::IsHasValidation = true;
    approverSigns("9001", "SUPER9");
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.twin == Twin::InPatient ? "in" : "out").arg(c.mode).toStdString());
        // Opened again for every case, so that the check after the save can tell an out-patient
        // save, which sets it to 0, from an in-patient save, which leaves it at 1.
        exec("UPDATE PATIENT_DATA.tbOutPatient SET LateCharges = 1 WHERE IDNum = '454B'");
        use(c.twin, c.mode);
        accept(c.patient);
        ASSERT_TRUE(line(1, c.slip, "100101", "2"));
        // Read before the save, because a posted save clears the cells and the unit amount with
        // them.
        const double unit = cells.TextMatrix(1, returns::kUnitAmount).toDouble();
        const double onHand
            = conn().scalar("SELECT OnHand FROM tbInvent WHERE ItemID = '100101' AND LocationID = '21'").toDouble();
        // The count runs on through the whole test. Starting it at 0 here makes the check below
        // count only what this save cleared.
        cleared = 0;
        // The blanks around the doctor's code must not reach the row, which is expected to hold
        // D022. That is also not the visit's own doctor, D031, so the code comes from this
        // argument.
        ASSERT_EQ(entry->save(" D022 "), Saved::Posted) << prompts->texts().join(" | ").toStdString();
        const db::Recordset rows = memoRows(c.number);
        ASSERT_EQ(rows.recordCount(), 1);
        const std::vector<std::pair<const char*, QVariant>> expected {
            { "HospNum", c.hospNum },
            { "IdNum", c.patient },
            { "ItemID", "100101" },
            { "RefNum", c.slip },
            { "Quantity", 2.0 },
            { "IssuedQuantity", c.issued },
            { "Amount", 2 * unit },
            { "UserID", "0001" },
            { "DoctorID", "D022" },
            { "LocationID", "21" },
            { "RoomID", c.room },
            { "Shift", 2 },
            { "SummaryCode", c.summary },
            { "TransType", c.summary },
            { "DebitCredit", c.debitCredit },
            { "EntryType", c.entryType },
            { "HostID", "WS01" },
            { "VerifyID", "9001" },
        };
        expectRow(rows, 0, expected);
        // A return puts the stock back.
        const double after
            = conn().scalar("SELECT OnHand FROM tbInvent WHERE ItemID = '100101' AND LocationID = '21'").toDouble();
        // Only a return adds to the stock. A correction takes from it, which has a test of its own
        // further down.
        if (c.mode == 1)
            EXPECT_DOUBLE_EQ(after, onHand + 2);
        // The out-patient save closes the visit's late charges again.
        EXPECT_EQ(conn().scalar("SELECT LateCharges FROM PATIENT_DATA.tbOutPatient WHERE IDNum = '454B'").toInt(),
            c.twin == Twin::OutPatient ? 0 : 1);
        EXPECT_EQ(entry->header.documentNumber, "");
        EXPECT_EQ(cleared, 1);
        EXPECT_TRUE(entry->EntrySaved);
        // A posted save lets go of the patient, so the next line can only be entered after another
        // find.
        EXPECT_FALSE(entry->patient());
    }
    // Two returns and two corrections were saved, so each counter stands one past its second
    // number.
    EXPECT_EQ(memoCounter(), "3");
    EXPECT_EQ(mdlMain::DrugComponent->Drug.Chargeslip.CurrentAdjustmentSlip(), "A3");
}

TEST_F(Returns, TheMemoNumberSkipsTakenNumbersAndTheCounterMovesOnce)
{
    // Number 1 is taken in the stock card and number 2 in tbDalvoOxygen, both under another
    // patient. The save has to look in both tables and across patients before it settles on 3.
    exec("INSERT INTO tbInvStockCard (IdNum, ItemID, RefNum, Quantity, SummaryCode, CreditMemoNum) "
         "VALUES ('X', '100101', 'X', 1, 'CC', '1')");
    exec("INSERT INTO tbDalvoOxygen (IdNum, RefNum, CreditMemoNum) VALUES ('X', 'X', '2')");
    accept("26001201");
    EXPECT_EQ(entry->header.documentNumber, " 1"); // the forecast
    // Three lines over two slips still make one memo: all three rows carry number 3, and the
    // counter goes to 4, not on to 6.
    ASSERT_TRUE(line(1, "108", "100101", "3"));
    ASSERT_TRUE(line(2, "108", "100103", "1"));
    ASSERT_TRUE(line(3, "106", "100107", "6"));
    ASSERT_EQ(entry->save("D014"), Saved::Posted);
    EXPECT_EQ(memoRows("3").recordCount(), 3);
    EXPECT_EQ(memoCounter(), "4");
    // The memo's print rows, keyed as its report reads them.
    const db::Recordset print = conn().query(
        "SELECT ChargeSlip, Quantity, QtyIssued FROM tbPharmaCMPrint WHERE RefNum = '3' AND IDNum = '26001201' "
        "ORDER BY PrintID");
    ASSERT_EQ(print.recordCount(), 3);
    EXPECT_EQ(print.at(2, "ChargeSlip").toString(), "106");
    EXPECT_DOUBLE_EQ(print.at(0, "Quantity").toDouble(), 3);
    EXPECT_EQ(print.at(0, "QtyIssued").toInt(), 15);
}

// The quantities were valid when they were typed. The save has to count again, because other desks
// may post returns against the same slip in between.
TEST_F(Returns, AReturnAboveWhatIsLeftIsRefusedInsideTheSave)
{
    accept("26001201");
    // 10 is all that is left at this moment, 15 issued less 5 returned, so any further return
    // makes the line too large.
    ASSERT_TRUE(line(1, "108", "100101", "10"));
    ASSERT_TRUE(line(2, "108", "100103", "1"));
    // Another desk returns 3 of the same line meanwhile.
    exec("INSERT INTO tbInvStockCard (IdNum, ItemID, RefNum, Quantity, SummaryCode, CreditMemoNum) "
         "VALUES ('26001201', '100101', '108', 3, 'CC', 'CM77')");
    prompts->shown.clear();
    // 15 issued less 5 and less 3 leaves 7, and that is the number the message must give.
    EXPECT_EQ(entry->save("D014"), Saved::Failed);
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->last().text.contains("only 7 can still be returned")) << prompts->last().text.toStdString();
    // The second line was fine by itself, yet it is not posted either: a refused line stops the
    // whole memo, and its number stays free for the next try.
    EXPECT_EQ(memoRows("1").recordCount(), 0);
    EXPECT_EQ(memoCounter(), "1");
    EXPECT_TRUE(entry->patient()); // the entry stays for correction
    EXPECT_FALSE(entry->EntrySaved);
}

TEST_F(Returns, ACorrectionIsChargedLikeAnIssueAndMayComeBack)
{
    // 108 issued 15 of 100101 and 5 came back: a correction of 2 takes 2 more off the
    // stock under the slip, so 12 may now come back, no more.
    const auto onHand = [&] {
        // Queries the database on each call, so the same helper gives the stock before and after
        // each save.
        return conn().scalar("SELECT OnHand FROM tbInvent WHERE ItemID = '100101' AND LocationID = '21'").toDouble();
    };
    const double stock = onHand();
    use(Twin::InPatient, 2);
    accept("26001201");
    // In mode 2 the quantity is added to what the slip issued, not taken from what is left to
    // return.
    ASSERT_TRUE(line(1, "108", "100101", "2"));
    ASSERT_EQ(entry->save("D014"), Saved::Posted) << prompts->texts().join(" | ").toStdString();
    EXPECT_DOUBLE_EQ(onHand(), stock - 2);

    use(Twin::InPatient, 1);
    accept("26001201");
    ASSERT_TRUE(line(1, "108", "100101"));
    // The issued quantity now includes the correction, 15 + 2 = 17, and with 5 returned before, 12
    // are left.
    EXPECT_EQ(cells.TextMatrix(1, returns::kIssued), "17");
    EXPECT_EQ(cells.TextMatrix(1, returns::kQuantity), "12");
    prompts->shown.clear();
    EXPECT_FALSE(entry->commitQuantity(1, "13"));
    EXPECT_EQ(prompts->texts(),
        QStringList { "Only 12 of this item can still be returned: the rest of the quantity issued was returned already." });
    ASSERT_TRUE(entry->commitQuantity(1, "12"));
    // commitQuantity only judges the quantity and works out the amount here. The test writes the
    // accepted text to the cell itself, as the fixture's line() does.
    cells.setTextMatrix(1, returns::kQuantity, "12");
    ASSERT_EQ(entry->save("D014"), Saved::Posted) << prompts->texts().join(" | ").toStdString();
    // The correction took 2 and the return put back 12, so the stock ends 10 above where it began.
    EXPECT_DOUBLE_EQ(onHand(), stock + 10);

    // Everything is back: the slip's line has nothing left to return in any window.
    Pellory::clsIssuedMedicines& issued = *mdlMain::IssuedItemsComponent;
    // Asks the component directly, outside any entry. 17 were issued with the correction and 5 +
    // 12 = 17 returned, which leaves 0.
    ASSERT_TRUE(issued.LoadIssued("26001201", "108", "100101"));
    EXPECT_DOUBLE_EQ(issued.IssuedQuantity - issued.ReturnedQuantity, 0);
}

// Slip 106 of admission 26001201 issued 2 macrodrip sets (164.00): a correction adds 1 more
// under it (82.00), then all 3 come back. The Stock Card Summary shows the sets came back whole:
// quantity 0 and sales 0.00 on the In-patient row, and no adjustment.
TEST_F(Returns, TheSummaryCountsACorrectionAndItsReturnAlike)
{
    // The summary adds up an item's whole stock card. With the rows of other patients and slips
    // gone, only slip 106 and the two saves below can move its figures.
    exec("DELETE FROM tbInvStockCard WHERE ItemID = '100109' AND NOT (IdNum = '26001201' AND RefNum = '106')");
    use(Twin::InPatient, 2);
    accept("26001201");
    // The unit is 164.00 / 2 = 82.00, so a correction of 1 costs 82.00, and the return of 3
    // further down comes to 246.00.
    ASSERT_TRUE(line(1, "106", "100109", "1"));
    EXPECT_EQ(cells.TextMatrix(1, returns::kAmount), "82.00");
    ASSERT_EQ(entry->save("D014"), Saved::Posted) << prompts->texts().join(" | ").toStdString();
    use(Twin::InPatient, 1);
    accept("26001201");
    ASSERT_TRUE(line(1, "106", "100109", "3"));
    EXPECT_EQ(cells.TextMatrix(1, returns::kAmount), "246.00");
    ASSERT_EQ(entry->save("D014"), Saved::Posted) << prompts->texts().join(" | ").toStdString();

    frmStockCardSummary summary;
    summary.ItemID = "100109";
    summary.LocationID = "21";
    // A range this wide takes in both the demo issue and the rows saved at the fixture's clock.
    summary.StartDate = "01/01/2020";
    summary.EndDate = "12/31/2030";
    ASSERT_TRUE(summary.Form_Activate()) << prompts->texts().join(" | ").toStdString();
    // 2 issued + 1 corrected - 3 returned gives 0, and 164.00 + 82.00 - 246.00 gives 0 as well. A
    // correction counted with the wrong sign or on another row would leave a remainder here.
    EXPECT_EQ(summary.txtQuantity[4]->text(), "0");
    EXPECT_EQ(summary.txtQuantity[7]->text(), "0");
    EXPECT_EQ(summary.txtSales[0]->text(), "0.0000");
    EXPECT_EQ(summary.txtSales[3]->text(), "0.0000");
}

// print saves before it prints, so each way the save can be refused must also keep the report from
// running.
TEST_F(Returns, NothingIsPrintedAfterARefusedSave)
{
    struct Case {
        const char* what;
        QString doctor;
        std::function<void(Returns&)> arrange;
        QString message;
    };
    // The case that makes the database refuse the insert comes last, because the loop puts back
    // only the validation flag and the dialog handlers. Its message is left empty, so its text is
    // not compared.
    const std::vector<Case> cases {
        { "no doctor", "", nullptr, "pls add requesting doctor.." },
        { "a control character in the doctor's code", QString("D01") + QChar(1) + "4", nullptr,
            "The doctor's code holds a character that cannot be saved. Nothing was saved; please type it again." },
        { "a tab in the doctor's code", "D0\t14", nullptr,
            "The doctor's code holds a character that cannot be saved. Nothing was saved; please type it again." },
        { "zero amount", "D014", [](Returns& t) { t.cells.setTextMatrix(1, returns::kAmount, "0"); },
            "Please check the quantity or amount of the entered items. Some entries have zero value!" },
        { "validation refused", "D014",
            [](Returns&) {
                mdlMain::IsHasValidation = true;
                platform::setModalHandler("frmDeletePassword", [](QDialog&) { return 0; });
            },
            "Invalid Password." },
        { "the database refuses the row", "D014",
            [](Returns& t) { refuseWrites(t.conn(), "tbInvStockCard", "INSERT", "The stock card is locked."); }, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        use(Twin::InPatient, 1);
        accept("26001201");
        ASSERT_TRUE(line(1, "108", "100101", "2"));
        // Run after the line has been entered, since the commit works out the amount and would
        // write over the zero that one case puts there.
        if (c.arrange)
            c.arrange(*this);
        prompts->shown.clear();
        EXPECT_FALSE(entry->print(c.doctor));
        if (!c.message.isEmpty())
            EXPECT_EQ(prompts->texts(), QStringList { c.message });
        // The list of jobs is emptied in SetUp and not between cases, so a print from any case
        // would still be seen in the later ones.
        EXPECT_TRUE(reportengine::printJobs().isEmpty());
        EXPECT_EQ(memoRows("1").recordCount(), 0);
        EXPECT_FALSE(entry->EntryPrinted);
        // The patient stays in the entry after a refusal, so the clerk can correct the line and
        // try again.
        EXPECT_TRUE(entry->patient());
        // Turned off again, or the next case would have to pass a sign-in before it reached its
        // own refusal.
        mdlMain::IsHasValidation = false;
        platform::clearModalHandlers();
    }
}

// The return road: three lines charged in the in-patient posting, one of them returned and the
// credit memo printed; the patient's posted list then shows the issues and the return.
TEST_F(Returns, ChargedThenReturnedAndTheMemoPrinted)
{
    // A second grid, apart from the fixture's return cells. In this one the code goes in column 1
    // and the quantity in column 4.
    platform::FlexGrid posting;
    posting.setRows(31);
    posting.setCols(9);
    posting.setFixedCols(1);
    posting::InPatientEntry charge(posting);
    charge.start();
    ASSERT_EQ(charge.find("26001203"), posting::InPatientEntry::Find::Accepted)
        << prompts->texts().join(" | ").toStdString();
    int row = 1;
    for (const auto& [item, quantity] : { std::pair { "100103", "2" }, { "100106", "9" }, { "100101", "4" } }) {
        QString code = item;
        posting.setRow(row);
        // As in the return grid, the code and the quantity are committed first and written to the
        // cells only once accepted.
        ASSERT_TRUE(charge.commitCode(row, code));
        posting.setTextMatrix(row, 1, code);
        ASSERT_TRUE(charge.commitQuantity(row, quantity));
        posting.setTextMatrix(row, 4, quantity);
        ++row;
    }
    ASSERT_EQ(charge.save("D014", ""), posting::InPatientEntry::Saved::Posted);
    // Any of the rows will do: the three lines just charged are this patient's only issues, as the
    // count of 3 at the end confirms, and the return needs the slip number they were posted under.
    const QString slip
        = conn()
              .scalar("SELECT RefNum FROM tbInvStockCard WHERE IdNum = '26001203' AND SummaryCode = 'CS' LIMIT 1")
              .toString();
    ASSERT_FALSE(slip.isEmpty());

    accept("26001203");
    pickerChooses("Ganwick::frmChargeSlipList", slip);
    QString text;
    // Starts from an empty text, so the slip comes from the list of charge slips. It must be in
    // the row's slip cell before lookupCode, which searches under that slip.
    ASSERT_TRUE(entry->lookupSlip(1, text));
    EXPECT_EQ(text, slip);
    cells.setTextMatrix(1, returns::kSlip, text);
    QString code = "100106";
    ASSERT_TRUE(entry->lookupCode(1, code));
    cells.setTextMatrix(1, returns::kCode, code);
    // Nothing has come back yet, so the whole 9 issued is proposed. The clerk then lowers it to 3,
    // and the amount must follow.
    EXPECT_EQ(cells.TextMatrix(1, returns::kQuantity), "9");
    ASSERT_TRUE(entry->commitQuantity(1, "3"));
    cells.setTextMatrix(1, returns::kQuantity, "3");
    EXPECT_EQ(cells.TextMatrix(1, returns::kAmount), numbers::format(3 * cells.TextMatrix(1, returns::kUnitAmount).toDouble(), "0.00"));

    // This one call posts the return and prints the memo. The entry is cleared once, as after a
    // plain save.
    ASSERT_TRUE(entry->print("D014")) << prompts->texts().join(" | ").toStdString();
    ASSERT_EQ(reportengine::printJobs().size(), 1);
    EXPECT_EQ(reportengine::printJobs().first().reportFile, "CMSlip.rpt");
    EXPECT_TRUE(entry->EntryPrinted);
    EXPECT_EQ(cleared, 1);

    platform::FlexGrid grid;
    lists::PostedList list(grid, lists::inPatientList());
    ASSERT_EQ(list.show("26001203", true), lists::PostedList::Found::Listed);
    // The column is found by its heading, so the check holds if the list's columns are moved. -1
    // means there is no such heading and stops the test below.
    int transaction = -1;
    for (int c = 0; c < grid.Cols(); ++c)
        if (grid.TextMatrix(0, c).trimmed() == "Transaction")
            transaction = c;
    ASSERT_GE(transaction, 0);
    QStringList words;
    for (int r = 1; r < grid.Rows(); ++r)
        words << grid.TextMatrix(r, transaction).trimmed();
    // The return appears as a row of its own next to the three issues. It does not replace or
    // reduce the issue of 100106.
    EXPECT_EQ(words.count("Issued"), 3) << words.join(",").toStdString();
    EXPECT_EQ(words.count("Returned"), 1) << words.join(",").toStdString();
}

} // namespace returns_test
