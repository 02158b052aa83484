// A slip's, patient's and invoice's look-ups over years of history, through the desk's own
// functions: a hospital's stock card of each size given (ten busy items, one of them with a
// twelfth of the lines, 2,000 ordinary ones, 15% cash sales), paid receipts a third as many as the
// lines and registrations a tenth as many, opened and closed once as a day's start and end (the
// desk keeps its statistics itself); then each look-up for the ten busiest items against the same
// for ten ordinary ones, and each measure against the same at the first size, with its goal.
//   bench_lookups [--rows 1000000,3000000] [--runs 5] [--server <host>[:<port>]/<database>] [--only <text>]
// On a server each size gets a database of its own, made afresh beside the one given
// (<database>_<rows>), and every look-up is measured twice: right after the load, before the
// server has statistics (as after a restore, autovacuum not yet run), and after the desk's own
// analysis of its tables.
#include "Generated.h"
#include "Measure.h"
#include "app/Globals.h"
#include "components/OPDListPrevious.h"
#include "components/Session.h"
#include "components/clsDrug.h"
#include "components/clsIssuedMedicines.h"
#include "components/patientlist.h"
#include "db/CashInvoices.h"
#include "db/CashListPages.h"
#include "db/Connection.h"
#include "db/Procedures.h"
#include "db/ServerFunctions.h"
#include "db/Statistics.h"
#include "shared/PostingSave.h"
#include "shared/StockCard.h"
#include "shared/clsAssessInfo.h"
#include <QApplication>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

