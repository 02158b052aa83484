// Saving processed requests and printing their slips: the issued lines posted under one slip,
// the cancelled ones cancelled at the station, the delayed ones left pending, all in one
// transaction; the slip file, its parameters, the preview and the copies.
#include "RequestFixture.h"
#include "db/Procedures.h"
#include "platform/RegistryStore.h"
#include "printing/frmView.h"
#include "shared/clsCashInfo.h"
#include "shared/frmDeletePassword.h"
#include "support/RefusingTrigger.h"
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

using namespace requests;
using platform::BoxAnswer;
using platform::BoxIcon;
using Saved = RequestEntry::Saved;
using testsupport::insertRow;

namespace requests_test {
namespace {

class RequestSave : public RequestForms {
protected:
    // The requests go into the table before the form is opened, because the form lists what it
    // finds on loading. The three Yes answers are queued ahead of the two cancels and the delay,
    // so that their questions find an answer waiting. The line numbers follow the order in which
    // the requests are made here.
    void SetUp() override
    {
        RequestForms::SetUp();
        issued = request("26001202", "3B", "100101", 4, "O'Neil's", "TID");
        cancelled = request("26001202", "3B", "100106", 2);
        delayed = request("26001202", "3B", "100108", 1);
        open(inPatientForm(), "26001202", "3B");
        // A cancelled line the clerk added without a station's request.
        cells.setRows(5);
        // Row 0 is the heading, so five rows make four lines. Only the code and the quantity are
        // filled in; the request number stays empty, which is what marks this line as having no
        // station's request to write back to.
        cells.setTextMatrix(4, kCode, "100109");
        cells.setTextMatrix(4, kIssued, "1");
        prompts->answer(BoxAnswer::Yes).answer(BoxAnswer::Yes).answer(BoxAnswer::Yes);
        entry->cancelLine(2);
        entry->cancelLine(4);
        entry->delayLine(3);
    }
    // Reads the forecast slip number without using it up: two reads with no successful save
    // between them give the same number. Tests read it before a save when they need the number
    // that save will use.
    QString counter() const { return mdlMain::DrugComponent->Drug.Chargeslip.CurrentDalvoChargeSlip(); }
    db::Recordset card() { return posted("26001202"); }
    // A pending request has NULL as its status, which COALESCE turns into an empty string, so the
    // tests compare with "" for pending, "C" for served and "X" for cancelled.
    QString status(const QString& number)
    {
        return conn().scalar("SELECT COALESCE(RecordStatus, '') FROM tbPharmaCommunication WHERE RequestNum = ?",
                             {number.toLongLong()}).toString();
    }
    // Counts the whole table, not one patient's requests. It gives 3 after the set-up, and a test
    // that adds requests for somebody else has to reckon with those too.
    int pendingCount() { return conn().scalar("SELECT COUNT(*) FROM tbPharmaCommunication WHERE RecordStatus IS NULL").toInt(); }