namespace {

using bench::Figures;
using bench::measure;

// The desk's today is the clock's: its lists of today and before read it.
const QDate kToday = QDate::currentDate();
constexpr int kBusyItems = 10;  // IT0 .. IT9
constexpr int kItems = 2000;    // the ordinary ones, IT10 .. IT2009
constexpr int kBusyEvery = 12;  // one line in twelve is IT0's, another in twelve one of IT1 .. IT9's
constexpr int kSlipLines = 4;
constexpr double kWithinOrdinary = 2.0, kWithinFirstSize = 1.5, kWithinAnalysed = 5.0;
constexpr double kFirstScreenMs = 300, kMemoryMiB = 50;
// The last names the registrations are given: four syllables of these, one patient in seven
// "DELA " before them (a name with a blank).
const char* const kSyllables = "BALCRUDELGARMENPASREYSANTORVIL";
// A last name's beginning as typed, and a hospital number's (ten patients at any size). The names'
// beginnings are of admitted patients, and each holds more than a screen of them at any size (a
// hundredth of the patients, and a seventh of that with "DELA "): a search is timed by the screen
// it shows, not by how many more patients the years bring it.
const QString kNameSearch = QStringLiteral("TORSAN");
const QString kBlankNameSearch = QStringLiteral("DELA TORSAN");
const QString kNumberSearch = QStringLiteral("10012");
// A last name held by thousands (two patients in 38), stored in several cases and with trailing blanks.
const QString kCommonNameSearch = QStringLiteral("SANTOS");
constexpr double kWithinLaterSearches = 2.0;

bool isCash(qint64 i) { return i % 20 >= 1 && i % 20 <= 3; }
// A slip is one patient's; the number of patients is no multiple of the busy items' cycle, so
// that every patient has as many lines of each item at any size.
int patientsFor(int rows) { return std::max(1000, rows / 100) + 1; }
int daysFor(int rows) { return std::max(10, rows / 1000); }
// The busy item of line i (0 .. 9), or -1 for an ordinary one.
int busyItemOf(qint64 i)
{
    if (i % kBusyEvery == 0)
        return 0;
    if (i % kBusyEvery == kBusyEvery / 2)
        return int(1 + (i / kBusyEvery) % (kBusyItems - 1));
    return -1;
}

// The stock card over rows/1000 days before today, receipts and registrations up to today, in
// the SQL both engines run.
void generate(db::Connection& c, int rows)
{
    const int days = daysFor(rows);
    const QString& numbers = bench::kNumbers;
    // Millions of lines in one statement take a server minutes, not a clerk's statement's time.
    const int timeout = c.commandTimeout();
    c.setCommandTimeout(3600);
    db::Transaction t(c);
    bench::makeDays(c, kToday.addDays(-days), days + 1);
    c.execute(numbers + "INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc) SELECT 'IT' || i, 'SUPPLY', 'NO. ' || i FROM n",
              {kBusyItems + kItems});
    // Line i: IT0 every twelfth line, IT1 .. IT9 in turn on every twelfth line from the sixth,
    // else one of the ordinary items; cash sales under invoices of three lines, the rest under
    // patients' slips of four.
    c.execute(numbers +
                  "INSERT INTO tbInvStockCard (RefNum, ItemID, IdNum, LocationID, SummaryCode, Quantity, Amount, TransDate, "
                  "UserID) SELECT CASE WHEN i % 20 BETWEEN 1 AND 3 THEN 'CI' || (i / 20) ELSE 'SL' || (i / ?) END, "
                  "CASE WHEN i % ? = 0 THEN 'IT0' WHEN i % ? = ? THEN 'IT' || (1 + (i / ?) % ?) ELSE 'IT' || (? + i % ?) END, "
                  "CASE WHEN i % 20 BETWEEN 1 AND 3 THEN 'CASH' ELSE 'A' || ((i / ?) % ?) END, 'L1', "
                  "CASE WHEN i % 10 = 9 THEN 'CC' ELSE 'CS' END, 1, 12.5, "
                  "d.daytext || ' 10:00:00', 'E1' FROM n JOIN benchday d ON d.d = (i * ?) / ?",
              {rows, kSlipLines, kBusyEvery, kBusyEvery, kBusyEvery / 2, kBusyEvery, kBusyItems - 1, kBusyItems, kItems,
               kSlipLines, patientsFor(rows), days, rows});
    // Cash assessments of one item each, a third as many as the lines, over the same days and
    // today; all but one in twenty paid: the cash queue's lists.
    const int assessments = rows / 3;
    c.execute(numbers +
                  "INSERT INTO BILLING.tbCashAssessment (RefNum, Name, ItemID, Quantity, Amount, UserID, TransDate) "
                  "SELECT 'AS' || i, 'BUYER ' || (i % 50), 'IT' || (? + i % ?), 1, 12.5, 'E1', d.daytext || ' 09:00:00' "
                  "FROM n JOIN benchday d ON d.d = (i * ?) / ?",
              {assessments, kBusyItems, kItems, days + 1, assessments});
    c.execute(numbers +
                  "INSERT INTO BILLING.tbCashCommunication (RefNum, IdNum, HospNum, AssessNum, CashierID, TransDate) "
                  "SELECT 'OR' || i, 'CASH', 'CASH', 'AS' || i, 'E1', d.daytext || ' 11:00:00' "
                  "FROM n JOIN benchday d ON d.d = (i * ?) / ? WHERE i % 20 <> 0",
              {assessments, days + 1, assessments});
    // Patients a tenth as many as the lines, every other one admitted, the others seen as
    // out-patients, registered over the same days and today; the last five days' admissions
    // not yet discharged.
    const int patients = std::max(1000, rows / 10);
    const auto syllable = [](int place) {
        return QString("SUBSTR('%1', CAST(1 + 3 * ((i / %2) % 10) AS INTEGER), 3)").arg(kSyllables).arg(place);
    };
    // Two patients in 38 are SANTOS, stored as clerks typed it over the years (in three cases,
    // and with trailing blanks), half of them admitted. First names of three syllables.
    const auto firstSyllable = [](int place) {
        return QString("SUBSTR('%1', CAST(1 + 3 * (((i * 7) / %2) % 10) AS INTEGER), 3)").arg(kSyllables).arg(place);
    };
    c.execute(numbers + "INSERT INTO PATIENT_DATA.tbMaster (HospNum, LastName, FirstName, MiddleName) "
                        "SELECT CAST(100000 + i AS TEXT), CASE WHEN i % 38 IN (5, 6) THEN "
                        "(CASE (i / 38) % 4 WHEN 0 THEN 'SANTOS' WHEN 1 THEN 'Santos' WHEN 2 THEN 'santos' "
                        "ELSE 'SANTOS   ' END) ELSE CASE WHEN i % 7 = 0 THEN 'DELA ' ELSE '' END || " +
                  syllable(1) + " || " + syllable(10) + " || " + syllable(100) + " || " + syllable(1000) + " END, " +
                  firstSyllable(1) + " || " + firstSyllable(10) + " || " + firstSyllable(100) + ", 'REYES' FROM n",
              {patients});
    c.execute(numbers + "INSERT INTO PATIENT_DATA.tbPatient (IDNum, HospNum, AdmDate, RoomID, DcrDate) "
                        "SELECT 'AD' || i, CAST(100000 + i AS TEXT), d.daytext || ' 08:00:00', 'R1', "
                        "CASE WHEN d.d > ? THEN NULL ELSE d.daytext || ' 16:00:00' END "
                        "FROM n JOIN benchday d ON d.d = (i * ?) / ? WHERE i % 2 = 0",
              {patients, days - 5, days + 1, patients});
    c.execute(numbers + "INSERT INTO PATIENT_DATA.tbOutPatient (IDNum, HospNum, AdmDate) "
                        "SELECT 'OP' || i, CAST(100000 + i AS TEXT), d.daytext || ' 08:00:00' "
                        "FROM n JOIN benchday d ON d.d = (i * ?) / ? WHERE i % 2 = 1",
              {patients, days + 1, patients});
    c.execute("DROP TABLE benchday");
    t.commit();
    c.setCommandTimeout(timeout);
}

// A non-cash issue line of the k-th busy item, or of an ordinary item, near the middle of the
// history: its slip, patient, item.
struct Line {
    QString slip, patient, item;
};
Line lineAt(int rows, bool busy, int k)
{
    qint64 i = rows / 2 + k * 997;
    while (isCash(i) || i % 10 == 9 || (busy ? busyItemOf(i) != k : busyItemOf(i) >= 0))
        ++i;
    return {"SL" + QString::number(i / kSlipLines), "A" + QString::number((i / kSlipLines) % patientsFor(rows)),
            busy ? "IT" + QString::number(k) : "IT" + QString::number(kBusyItems + i % kItems)};
}

struct Results {
    std::map<QString, double> median; // by measure
};

QString fig(const Figures& f) { return QString::asprintf("%9.3f %9.3f %9.3f", f.min, f.median, f.max); }

QString ratio(double x, double within, const char* of)
{
    return QString::asprintf("  %6.2fx of %s (goal %.1fx: %s)", x, of, within, x <= within ? "met" : "MISSED");
}

// One measure's line: its figures, against the measure named `against` and against the same at
// the first size.
void report(Results& out, const QString& label, const Figures& f, const QString& against = {},
            const Results* base = nullptr)
{
    QString line = QString("%1 %2").arg(label, -58).arg(fig(f));
    if (!against.isEmpty() && out.median.count(against))
        line += ratio(f.median / std::max(1e-6, out.median[against]), kWithinOrdinary, "ordinary");
    if (base && base->median.count(label))
        line += ratio(f.median / std::max(1e-6, base->median.at(label)), kWithinFirstSize, "first size");
    out.median[label] = f.median;
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// How much more memory the process took at its peak while f ran than it held before, in MiB.
double memoryOf(const std::function<void()>& f)
{
    bench::resetPeak();
    const double before = bench::statusMiB("VmRSS");
    f();
    return bench::peakMiB() - before;
}

void stockLine(db::Connection& c, const QString& slip, const QString& item, const QString& patient, const char* code,
               double quantity, const QString& memo)
{
    c.execute("INSERT INTO tbInvStockCard (RefNum, ItemID, IdNum, LocationID, SummaryCode, Quantity, Amount, "
              "CreditMemoNum, TransDate, UserID) VALUES (?, ?, ?, 'L1', ?, ?, 12.5, ?, ?, 'E1')",
              {slip, item, patient, QString(code), quantity, memo.isEmpty() ? QVariant() : QVariant(memo),
               kToday.toString("yyyy-MM-dd") + " 12:00:00"});
}

// Measures whose name holds this text alone (--only), all when empty.
QString g_only;
bool wanted(const QString& label) { return label.contains(g_only); }

// Every look-up, the busy items' against the ordinary ones'; `tag` names the round.
void lookups(int rows, int runs, const QString& tag, Results& out, const Results* base)
{
    // A run is `calls` calls of f, its figures per call: a look-up of a tenth of a millisecond
    // is timed over several, so that a wake-up of the server's process does not make its figure.
    const auto timed = [&](const QString& label, const std::function<void()>& f, const QString& against = {},
                           int calls = 1) {
        if (!wanted(label))
            return;
        Figures per = measure(runs, [&] {
            for (int k = 0; k < calls; ++k)
                f();
        });
        per = {per.min / calls, per.median / calls, per.max / calls};
        report(out, label, per, against, base);
    };
    db::Connection& c = mdlMain::conn();
    // The desk's drug component, as its start makes it: the in-patient save takes its numbers from it.
    auto component = std::make_shared<Selvak::clsDrug>();
    Selvak::clsDrug& drug = *component;
    QString cs = c.connectionString();
    drug.InitConnect(cs);
    mdlMain::DrugComponent = component;
    Pellory::clsIssuedMedicines issued;
    issued.InitConnection(cs);
    for (const bool busy : {false, true}) {
        const QString kind = busy ? "busiest items" : "ordinary items";
        QList<Line> memo;
        for (int k = 0; k < 10; ++k)
            memo << lineAt(rows, busy, k);
        const auto name = [&](const char* what) { return tag + what + ", " + kind; };
        const auto measureOne = [&](const char* what, const std::function<void()>& f, int calls = 1) {
            timed(name(what), f, busy ? tag + what + ", ordinary items" : QString(), calls);
        };
        // One line's look-ups, of the busiest item or an ordinary one, each timed over 20 calls.
        constexpr int kCalls = 20;
        measureOne("QuantityIssued", [&] { drug.Drug.QuantityIssued(memo[0].patient, memo[0].item); }, kCalls);
        measureOne("LoadIssued", [&] { issued.LoadIssued(memo[0].patient, memo[0].slip, memo[0].item); }, kCalls);
        measureOne("ChargedFromLocation", [&] { stockcard::ChargedFromLocation(memo[0].slip, memo[0].item, memo[0].patient); },
                   kCalls);
        measureOne("ItemReturnedOnSlip", [&] { stockcard::ItemReturnedOnSlip(memo[0].slip, memo[0].item); }, kCalls);
        // The memo's ten lines typed, each looked up as the returns window does.
        measureOne("memo of ten lines typed", [&] {
            for (const Line& l : memo) {
                issued.LoadIssued(l.patient, l.slip, l.item);
                drug.Drug.QuantityIssued(l.patient, l.item);
                stockcard::ChargedFromLocation(l.slip, l.item, l.patient);
            }
        });
        // The save's lock: from its begin to its commit, its lines written and stamped. Rolled
        // back as it ends: every run writes the same lines.
        for (const bool verifier : {true, false})
            measureOne(verifier ? "memo's save, lock held, verifier" : "memo's save, lock held, no verifier", [&] {
                db::Transaction t(c);
                for (const Line& l : memo) {
                    stockLine(c, l.slip, l.item, l.patient, "CC", -1, "BENCHCM");
                    if (verifier)
                        stockcard::StampVerifier("E2", l.slip, l.item, c);
                }
            });
        // The in-patient save of the same ten items, through the desk's save under a new charge
        // slip: the whole save runs in its transaction, so its time is the lock's.
        for (const bool verifier : {true, false})
            measureOne(verifier ? "in-patient save, lock held, verifier" : "in-patient save, lock held, no verifier", [&] {
                postingsave::PostingPlan plan;
                plan.patientId = memo[0].patient;
                plan.printUser = "BENCH";
                plan.verifier = verifier ? "E2" : "";
                for (int k = 0; k < memo.size(); ++k)
                    plan.lines.append({k + 1, memo[k].item, "SUPPLY", 1, 12.5});
                plan.postLine = [&](const postingsave::PostingLine& line, const QString& slip) {
                    stockLine(c, slip, line.itemId, plan.patientId, "CS", line.quantity, {});
                };
                if (!postingsave::postUnderChargeSlip(plan, c).saved)
                    std::printf("!! the in-patient save was refused\n");
            });
    }
    // The cash-invoice return window: the day's invoices as it opens, an invoice entered, its
    // Find; the search of cash transactions; a reprint by the buyer's name.
    const QString day = kToday.addDays(-daysFor(rows) / 2).toString("MM/dd/yyyy");
    qint64 i = rows / 2;
    while (!isCash(i))
        ++i;
    const QString invoice = "CI" + QString::number(i / 20);
    timed(tag + "cash invoices of a day", [&] { db::openProcedure(c, "Pharma_CashDalvoInvoiceList", {day, ""}); });
    timed(tag + "an invoice's lines", [&] { db::openProcedure(c, "Pharma_CashDalvoCIDetails", {invoice}); });
    timed(tag + "an invoice found by its number", [&] { db::cashInvoicesBeginningWith(c, invoice); });
    timed(tag + "cash transactions searched by number",
          [&] { AssessInfo().PatientListCashReturn(invoice); });
    timed(tag + "reprint by the buyer's name",
          [&] { db::openProcedure(c, "Pharma_GetCashReprint", {QString("BUYER 7")}); });
    // The cash queue's lists of everything before today: the first screen, as each opens and
    // searched by a name; "paid before" against "paid today" in memory.
    const QString paidBefore = tag + "paid before, first screen";
    timed(paidBefore, [&] { db::CashListPager(db::CashListPager::List::PaidBefore).next(c); });
    if (out.median.count(paidBefore))
        std::printf("%-58s %s\n", "", qPrintable(QString::asprintf("(goal %.0f ms: %s)", kFirstScreenMs,
                                                                     out.median[paidBefore] <= kFirstScreenMs ? "met" : "MISSED")));
    timed(tag + "paid before searched by name, first screen",
          [&] { db::CashListPager(db::CashListPager::List::PaidBefore, QString("BUYER 7")).next(c); });
    timed(tag + "unpaid before, first screen",
          [&] { db::CashListPager(db::CashListPager::List::UnpaidBefore).next(c); });
    timed(tag + "paid today", [&] { db::openProcedure(c, "PharmaDalvo_LoadPaidAssessment", {1}); });
    if (wanted(tag + "paid before opened")) {
        const double before = memoryOf([&] { db::CashListPager(db::CashListPager::List::PaidBefore).next(c); });
        const double today = memoryOf([&] { db::openProcedure(c, "PharmaDalvo_LoadPaidAssessment", {1}); });
        std::printf("%s\n", qPrintable(QString::asprintf("%spaid before opened: %.1f MiB more at its peak, paid today %.1f MiB "
                                                         "(goal within %.0f MiB: %s)",
                                                         qPrintable(tag), before, today, kMemoryMiB,
                                                         before - today <= kMemoryMiB ? "met" : "MISSED")));
    }
    // The admission and visit pick lists, searched by a last name's beginning (with a blank, too)
    // and by a hospital number's, and opened on every patient.
    Ostley::frmPatientList admissions(c, false);
    Drummage::frmOPDListPrevious visits(c);
    for (const auto& [what, text] :
         {std::pair{"a last name", kNameSearch}, std::pair{"a last name with a blank", kBlankNameSearch},
          std::pair{"a name held by thousands", kCommonNameSearch}, std::pair{"a number", kNumberSearch},
          std::pair{"no text (the whole list)", QString()}}) {
        timed(tag + "admissions searched by " + what, [&] { admissions.Search(text); });
        timed(tag + "visits searched by " + what, [&] { visits.Search(text); });
    }
    // The first search after the sign-in against the later ones.
    for (const char* list : {"admissions", "visits"}) {
        const QString later = tag + list + " searched by a name held by thousands";
        const QString first = tag + "first after sign-in: " + list + " searched by a name held by thousands";
        if (out.median.count(first) && out.median.count(later))
            std::printf("%-58s %s\n", qPrintable(first),
                        qPrintable(ratio(out.median[first] / std::max(1e-6, out.median[later]), kWithinLaterSearches,
                                         "later ones")));
    }
    mdlMain::DrugComponent.reset();
}

// The pick lists' first search after the sign-in, before any other look-up: each list's timed once.
void firstSearches(const QString& tag, Results& out)
{
    db::Connection& c = mdlMain::conn();
    // The desk has shown its sign-in and main window before any search: a list's font is laid out
    // once here, so that the first search is not charged the font's loading.
    {
        Ostley::frmPatientList list(c, false);
        QFontMetrics(list.grdItems->font()).horizontalAdvance(kCommonNameSearch);
    }
    for (const bool visits : {false, true}) {
        const QString label = tag + "first after sign-in: " + (visits ? "visits" : "admissions") +
            " searched by a name held by thousands";
        if (!wanted(label))
            continue;
        Ostley::frmPatientList admissionList(c, false);
        Drummage::frmOPDListPrevious visitList(c);
        components::PickList& list = visits ? static_cast<components::PickList&>(visitList) : admissionList;
        report(out, label, measure(1, [&] { list.Search(kCommonNameSearch); }, false));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The pick lists are windows, never shown here.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QHash<QString, QString> named = bench::namedArguments(app.arguments());
    const int runs = named.value("--runs", "5").toInt();
    g_only = named.value("--only");
    const QString given = named.value("--server");
    QList<int> sizes;
    for (const QString& s : named.value("--rows", "1000000,3000000").split(','))
        sizes << s.toInt();
    Results first;
    for (int at = 0; at < sizes.size(); ++at) {
        const int rows = sizes[at];
        const QString server = given.isEmpty() ? QString() : bench::freshDatabase(given, rows);
        QTemporaryDir dir;
        Results now;
        {
            // The data loaded, then a day's start and end: the desk opened, its look-ups used, closed.
            auto c = bench::openGenerated(server, dir, rows, generate, "stock-card lines");
            // The clerk signs in on a connection of its own: the server's process that loaded the
            // data has already read every page and planned on every table, and its first search
            // would be no first search after a sign-in.
            if (!server.isEmpty())
                c = db::Connection::openServer(db::parseServerSettings(server));
            mdlMain::SessionUser = std::make_shared<Kelmor_User::clsCurrentUser>();
            mdlMain::SessionUser->signIn(std::move(c), "E1", "CLERK", "CLERK");
            if (!server.isEmpty()) {
                std::printf("-- right after the load, the server without statistics:\n");
                firstSearches("unanalysed: ", now);
                lookups(rows, runs, "unanalysed: ", now, nullptr);
                // As the desk's sign-in starts it.
                mdlMain::conn().keepStatisticsCurrent();
                mdlMain::conn().serverAnalysis()->wait();
                std::printf("-- the desk analysed %d tables\n", mdlMain::conn().serverAnalysis()->analysed());
            } else {
                mdlMain::conn().keepStatisticsCurrent();
                lookups(rows, 1, "day one: ", now, nullptr);
                now.median.clear();
            }
            QElapsedTimer closing;
            closing.start();
            mdlMain::SessionUser.reset();
            std::printf("-- the desk closed in %.0f ms\n", closing.nsecsElapsed() / 1e6);
        }
        auto c = server.isEmpty() ? db::Connection::openFolder(dir.path())
                                  : db::Connection::openServer(db::parseServerSettings(server));
        mdlMain::SessionUser = std::make_shared<Kelmor_User::clsCurrentUser>();
        mdlMain::SessionUser->signIn(std::move(c), "E1", "CLERK", "CLERK");
        mdlMain::conn().keepStatisticsCurrent();
        std::printf("-- %d lines, the next day (min/median/max ms):\n", rows);
        firstSearches("", now);
        lookups(rows, runs, "", now, at == 0 ? nullptr : &first);
        if (!server.isEmpty()) {
            std::printf("-- right after the load against after the desk's analysis:\n");
            for (const auto& [label, ms] : now.median)
                if (label.startsWith("unanalysed: "))
                    std::printf("%-58s %s\n", qPrintable(label.mid(12)),
                                qPrintable(ratio(ms / std::max(1e-6, now.median[label.mid(12)]), kWithinAnalysed, "analysed")));
        }
        mdlMain::SessionUser.reset();
        if (at == 0)
            first = now;
    }
    return 0;
}