    QString issued, cancelled, delayed;
};

TEST_F(RequestSave, IssuedLinesArePostedCancelledOnesCancelledAndDelayedOnesLeftPending)
{
    // The forecast number is already on the stock card: the save moves past it.
    const QString forecast = counter();
    // The row that occupies the number belongs to another IdNum, so card() does not count it. With
    // a forecast of 500, say, the save must use 501 and leave the counter at 502.
    insertRow(conn(), "tbInvStockCard", {{"RefNum", forecast}, {"IdNum", "OTHER"}, {"ItemID", "100101"}});
    const QString next = QString::number(forecast.toInt() + 1);

    EXPECT_EQ(entry->save("D022"), Saved::Posted) << prompts->texts().join(" | ").toStdString();

    db::Recordset rs = card();
    ASSERT_EQ(rs.recordCount(), 1);
    // Both sides are compared as text, so a 20 read back as a double matches the integer 20 here.
    // The amount is for the whole line: 4 pieces at 5.00 make 20.
    const QList<std::pair<const char*, QVariant>> posted{
        {"HospNum", "000452"}, {"IdNum", "26001202"}, {"ItemID", "100101"}, {"RefNum", next}, {"Quantity", 4},
        {"IssuedQuantity", 0}, {"Amount", 20}, {"UserID", "0001"}, {"Dosage", "TID"}, {"DoctorID", "D022"},
        {"LocationID", "21"}, {"TargetLocationID", ""}, {"RoomID", "305"}, {"Shift", 2}, {"SummaryCode", "CS"},
        {"TransType", "CS"}, {"Remarks", "O'Neil's"}, {"RequestNum", issued}, {"FromRequest", 1},
        {"RequestedItemID", "100101"}, {"HostID", "WS01"},
    };
    for (const auto& [field, value] : posted)
        EXPECT_EQ(rs.value(field).toString(), value.toString()) << field;
    // Checked with isNull because the text comparison above would take NULL and an empty string
    // for the same thing. An out-patient line has "O" as its PatientType, and VerifyID is filled
    // only when a save was approved, as later tests show.
    EXPECT_TRUE(rs.isNull("PatientType"));
    EXPECT_TRUE(rs.isNull("VerifyID"));
    // The request write-backs: served, cancelled, still pending.
    EXPECT_EQ(status(issued), "C");
    EXPECT_EQ(conn().scalar("SELECT ChargeSlip FROM tbPharmaCommunication WHERE RequestNum = ?", {issued.toLongLong()}).toString(), next);
    EXPECT_EQ(status(cancelled), "X");
    EXPECT_EQ(conn().scalar("SELECT ProcessBy FROM tbPharmaCommunication WHERE RequestNum = ?", {cancelled.toLongLong()}).toString(),
              mdlMain::SessionUser->employeecode());
    EXPECT_EQ(status(delayed), "");
    // The counter once, past the used number; the label shows the number used.
    EXPECT_EQ(counter(), QString::number(next.toInt() + 1));
    EXPECT_EQ(entry->header.chargeSlip, " " + next);
    EXPECT_TRUE(entry->SaveDone);
    EXPECT_TRUE(entry->LinesProcessed);

    // A second Save writes nothing.
    EXPECT_EQ(entry->save("D022"), Saved::Skipped);
    EXPECT_EQ(card().recordCount(), 1);
}

// The trigger refuses the update of the requests, not the insert on the stock card. An empty card
// and an unmoved counter therefore show that the posting does not survive without its write-back.
// SaveDone must stay false, or a second try would be skipped instead of saved.
TEST_F(RequestSave, AFailureLeavesTheRequestsPendingAsTheyWere)
{
    const QString slip = counter();
    refuseWrites(conn(), "tbPharmaCommunication", "UPDATE", "The request table is locked.");
    EXPECT_EQ(entry->save("D022"), Saved::Failed);
    EXPECT_EQ(prompts->last().text, "The database server refused the save. Nothing was saved; the requests are kept so "
                                    "that you can try again. Please tell the person who looks after the server.");
    EXPECT_EQ(card().recordCount(), 0);
    EXPECT_EQ(pendingCount(), 3);
    EXPECT_EQ(counter(), slip);
    EXPECT_FALSE(entry->SaveDone);
    EXPECT_EQ(programEnds, 0);
}

// The grid was filled before the status changed, so it still shows the request as open; only a
// check against the table at save time can notice. Both an issued and a cancelled line are tried,
// since each writes back to its request in its own way.
TEST_F(RequestSave, ARequestProcessedAtAnotherDeskMeanwhileRefusesTheSave)
{
    for (const auto& [number, line] : {std::pair{&issued, "Line 1 (100101)"}, std::pair{&cancelled, "Line 2 (100106)"}}) {
        SCOPED_TRACE(number->toStdString());
        // Puts all three requests back to pending so that the next update leaves just one of them
        // processed, hence the 2 still pending below. The same form serves both rounds because a
        // refused save does not mark it as done.
        exec("UPDATE tbPharmaCommunication SET RecordStatus = NULL");
        exec("UPDATE tbPharmaCommunication SET RecordStatus = 'C' WHERE RequestNum = ?", {number->toLongLong()});
        EXPECT_EQ(entry->save("D022"), Saved::Refused);
        EXPECT_EQ(prompts->last().text, QString(line) + ": the request " + *number
                                            + " was already processed at another desk. Nothing was saved.");
        EXPECT_EQ(card().recordCount(), 0);
        EXPECT_EQ(pendingCount(), 2);
        EXPECT_FALSE(entry->SaveDone);
    }
}

// The cancel goes to the line's own request, whatever item the clerk put on the line first.
TEST_F(RequestSave, ACancelledLineCancelsItsOwnRequestWhateverItemItShows)
{
    const QString op = request("454B", "OPD", "100106", 1);
    // With nothing on hand at the location, even a quantity of 1 is too much. That brings up the
    // over-stock question and then the picker, which is how the out-patient line gets its
    // substitute.
    exec("UPDATE tbInvent SET OnHand = 0 WHERE ItemID = '100106' AND LocationID = '21'");
    const struct {
        bool outPatient;
        const char* id;
        const char* station;
        QString number;
        bool substituted; // else typed over
    } cases[] = {{false, "26001202", "3B", cancelled, false}, {true, "454B", "OPD", op, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        open(c.outPatient ? outPatientForm() : inPatientForm(), c.id, c.station);
        const int r = c.outPatient ? 1 : 2;
        ASSERT_EQ(cells.TextMatrix(r, kRequestNumber), c.number);
        if (c.substituted) {
            overStockAnswers("2");
            // The picker's choice is arranged before the quantity is committed, because the commit
            // does not return until its dialogs have been answered.
            pickerChooses("100112");
            ASSERT_TRUE(commitQuantity(r, "1")) << prompts->texts().join(" | ").toStdString();
        } else {
            ASSERT_TRUE(commitCode(r, "100112")) << prompts->texts().join(" | ").toStdString();
        }
        ASSERT_EQ(cells.TextMatrix(r, kCode), "100112");
        prompts->answer(BoxAnswer::Yes);
        entry->cancelLine(r);
        EXPECT_EQ(entry->save("D022"), Saved::Posted) << prompts->texts().join(" | ").toStdString();
        EXPECT_EQ(status(c.number), "X");
    }
}

// A save that would post no line and change no request is refused, not reported as done.
TEST_F(RequestSave, ASaveWithNothingToWriteIsRefused)
{
    // Neither patient has a request in this test, so the form shows one empty row. Cancelling it
    // gets past the check for incomplete entries, but with no item and no request number behind it
    // there is nothing to post or to cancel.
    for (const bool outPatient : {false, true}) {
        SCOPED_TRACE(outPatient ? "OP" : "IP");
        // No request listed: the one empty row, cancelled.
        open(outPatient ? outPatientForm() : inPatientForm(), outPatient ? "454B" : "26001203", outPatient ? "OPD" : "4C");
        prompts->answer(BoxAnswer::Yes);
        ASSERT_TRUE(entry->cancelLine(1));
        const QString slip = counter();
        EXPECT_EQ(entry->save("D022"), Saved::Refused);
        EXPECT_EQ(prompts->last().text, "There is nothing to save.");
        EXPECT_FALSE(entry->SaveDone);
        EXPECT_FALSE(entry->LinesProcessed);
        EXPECT_EQ(counter(), slip);
    }
    EXPECT_EQ(pendingCount(), 3);
}

// A request number is read as a number only when it is one; nothing else stands for 0.
TEST_F(RequestSave, ARequestNumberThatIsNoNumberRefusesTheSave)
{
    // "R7" goes on the issued line and "12A" on the cancelled one, so both kinds of write-back are
    // covered. "12A" begins with digits: a reading that stopped at the letter would address
    // request 12, which belongs to someone else or to nobody.
    for (const auto& [r, number] : {std::pair{1, "R7"}, std::pair{2, "12A"}}) {
        SCOPED_TRACE(number);
        const QString kept = cells.TextMatrix(r, kRequestNumber);
        cells.setTextMatrix(r, kRequestNumber, number);
        EXPECT_EQ(entry->save("D022"), Saved::Refused);
        EXPECT_EQ(prompts->last().text, "Line " + QString::number(r) + " (" + cells.TextMatrix(r, kCode)
                                            + "): the request number \"" + number + "\" is not a number. Nothing was saved.");
        EXPECT_EQ(card().recordCount(), 0);
        EXPECT_EQ(pendingCount(), 3);
        cells.setTextMatrix(r, kRequestNumber, kept);
    }
}

// The amount on the line is the amount posted: one not above zero refuses the save, naming the
// line, instead of being replaced by a price.
TEST_F(RequestSave, TheAmountShownIsTheAmountPosted)
{
    request("455B", "OPD", "100101", 2); // 2 x 4.50, a senior citizen
    RequestEntry& e = open(outPatientForm(), "455B", "OPD");
    ASSERT_EQ(cells.TextMatrix(1, kAmount), "9.00");
    // The quantity stays at 2, so the amount alone causes the refusal: 9.00 less 100 percent is
    // 0.00.
    e.header.discount = "100"; // a whole discount leaves nothing to charge
    e.toggleDiscount(1);
    ASSERT_EQ(cells.TextMatrix(1, kAmount), "0.00");
    EXPECT_EQ(e.save("D022"), Saved::Refused);
    EXPECT_EQ(prompts->last().text, "Please check the quantity or amount of the entered items. Some entries have zero value!");
    EXPECT_TRUE(posted("455B").isEmpty());

    // The first toggle takes the whole discount off again, so that the 20 percent is reckoned from
    // 9.00 and not from 0.00. The second toggle applies it: 9.00 less 1.80 is 7.20, and that
    // figure must reach the stock card unchanged.
    e.toggleDiscount(1);
    ASSERT_TRUE(e.confirmDiscount("20"));
    e.toggleDiscount(1);
    ASSERT_EQ(cells.TextMatrix(1, kAmount), "7.20");
    EXPECT_EQ(e.save("D022"), Saved::Posted) << prompts->texts().join(" | ").toStdString();
    const db::Recordset rs = posted("455B");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_DOUBLE_EQ(rs.number("Amount"), 7.2);
}

TEST_F(RequestSave, RefusalsComeBeforeAnythingIsWritten)
{
    const struct Case {
        const char* name;
        std::function<void()> arrange;
        // The codes with a control character are written as two adjoining literals because a hex
        // escape takes in every hex digit that follows it: without the break, the 22 would become
        // part of the escape. U+0085 is given as its two UTF-8 bytes.
        const char* doctor;
        const char* message;
    } cases[] = {
        {"doctor", [this] { prompts->answer(BoxAnswer::No); }, "",
         "Requesting Doctor is Empty.. Do you wish to proceed?"},
        {"zero", [this] { cells.setTextMatrix(1, kIssued, "0"); }, "D022",
         "Please check the quantity or amount of the entered items. Some entries have zero value!"},
        {"decimals", [this] { cells.setTextMatrix(1, kIssued, "1.5"); }, "D022",
         "Some of the quantities entered have decimals in it. Please check quantities."},
        {"inactive", [this] { exec("UPDATE tbInvMaster SET ItemStatus = 1 WHERE ItemID = '100108'"); }, "D022",
         "Item in line  3 was set to inactive. Please refer to pharmacy warehouse staff or choose another Item."},
        {"item gone", [this] { exec("DELETE FROM tbInvent WHERE ItemID = '100101'"); }, "D022",
         "Line 1 (100101): the item is no longer found at this location. Nothing was saved."},
        {"a control character in the doctor's code", [] {}, "D0\x01" "22",
         "The doctor's code holds a character that cannot be saved. Nothing was saved; please type it again."},
        {"U+0085 in the doctor's code", [] {}, "D0\xC2\x85" "22",
         "The doctor's code holds a character that cannot be saved. Nothing was saved; please type it again."},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first) { // a fresh grid and database per case
            // The test framework sets the fixture up once per test, not once per case. Cases
            // change the grid or delete rows, so the fixture is torn down and set up by hand
            // between them, and the three pending requests are there again each time.
            TearDown();
            SetUp();
        }
        first = false;
        c.arrange();
        EXPECT_EQ(entry->save(c.doctor), Saved::Refused);
        EXPECT_EQ(prompts->last().text, c.message);
        EXPECT_EQ(card().recordCount(), 0);
        EXPECT_EQ(pendingCount(), 3);
        EXPECT_FALSE(entry->SaveDone);
    }
}

// Here the one empty row is left as it is. It is refused as incomplete, with another message than
// the same row gets once it has been cancelled.
TEST_F(RequestSave, NothingSavableIsRefused)
{
    open(inPatientForm(), "26001203", "4C");
    EXPECT_EQ(entry->save("D014"), Saved::Refused);
    EXPECT_EQ(prompts->last().text, "Entries has incomplete information.  Please check.");
    EXPECT_EQ(prompts->last().icon, BoxIcon::Warning);
}

TEST_F(RequestSave, GaskolmStampsTheApprovalOfThisSaveAndTheDialysisStationTagsItsLines)
{
    mdlMain::ClientName = "GASKOLM";
    mdlMain::IsHasValidation = true;
    // The approval dialog runs inside save, so the handler that fills it in must be registered
    // first. The user it enters is the one expected in VerifyID; the UserID of the session plays
    // no part in that.
    platform::setModalHandler("frmDeletePassword", [](QDialog& d) {
        auto& dlg = static_cast<frmDeletePassword&>(d);
        dlg.txtUserID->setText("9001");
        dlg.txtPassword->setText("SUPER9");
        dlg.cmdEnter->click();
        return dlg.result();
    });
    // Lower case with blanks around it on purpose: the in-patient form must still recognise the
    // dialysis station and set HemoTag to 1.
    entry->RequestedStationID = " di ";
    EXPECT_EQ(entry->save("D022"), Saved::Posted) << prompts->texts().join(" | ").toStdString();
    const db::Recordset rs = card();
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text("VerifyID"), "9001");
    EXPECT_EQ(rs.value("HemoTag").toInt(), 1);
    // This flag lives outside the fixture's own members, so it is switched off here to keep later
    // saves from asking for an approval.
    mdlMain::IsHasValidation = false;
}

// The blanks around the remark are there to be trimmed, and 2 pieces at 50.00 make the amount of
// 100. The callback is counted because it has to run on a skipped save too, although nothing is
// posted then.
TEST_F(RequestSave, AnOutPatientSaveAcknowledgesTheAlertAndPostsTrimmedValues)
{
    const QString number = request("454B", "OPD", "100102", 2, " at bedside ");
    RequestEntry& e = open(outPatientForm(), "454B", "OPD");
    int acknowledged = 0;
    e.acknowledgeAlert = [&] { ++acknowledged; };
    EXPECT_EQ(e.save("D031"), Saved::Posted) << prompts->texts().join(" | ").toStdString();
    const db::Recordset rs = posted("454B");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text("RoomID"), "OP");
    EXPECT_EQ(rs.text("PatientType"), "O");
    EXPECT_EQ(rs.text("Remarks"), "at bedside");
    EXPECT_DOUBLE_EQ(rs.number("Amount"), 100);
    EXPECT_EQ(status(number), "C");
    EXPECT_EQ(acknowledged, 1);
    // Saved once: a second Save only acknowledges again.
    EXPECT_EQ(e.save("D031"), Saved::Skipped);
    EXPECT_EQ(acknowledged, 2);
}

// Gathers what the previews showed over a whole test. The count goes up with each window and the
// file is replaced, but parameters are replaced name by name and never cleared, so one that a
// later slip does not set keeps its earlier value.
struct Previewed {
    int shown = 0;
    QString file;
    QHash<QString, QString> parameters;
};

// Stands in for the clerk at the report window, with or without pressing Print. The handler keeps
// a reference to `seen`, which must therefore outlive every preview it answers. A window without a
// report is still counted, but leaves the file and parameters as they were.
void previewInto(Previewed& seen, bool pressPrint)
{
    platform::setModalHandler("frmView", [&seen, pressPrint](QDialog& d) {
        auto& view = static_cast<frmView&>(d);
        view.show(); // loads
        ++seen.shown;
        const std::shared_ptr<reportengine::Report> report = view.shownReport() ? view.shownReport() : view.pubReport();
        if (!report)
            return 0;
        seen.file = report->fileName();
        for (const reportengine::ParameterField& f : report->parameterFields())
            seen.parameters.insert(f.name(), f.currentValue().toString());
        if (pressPrint)
            view.cmdPrint->click();
        // Events still queued by the click are handled first, so that a window which closes itself
        // has done so. Its visibility is then read before hide(), which would make every window
        // look closed. One still open returns 0, as if closed without printing; otherwise the
        // window's own result is passed on.
        QCoreApplication::processEvents();
        const bool open = view.isVisible();
        view.hide();
        return open ? 0 : view.result();
    });
}

TEST_F(RequestSave, PrintSaveChoosesTheSlipFileAndFillsItsParameters)
{
    CashInfo().setHospitalName("St. Jude's Hospital");
    CashInfo().setHospitalAddress("Annex Bldg.");
    // The update covers a database that already has this switch and the insert one that does not;
    // either way it ends at 1, which turns the preview on.
    exec("UPDATE tbInvSwitch SET KeyValue = 1 WHERE IDKey = '99'");
    exec("INSERT INTO tbInvSwitch (IDKey, KeyValue, Description) SELECT '99', 1, 'Preview the request slip' "
         "WHERE NOT EXISTS (SELECT 1 FROM tbInvSwitch WHERE IDKey = '99')");
    Previewed seen;
    previewInto(seen, false);
    // Read before saving, because the save moves the counter on and the slip must bear the number
    // that was used.
    const QString slip = counter();
    EXPECT_TRUE(entry->printSave("D022")) << prompts->texts().join(" | ").toStdString();
    EXPECT_EQ(seen.shown, 1);
    EXPECT_TRUE(seen.file.endsWith("/ChargeSlip.rpt")) << seen.file.toStdString();
    // ROOM joins the room and the station, and TRANSTYPE is "CF" although the same line is posted
    // with TransType "CS". Only the names listed here are checked; a further parameter on the
    // report would not fail the test.
    const QHash<QString, QString> expected{
        {"NAME", "VILLANUEVA, CORAZON MENDOZA"}, {"ADMNUM", "26001202"}, {"HOSPNUM", "000452"},
        {"ROOM", "305 (3B)"}, {"ENCODER", "DELA CRUZ, JUAN"}, {"ISSUEDBY", "N201"},
        {"TRANSTYPE", "CF"}, {"INPUTUSERID", "0001"}, {"REFNUM", slip}, {"TRANSDATE", ""},
        {"DOCTOR", "SALAZAR, TERESA"}, {"ACCOUNT", ""},
        {"HOSPITALNAME", "St. Jude's Hospital"}, {"HOSPITALADDRESS", "Annex Bldg."},
        {"@IDNUM", "26001202"}, {"@VARUSERID", "0001"}, {"@REFNUMBER", slip},
    };
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(seen.parameters.value(it.key()), it.value()) << it.key().toStdString();
    // Closed without Print: the form prints it after the window closes.
    EXPECT_EQ(reportengine::printJobs().size(), 1);
    EXPECT_TRUE(entry->SlipPrinted);
    // The slip's lines are the issued one, keyed as the report reads them.
    const db::Recordset lines = db::openProcedure(conn(), "Pharma_ChargeSlipPrint", {"26001202", "0001", slip});
    ASSERT_EQ(lines.recordCount(), 1);
    EXPECT_EQ(lines.text("ItemID"), "100101");

    // The report file by station and form.
    const struct {
        bool outPatient;
        const char* station;
        const char* file;
    } files[] = {
        {false, "DI", "ChargeSlipHEMO.rpt"}, {false, "di ", "ChargeSlipHEMO.rpt"}, {false, "3B", "ChargeSlip.rpt"},
        {true, "DI", "OPDChargeSlipHEMO.rpt"}, {true, "di", "OPDChargeSlip.rpt"}, {true, "DI ", "OPDChargeSlip.rpt"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(std::string(f.outPatient ? "OP " : "IP ") + "'" + f.station + "'");
        const QString id = f.outPatient ? "454B" : "26001203";
        // The request is stored under the tidy station code while the form is opened with the
        // spelling under test, so only the form's spelling varies. A new request is needed each
        // round because the save before it has used up the last one.
        request(id, QString(f.station).trimmed().toUpper(), "100112", 1);
        open(f.outPatient ? outPatientForm() : inPatientForm(), id, f.station);
        EXPECT_TRUE(entry->printSave("D014")) << prompts->texts().join(" | ").toStdString();
        EXPECT_TRUE(seen.file.endsWith("/" + QString(f.file))) << seen.file.toStdString();
        if (f.outPatient) {
            // Earlier previews left a doctor's name in the collected parameters, so an empty value
            // here means that the out-patient slip really sets DOCTOR to nothing.
            EXPECT_EQ(seen.parameters.value("DOCTOR"), "");
            EXPECT_EQ(seen.parameters.value("ACCOUNT"), "PERSONAL");
        }
    }
}

TEST_F(RequestSave, AnOutPatientRequestSlipNamesTheDoctorItsLinesWerePostedWith)
{
    exec("UPDATE tbInvSwitch SET KeyValue = 1 WHERE IDKey = '99'");
    exec("INSERT INTO tbInvSwitch (IDKey, KeyValue, Description) SELECT '99', 1, 'Preview the request slip' "
         "WHERE NOT EXISTS (SELECT 1 FROM tbInvSwitch WHERE IDKey = '99')");
    QString room, text;
    // Pictures are written only when this variable names a folder, which must already exist; an
    // ordinary run writes none.
    const QString shots = qEnvironmentVariable("DALVO_SCREENSHOTS");
    platform::setModalHandler("frmView", [&](QDialog& d) {
        auto& view = static_cast<frmView&>(d);
        view.resize(1100, 760);
        view.show();
        QCoreApplication::processEvents();
        const std::shared_ptr<reportengine::Report> report = view.shownReport() ? view.shownReport() : view.pubReport();
        if (report) {
            for (const reportengine::ParameterField& f : report->parameterFields())
                if (f.name() == "ROOM")
                    room = f.currentValue().toString();
            // The doctor is looked for in the text of the rendered pages, not among the
            // parameters: the out-patient form hands over an empty DOCTOR, so the name can come
            // only from the posted lines.
            for (const reportengine::Page& page : report->render().pages)
                text += page.plainText();
            if (!shots.isEmpty())
                report->render().pageImage(0).save(QDir(shots).filePath("outpatient-request-slip.png"));
        }
        if (!shots.isEmpty())
            view.grab().save(QDir(shots).filePath("outpatient-request-slip-in-report-window.png"));
        view.hide();
        return 0;
    });
    // NAVARRO's visit, processed with Dr. Bernardo: the form hands the room over as it always has.
    request("454B", "OPD", "100112", 1);
    RequestEntry& e = open(outPatientForm(), "454B", "OPD");
    EXPECT_TRUE(e.printSave("D031")) << prompts->texts().join(" | ").toStdString();
    EXPECT_EQ(room, "OPD (OP)");
    EXPECT_TRUE(text.contains("Doctor:  BERNARDO, LUIS")) << text.toStdString();
    EXPECT_FALSE(text.contains("Doctor:  OPD")) << text.toStdString();
}

TEST_F(RequestSave, PrintedFromThePreviewOrInTheClientsNumberOfCopies)
{
    // The insert only makes sure that the switch exists; the updates that follow turn the preview
    // on for the first part and off for the second.
    exec("INSERT INTO tbInvSwitch (IDKey, KeyValue, Description) SELECT '99', 0, 'Preview the request slip' "
         "WHERE NOT EXISTS (SELECT 1 FROM tbInvSwitch WHERE IDKey = '99')");
    // Print pressed in the preview: no further copy, for HORVI too.
    exec("UPDATE tbInvSwitch SET KeyValue = 1 WHERE IDKey = '99'");
    mdlMain::ClientName = "HORVI";
    // Three copies are stored so that a form which printed again after the preview would show up
    // as more than the one job expected.
    platform::SaveSetting("Dalvo Module", "Settings", "ChargeSlipCopies", "3");
    platform::setModalHandler("QPrintDialog", [](QDialog&) { return int(QDialog::Accepted); });
    Previewed seen;
    previewInto(seen, true);
    EXPECT_TRUE(entry->printSave("D022"));
    EXPECT_EQ(seen.shown, 1);
    EXPECT_EQ(reportengine::printJobs().size(), 1);

    exec("UPDATE tbInvSwitch SET KeyValue = 0 WHERE IDKey = '99'");
    // HORVI gets the stored number of copies, and 0 means none at all. Another client gets one
    // copy even though 3 is stored.
    const struct {
        const char* client;
        const char* stored;
        int jobs;
    } copies[] = {{"HORVI", "0", 0}, {"HORVI", "1", 1}, {"HORVI", "3", 3}, {"DEMO", "3", 1}};
    for (const auto& c : copies) {
        SCOPED_TRACE(std::string(c.client) + " " + c.stored);
        mdlMain::ClientName = c.client;
        platform::SaveSetting("Dalvo Module", "Settings", "ChargeSlipCopies", c.stored);
        // The jobs are cleared each round so that the count belongs to this slip alone.
        reportengine::clearPrintJobs();
        request("26001203", "4C", "100112", 1);
        open(inPatientForm(), "26001203", "4C");
        EXPECT_TRUE(entry->printSave("D014"));
        EXPECT_EQ(reportengine::printJobs().size(), c.jobs);
    }
    // Still 1 from the first part: with the switch off, none of the four rounds opened a preview.
    EXPECT_EQ(seen.shown, 1);
}

TEST_F(RequestSave, PrintSaveAfterARefusedSavePrintsNothing)
{
    cells.setTextMatrix(1, kIssued, "1.5");
    EXPECT_FALSE(entry->printSave("D022"));
    EXPECT_TRUE(reportengine::printJobs().isEmpty());
    EXPECT_FALSE(entry->SlipPrinted);
    EXPECT_EQ(card().recordCount(), 0);
    // The doctor asked twice when the clerk goes on without one: Print / Save, then the save.
    cells.setTextMatrix(1, kIssued, "1");
    prompts->answer(BoxAnswer::Yes).answer(BoxAnswer::No);
    EXPECT_FALSE(entry->printSave(""));
    // Yes and then No tells the two questions apart: if only Print / Save asked, the Yes would let
    // the save go through and the card would not be empty.
    EXPECT_EQ(prompts->texts().count("Requesting Doctor is Empty.. Do you wish to proceed?"), 2);
    EXPECT_EQ(card().recordCount(), 0);
}

} // namespace
} // namespace requests_test
