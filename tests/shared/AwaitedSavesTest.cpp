// The marks a workstation keeps of saves whose commit the server has not confirmed: on the disk
// before the save's transaction begins (nothing of the workstation's waited for while the save
// lock is held), so a desk killed at any moment after has its answer told at the next sign-in;
// the server's answer never told wrong, even once it no longer keeps its own mark; the files
// kept the user's alone, never lost to damage, and each taken up by one desk.
#include "components/Session.h"
#include "db/AwaitedSaves.h"
#include "db/Connection.h"
#include "db/PgSession.h"
#include "platform/AppError.h"
#include "platform/RegistryStore.h"
#include "shared/SaveFailure.h"
#include "support/AwaitedMarks.h"
#include "support/DeskFixture.h"
#include "support/FileModes.h"
#include <QDir>
#include <algorithm>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <atomic>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>

namespace {
namespace awaited = db::awaitedsaves;

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    f.write(bytes);
}

QStringList settingsFiles() { return QDir(platform::registryFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System); }
using testsupport::awaitedMarkFiles;
using testsupport::awaitedMarksText;

// A mark as a desk keeps it; its desk ends when the holder goes.
QJsonObject mark(const QString& server, const QString& label)
{
    return QJsonObject{{"server", server},
                       {"token", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                       {"process", "0"},
                       {"sessionStart", ""},
                       {"serverStart", ""},
                       {"label", label},
                       {"work", "save"}};
}
void keepOrphan(const QJsonObject& m)
{
    awaited::Holder ended;
    ASSERT_TRUE(awaited::keep(m, ended));
}

class AwaitedSaves : public testsupport::DeskFixture {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        prompts->allowUnscriptedOk();
        keeper = mdlMain::SessionUser;
    }
    void TearDown() override
    {
        mdlMain::SessionUser = keeper;
        DeskFixture::TearDown();
    }

    // A desk signed in on the test's server (its database), as the sign-in window does.
    void signIn()
    {
        auto desk = std::make_shared<Kelmor_User::clsCurrentUser>();
        desk->signIn(testsupport::secondConnection(keeper->SQLConnection()), "0002", "SANTOS, MARIA", "CLERK");
        mdlMain::SessionUser = desk;
    }
    // What the clerk is told at the first action after a sign-in there.
    QString toldAtSignIn()
    {
        prompts->shown.clear();
        signIn();
        conn().scalar("SELECT 1");
        const QString told = prompts->texts().join(" | ");
        mdlMain::SessionUser = keeper;
        return told;
    }
    db::Connection& keeping() { return keeper->SQLConnection(); }
    // The workstation's key of the test's server and database, as the desk files its marks.
    QString serverKey()
    {
        const QString cs = keeping().connectionString();
        return db::connectionStringElement(cs, "Data Source") + ":" + db::connectionStringElement(cs, "Port") + "/" +
               db::connectionStringElement(cs, "Catalog");
    }
    void admin(const QString& sql)
    {
        QSqlQuery q(keeping().qt());
        ASSERT_TRUE(q.exec(sql)) << qPrintable(sql) << ": " << q.lastError().text().toStdString();
    }
    // A commit of a stock-card line whose remark starts "held-" waits, after everything else
    // of it is done, until the test lets it go; one remarked "refused" is refused at its commit.
    void holdCommits()
    {
        const QString schema = db::pg::schemaOf("INVENTORY");
        admin("CREATE FUNCTION " + schema +
              ".at_commit() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
              "IF NEW.remarks LIKE 'held-%' THEN PERFORM pg_advisory_xact_lock(76011); END IF; "
              "IF NEW.remarks = 'refused' THEN RAISE EXCEPTION 'refused at the commit'; END IF; RETURN NULL; END $$");
        admin("CREATE CONSTRAINT TRIGGER at_commit AFTER INSERT ON " + schema +
              ".tbinvstockcard DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION " + schema + ".at_commit()");
    }
    std::shared_ptr<Kelmor_User::clsCurrentUser> keeper;
};

int rowsOf(db::Connection& c, const QString& tag)
{
    return c.scalar("SELECT COUNT(*) FROM tbInvStockCard WHERE Remarks = ?", {tag}).toInt();
}

// Waits until a session of the test's database runs a COMMIT that waits on the test's lock;
// its process, 0 when none came.
int commitHeld(db::Connection& c)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000) {
        const int pid = c.scalar("SELECT pid FROM pg_stat_activity WHERE datname = current_database() AND "
                                 "wait_event_type = 'Lock' AND query = 'COMMIT'")
                            .toInt();
        if (pid)
            return pid;
        QThread::msleep(50);
    }
    return 0;
}

// A file replaced by a copy of itself, as a restore or sync tool puts one in place: written
// beside it, then renamed over it.
void replaceByCopy(const QString& path)
{
    const QString copy = path + ".synced";
    ASSERT_TRUE(QFile::copy(path, copy)) << qPrintable(path);
    ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()), 0) << qPrintable(path);
}

// What stands at a path, as far as a test can tell without opening it: its kind, mode and owner,
// and a plain file's bytes or a folder's names.
QString standing(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("nothing");
    QString state = QString::number(st.st_mode, 8) + u' ' + QString::number(st.st_uid) + u' ';
    if (S_ISREG(st.st_mode))
        state += QString::fromUtf8(readBytes(path));
    if (S_ISDIR(st.st_mode))
        state += QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).join(u',');
    return state;
}

bool sessionGone(db::Connection& c, int pid)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000) {
        if (c.scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?", {pid}).toInt() == 0)
            return true;
        QThread::msleep(50);
    }
    return false;
}
} // namespace

// A desk killed (SIGKILL) while its COMMIT waits on the server, or before it sent its COMMIT:
// its mark was on the disk before its transaction began. While it lives no other sign-in takes
// the mark up (nor ends its session); once it is gone, the next sign-in tells the server's answer
// once, naming the entry, whether the commit went through or not.
TEST_F(AwaitedSaves, ADeskKilledAtItsCommitHasItsAnswerToldAtTheNextSignIn)
{
    if (!keeping().isServer())
        GTEST_SKIP() << "a commit on the server";
    holdCommits();
    auto lock = testsupport::secondConnection(keeping());
    enum class Cut { Committed, NotCommitted, BeforeCommit };
    for (const Cut cut : {Cut::Committed, Cut::NotCommitted, Cut::BeforeCommit}) {
        const bool committed = cut == Cut::Committed;
        const QString tag = QString("held-%1").arg(committed ? "committed" : cut == Cut::NotCommitted ? "not" : "open");
        const QString label = "the charges of " + tag;
        SCOPED_TRACE(qPrintable(tag));
        lock->scalar("SELECT pg_advisory_lock(76011)");
        QProcess desk;
        const QDateTime started = QDateTime::currentDateTime();
        QStringList args{keeping().connectionString(), registryDir.path(), tag};
        if (cut == Cut::BeforeCommit)
            args << "open";
        desk.start(DALVO_CUT_DESK, args);
        int pid = 0;
        if (cut == Cut::BeforeCommit) {
            // Its line written, its transaction open, no COMMIT sent.
            while (!desk.readAllStandardOutput().contains("open") && desk.waitForReadyRead(30000)) {
            }
            pid = lock->scalar("SELECT pid FROM pg_stat_activity WHERE datname = current_database() AND state = "
                               "'idle in transaction'")
                      .toInt();
        } else
            pid = commitHeld(*lock);
        ASSERT_NE(pid, 0) << desk.readAllStandardError().toStdString();
        const QDateTime saving = QDateTime::currentDateTime();
        EXPECT_TRUE(awaitedMarksText().contains(label)) << "on the disk before COMMIT left";

        EXPECT_EQ(toldAtSignIn().toStdString(), "") << "a living desk's mark is its own";
        EXPECT_EQ(lock->scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?", {pid}).toInt(), 1)
            << "its commit goes on";

        desk.kill();
        ASSERT_TRUE(desk.waitForFinished(10000));
        EXPECT_EQ(desk.exitStatus(), QProcess::CrashExit);
        EXPECT_FALSE(desk.readAllStandardOutput().contains("committed"));
        if (committed) {
            // The server finishes the commit the desk sent, then finds the desk gone.
            lock->scalar("SELECT pg_advisory_unlock(76011)");
            ASSERT_TRUE(sessionGone(*lock, pid));
        }
        const QString told = toldAtSignIn();
        EXPECT_EQ(told.toStdString(),
                  (committed ? "The earlier save of " + label + " went through: charge slip " + tag +
                                   " is saved, and the patient's posted list shows it. It was not saved again."
                             : testsupport::closedUnsavedWords(told, label, {}, started, saving))
                      .toStdString());
        EXPECT_EQ(rowsOf(*lock, tag), committed ? 1 : 0) << "as told";
        if (!committed)
            lock->scalar("SELECT pg_advisory_unlock(76011)");
        EXPECT_FALSE(awaitedMarksText().contains(label));
        EXPECT_EQ(toldAtSignIn().toStdString(), "") << "told once";
    }
}

// The mark is on the disk before the transaction begins, and nothing of the marks changes while
// the save lock is held; a commit the server answered leaves none, nor does one it refused, nor
// a transaction rolled back.
TEST_F(AwaitedSaves, AnAnsweredCommitLeavesNoMark)
{
    if (!keeping().isServer())
        GTEST_SKIP() << "a commit on the server";
    holdCommits();
    for (const QString tag : {"confirmed", "refused", "rolled back"}) {
        SCOPED_TRACE(qPrintable(tag));
        QString atBegin, atCommit;
        int modeAtBegin = -1;
        keeping().watchStatements([&](const QString& sql, const QVariantList&) {
            if (sql == QLatin1String("BEGIN")) {
                atBegin = testsupport::awaitedMarksState() + awaitedMarksText();
                const QStringList held = testsupport::awaitedMarksHeld();
                modeAtBegin = held.size() != 1 ? -1 : testsupport::modeBits(QDir(awaited::folder()).filePath(held.first()));
            }
            if (sql == QLatin1String("COMMIT"))
                atCommit = testsupport::awaitedMarksState() + awaitedMarksText();
        });
        QString told;
        try {
            keeping().noteEntry(7, tag, "the charges of " + tag);
            db::Transaction t(keeping());
            keeping().execute("INSERT INTO tbInvStockCard (RefNum, ItemID, IDNum, Quantity, Remarks) VALUES (?, 'ITM1', "
                              "'1001', 1, ?)",
                              {tag, tag});
            if (tag != "rolled back")
                t.commit();
        } catch (const platform::AppError& e) {
            told = e.description();
        }
        keeping().watchStatements({});
        EXPECT_EQ(told.isEmpty(), tag != "refused") << qPrintable(told);
        EXPECT_TRUE(atBegin.contains("the charges of " + tag));
        EXPECT_EQ(modeAtBegin, 0600);
        if (tag != "rolled back")
            EXPECT_EQ(atCommit.toStdString(), atBegin.toStdString()) << "nothing written while the save lock is held";
        EXPECT_FALSE(awaitedMarksText().contains(tag)) << qPrintable(awaitedMarkFiles().join(", "));
        EXPECT_EQ(rowsOf(keeping(), tag), tag == "confirmed" ? 1 : 0);
    }
    EXPECT_EQ(testsupport::modeBits(awaited::folder()), 0700);
}

// Another program holding a lock on everything of the marks (their folder, the earlier
// version's file and its lock) holds no save: this workstation saves with its marks kept, and
// another desk on the same server saves meanwhile without waiting on it. Neither waits: their
// saves cost what they cost a moment before, the two saving alike without the locks.
TEST_F(AwaitedSaves, ALockOnTheMarksHoldsNoSave)
{
    if (!keeping().isServer())
        GTEST_SKIP() << "saves of two desks on the server";
    ASSERT_TRUE(QDir().mkpath(awaited::folder()));
    for (const QString& path : {awaited::file(), awaited::file() + ".lock"})
        writeBytes(path, R"({"marks": []})");
    const auto median = [](QList<qint64> times) {
        if (times.isEmpty())
            return qint64(0);
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    };
    int saves = 0;
    QString keptAtCommit;
    // This workstation saves for `ms` while another desk saves beside it; each save's time, this
    // workstation's and the other desk's.
    const auto savingBeside = [&](const char* kind, qint64 ms, QList<qint64>& ours, QList<qint64>& others) {
        QTemporaryDir otherWorkstation;
        QProcess other;
        other.start(DALVO_CUT_DESK,
                    {keeping().connectionString(), otherWorkstation.path(), QString("beside-") + kind, "repeat", QString::number(ms)});
        ASSERT_TRUE(other.waitForStarted());
        keeping().watchStatements([&](const QString& sql, const QVariantList&) {
            if (sql == QLatin1String("COMMIT"))
                keptAtCommit = awaitedMarksText();
        });
        QElapsedTimer running;
        running.start();
        while (running.elapsed() < ms) {
            QElapsedTimer one;
            one.start();
            const QString tag = QString("%1-%2").arg(kind).arg(++saves);
            keeping().noteEntry(8, tag, "the charges of " + tag);
            db::Transaction t(keeping());
            keeping().execute("INSERT INTO tbInvStockCard (RefNum, ItemID, IDNum, Quantity, Remarks) VALUES (?, 'ITM1', "
                              "'1001', 1, ?)",
                              {tag, QString(kind)});
            t.commit();
            ours << one.elapsed();
            EXPECT_TRUE(keptAtCommit.contains("the charges of " + tag)) << "kept, the locks held";
        }
        keeping().watchStatements({});
        ASSERT_TRUE(other.waitForFinished(30000));
        EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
        for (const QString& line : QString::fromUtf8(other.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
            others << line.section(u' ', 1).toLongLong();
    };
    QList<qint64> oursFree, othersFree;
    savingBeside("free", 1500, oursFree, othersFree);

    QList<QProcess*> holders;
    for (const QString& path : {awaited::folder(), awaited::file(), awaited::file() + ".lock", platform::registryFolder()}) {
        auto* holder = new QProcess;
        holder->start("flock", {"--exclusive", path, "sleep", "60"});
        ASSERT_TRUE(holder->waitForStarted());
        holders << holder;
    }
    const auto freed = qScopeGuard([&] {
        for (QProcess* holder : holders) {
            holder->kill();
            holder->waitForFinished();
            delete holder;
        }
    });
    QThread::msleep(200); // the locks are taken

    QList<qint64> ours, others;
    const int before = saves;
    savingBeside("locked", 3000, ours, others);
    EXPECT_GT(others.size(), 1);
    EXPECT_EQ(rowsOf(keeping(), "locked"), saves - before);
    // A save that waited on the locks would wait for them to be freed, or for as long as a
    // sign-in waits on them (seconds): ten times what a save costs is far from either.
    EXPECT_LT(median(others), 10 * std::max<qint64>(1, median(othersFree))) << "the other desk never waited on this workstation";
    EXPECT_LT(median(ours), 10 * std::max<qint64>(1, median(oursFree)));
    EXPECT_TRUE(testsupport::awaitedMarksHeld().isEmpty()) << qPrintable(awaitedMarkFiles().join(", "));
}

// A save whose mark the server no longer has is told "did not go through" only when the server
// still keeps the marks of its time; else as unknown, naming the entry by when it was made and
// what it held, and never pointing at its number: a save that did not go through gave its number
// to the next one, which took it.
TEST_F(AwaitedSaves, AMarkTheServerNoLongerKeepsIsNeverToldAsNotSaved)
{
    if (!keeping().isServer())
        GTEST_SKIP() << "the server's marks";
    const auto epochDaysAgo = [&](int days) {
        return keeping().scalar("SELECT CAST(extract(epoch FROM now() - CAST(? AS integer) * interval '1 day') AS text)", {days}).toString();
    };
    struct Case {
        const char* name;
        int rowDaysAgo;   // the server's mark, -1: none
        bool cleared;     // a sign-in clears the old marks before this one's
        int writtenDaysAgo; // the workstation mark's time, -1: none (kept before its transaction began)
        int sessionDaysAgo; // its session's start, -1: none
        bool earlier;     // kept by an earlier version: the number it took, not what it held
        const char* told; // went through, not, unknown
    };
    const Case cases[] = {
        {"saved a month ago, its mark still there", 31, false, 31, 31, false, "went"},
        {"saved a month ago, its mark cleared since", 31, true, 31, 31, false, "unknown"},
        {"not saved, a month ago", -1, false, 31, 31, false, "unknown"},
        {"not saved, a month ago, its time kept with the session's", -1, false, -1, 31, false, "unknown"},
        {"not saved, yesterday", -1, false, 1, 1, false, "not"},
        {"not saved yesterday, its session a month old", -1, false, 1, 40, false, "not"},
        {"not saved yesterday, kept before the server gave its time", -1, false, -1, 1, false, "not"},
        {"an earlier version's mark, its session a month ago", -1, false, -1, 31, true, "unknown"},
        {"an earlier version's mark, its session yesterday", -1, false, -1, 1, true, "not"},
        {"a mark that says nothing of its time", -1, false, -1, -1, false, "unknown"},
    };
    const QDateTime madeAt(QDate(2026, 11, 14), QTime(10, 32, 5));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString tag = QString("aged-%1").arg(++n);
        const QString label = "the charges of " + tag;
        QJsonObject m = mark(serverKey(), label);
        m["where"] = "the patient's posted list";
        if (c.earlier) {
            m["document"] = "charge slip C" + tag;
            m["number"] = "C" + tag;
        } else
            m["contents"] = "PARACETAMOL 500MG TAB (2); GAUZE 4X4 (10)";
        m["kept"] = madeAt.toUTC().toString(Qt::ISODate);
        m["written"] = c.writtenDaysAgo < 0 ? QString() : epochDaysAgo(c.writtenDaysAgo);
        m["sessionStart"] = c.sessionDaysAgo < 0 ? QString() : epochDaysAgo(c.sessionDaysAgo);
        if (c.rowDaysAgo >= 0)
            keeping().execute("INSERT INTO dalvo.save_mark (token, written, document, number, shown_in) VALUES (CAST(? AS "
                              "uuid), now() - CAST(? AS integer) * interval '1 day', ?, ?, 'the patient''s posted list')",
                              {m["token"].toString(), c.rowDaysAgo, "charge slip C" + tag, "C" + tag});
        keepOrphan(m);
        if (c.cleared) {
            // A desk signing in clears the server's old marks.
            db::ServerSettings s = db::pg::testServer();
            s.database = db::connectionStringElement(keeping().connectionString(), "Catalog");
            db::Connection::openServer(s);
            ASSERT_TRUE(keeping().scalar("SELECT 1 FROM dalvo.save_mark WHERE token = CAST(? AS uuid)", {m["token"].toString()}).isNull());
        }
        // The number, given back, taken by a later save of the same patient.
        keeping().execute("INSERT INTO tbInvStockCard (RefNum, ItemID, IDNum, Quantity, Remarks) VALUES (?, 'ITM1', '1001', "
                          "1, 'a later save')",
                          {"C" + tag});
        const QString told = toldAtSignIn();
        const QString expected =
            QString(c.told) == "went"
                ? "The earlier save of " + label + " went through: charge slip C" + tag +
                      " is saved, and the patient's posted list shows it. It was not saved again."
            : QString(c.told) == "not"
                ? "The earlier save of " + label + " did not go through: nothing of it was saved. It was made on "
                      "11/14/2026 at 10:32 AM" + QString(c.earlier ? "" : " and held PARACETAMOL 500MG TAB (2); GAUZE 4X4 (10)") +
                      ". Its window was closed meanwhile, so it must be entered again."
            : c.earlier
                ? "The database server can no longer tell whether the earlier save of " + label +
                      " went through: it keeps its record of a save for a month only. It was made on 11/14/2026 at "
                      "10:32 AM. Before it is entered again, check the patient's posted list for an entry of 11/14/2026 "
                      "about 10:32 AM. Its number is not enough to tell: a later save may have taken it."
                : "The database server can no longer tell whether the earlier save of " + label +
                      " went through: it keeps its record of a save for a month only. It was made on 11/14/2026 at "
                      "10:32 AM and held PARACETAMOL 500MG TAB (2); GAUZE 4X4 (10). Before it is entered again, check "
                      "the patient's posted list for an entry of 11/14/2026 about 10:32 AM with those items.";
        EXPECT_EQ(told.toStdString(), expected.toStdString());
        EXPECT_FALSE(QString(c.told) == "unknown" && told.contains("C" + tag)) << "never the number alone";
        EXPECT_EQ(toldAtSignIn().toStdString(), "") << "told once";
    }
}

// A file of marks that cannot be read (the earlier version's one file, or a mark's own) is set
// aside whole, never written over, and the clerk is told where it is; the next mark is kept as
// usual. A mark's file that its desk made but never wrote (it ended at once) held no save that
// reached the server: it goes without a word.
TEST_F(AwaitedSaves, ADamagedFileIsSetAsideAndTold)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool ownMark; // a mark's own file, not the earlier version's
    };
    const Case cases[] = {
        {"cut short", R"({"marks": [{"server": "S", "token": "a1", "label": "the charges of REYES, ANA")", false},
        {"not a text", QByteArray("\x00\xff\xfe\x13 marks", 10), false},
        {"a list, not marks", "[1, 2, 3]", false},
        {"marks that are not a list", R"({"marks": "the charges of REYES, ANA"})", false},
        {"a mark cut short", R"({"server": "S", "token": ")", true},
        {"a mark that names no save", R"({"server": "S", "token": "not a save's"})", true},
    };
    QStringList asides;
    QHash<QString, QByteArray> asideBytes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir().mkpath(awaited::folder()));
        const QString damaged = c.ownMark ? QDir(awaited::folder()).filePath("none." + QString::number(asides.size()) + ".mark")
                                          : awaited::file();
        writeBytes(damaged, c.bytes);
        prompts->shown.clear();
        awaited::Holder desk;
        EXPECT_TRUE(awaited::takeUp("S", desk).isEmpty());
        awaited::tellNotices();
        ASSERT_EQ(prompts->shown.size(), 1);
        const QString told = prompts->last().text;
        const QStringList now = QDir(platform::registryFolder()).entryList({"Awaited saves, unreadable *"}, QDir::Files);
        ASSERT_EQ(now.size(), asides.size() + 1) << qPrintable(now.join(", "));
        QString aside;
        for (const QString& name : now)
            if (!asides.contains(name))
                aside = QDir(platform::registryFolder()).filePath(name);
        asides = now;
        EXPECT_TRUE(told.startsWith("The answers this workstation awaited from the database server on earlier saves "
                                    "could not be read"))
            << qPrintable(told);
        EXPECT_TRUE(told.contains(QDir::toNativeSeparators(aside))) << qPrintable(told);
        EXPECT_EQ(readBytes(aside), c.bytes) << "set aside whole";
        EXPECT_FALSE(QFileInfo::exists(damaged));
        asideBytes.insert(aside, c.bytes);
        EXPECT_EQ(testsupport::modeBits(aside), 0600);
        const QJsonObject next = mark("S", "the charges of " + QString(c.name));
        ASSERT_TRUE(awaited::keep(next, desk));
        EXPECT_TRUE(awaitedMarksText().contains(next["label"].toString()));
        awaited::forget(next["token"].toString(), desk);
    }
    for (auto it = asideBytes.cbegin(); it != asideBytes.cend(); ++it)
        EXPECT_EQ(readBytes(it.key()), it.value()) << "never written over: " << qPrintable(it.key());

    // Made and never written, or left free by a desk that ended.
    const QString empty = QDir(awaited::folder()).filePath("none.empty.mark");
    const QString free = QDir(awaited::folder()).filePath("none.free.mark");
    writeBytes(empty, "");
    writeBytes(free, QByteArray(4096, ' '));
    prompts->shown.clear();
    awaited::Holder desk;
    EXPECT_TRUE(awaited::takeUp("S", desk).isEmpty());
    awaited::tellNotices();
    EXPECT_TRUE(prompts->shown.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(empty));
    EXPECT_FALSE(QFileInfo::exists(free));
}

// The marks an earlier version kept in one file are taken up as before: a sign-in moves each into
// the folder (those a living desk of it holds stay), tells it, and leaves no copy behind.
TEST_F(AwaitedSaves, TheEarlierVersionsMarksAreTakenUp)
{
    awaited::Holder living;
    ASSERT_TRUE(living.ready());
    QJsonObject orphan = mark("S", "the charges of an earlier desk");
    QJsonObject held = mark("S", "the charges of a desk still running");
    held["holder"] = living.id();
    writeBytes(awaited::file(), QJsonDocument(QJsonObject{{"marks", QJsonArray{orphan, held}}}).toJson());
    awaited::Holder desk;
    const QList<QJsonObject> taken = awaited::takeUp("S", desk);
    ASSERT_EQ(taken.size(), 1);
    EXPECT_EQ(taken.first()["label"].toString(), "the charges of an earlier desk");
    const QByteArray left = readBytes(awaited::file());
    EXPECT_TRUE(left.contains("a desk still running"));
    EXPECT_FALSE(left.contains("an earlier desk"));
    awaited::forget(orphan["token"].toString(), desk);
    EXPECT_FALSE(awaitedMarksText().contains("an earlier desk"));
    awaited::Holder later;
    EXPECT_TRUE(awaited::takeUp("S", later).isEmpty());
}

// The files and their folders are the user's alone whatever is found: a loosened one is
// tightened when read at sign-in, and a link in a mark's place is set aside, never followed.
TEST_F(AwaitedSaves, WhatIsFoundLoosenedIsTightenedOrReplaced)
{
    const testsupport::UsualUmask umask;
    QTemporaryDir outside;
    const QString elsewhere = outside.filePath("elsewhere");
    struct Case {
        const char* name;
        std::function<void(const QString& markFile)> loosen;
    };
    const Case cases[] = {
        {"a mark readable by all", [&](const QString& f) { testsupport::setModeBits(f, 0644); }},
        {"the marks' folder open to all", [&](const QString&) { testsupport::setModeBits(awaited::folder(), 0755); }},
        {"the settings folder open to all", [&](const QString&) { testsupport::setModeBits(platform::registryFolder(), 0755); }},
        {"a link in a mark's place", [&](const QString& f) {
             QFile::remove(f);
             QFile::link(elsewhere, f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(elsewhere, "someone else's");
        testsupport::setModeBits(elsewhere, 0644);
        const QJsonObject m = mark("S", "the charges of " + QString(c.name));
        keepOrphan(m);
        const QStringList files = testsupport::awaitedMarksHeld();
        ASSERT_EQ(files.size(), 1);
        const QString markFile = QDir(awaited::folder()).filePath(files.first());
        c.loosen(markFile);
        prompts->shown.clear();
        awaited::Holder desk;
        awaited::takeUp("another server", desk); // a sign-in with nothing to take up
        awaited::tellNotices();
        EXPECT_EQ(testsupport::modeBits(platform::registryFolder()), 0700);
        EXPECT_EQ(testsupport::modeBits(awaited::folder()), 0700);
        if (QFileInfo::exists(markFile))
            EXPECT_EQ(testsupport::modeBits(markFile), 0600);
        EXPECT_FALSE(QFileInfo(markFile).isSymLink());
        EXPECT_EQ(readBytes(elsewhere), "someone else's");
        EXPECT_EQ(testsupport::modeBits(elsewhere), 0644);
        QFile::remove(markFile);
    }
}

// Desks of the same user signing in at once: each mark is taken up by one of them, and a mark
// a living desk holds is taken by none.
TEST_F(AwaitedSaves, TwoDesksSigningInAtOnceTakeAMarkOnce)
{
    // The test's own desk, signed in, holds its own.
    const QStringList living = settingsFiles().filter(".desk-");
    const QStringList livingSlots = awaitedMarkFiles();
    // The moment between a holder's (or a slot's) making and its lock, widened.
    awaited::setBeforeLockHook([] { QThread::usleep(QRandomGenerator::global()->bounded(3000)); });
    const auto unhooked = qScopeGuard([] { awaited::setBeforeLockHook({}); });
    for (int round = 0; round < 20; ++round) {
        keepOrphan(mark("S", QString("the charges of round %1").arg(round)));
        awaited::Holder first, second;
        std::atomic<int> ready{0};
        QList<QJsonObject> a, b;
        const auto signIn = [&](awaited::Holder& desk, QList<QJsonObject>& taken) {
            ++ready;
            while (ready < 2)
                std::this_thread::yield();
            taken = awaited::takeUp("S", desk);
        };
        std::thread one([&] { signIn(first, a); });
        std::thread two([&] { signIn(second, b); });
        one.join();
        two.join();
        EXPECT_EQ(a.size() + b.size(), 1) << "round " << round;
        awaited::Holder third;
        EXPECT_TRUE(awaited::takeUp("S", third).isEmpty()) << "held by a living desk";
        for (const QJsonObject& m : a)
            awaited::forget(m["token"].toString(), first);
        for (const QJsonObject& m : b)
            awaited::forget(m["token"].toString(), second);
    }
    // The holds of desks that ended, and their free slots, are not left behind.
    EXPECT_EQ(awaitedMarkFiles(), livingSlots);
    EXPECT_EQ(settingsFiles().filter(".desk-"), living);
}

// A desk whose holder file is removed, or replaced by another file, under it keeps its marks from
// every other sign-in, makes its holder again before its next mark, and once it has ended its
// marks are taken up as any ended desk's.
TEST_F(AwaitedSaves, ADeskWhoseHolderWasRemovedKeepsItsMarks)
{
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced" : "removed");
        QString holderFile;
        QJsonObject first = mark("S", "the charges of the first"), second = mark("S", "the charges of the second");
        {
            awaited::Holder desk;
            EXPECT_TRUE(awaited::takeUp("S", desk).isEmpty());
            ASSERT_TRUE(awaited::keep(first, desk));
            holderFile = QDir(platform::registryFolder()).filePath(settingsFiles().filter(desk.id()).value(0));
            ASSERT_TRUE(QFile::remove(holderFile)) << qPrintable(holderFile);
            if (replaced)
                writeBytes(holderFile, "another file");
            {
                awaited::Holder other;
                EXPECT_TRUE(awaited::takeUp("S", other).isEmpty()) << "a living desk's mark";
            }
            EXPECT_TRUE(awaitedMarksText().contains("the charges of the first"));
            ASSERT_TRUE(awaited::keep(second, desk));
            EXPECT_NE(readBytes(holderFile), "another file") << "made again";
            {
                awaited::Holder other;
                EXPECT_TRUE(awaited::takeUp("S", other).isEmpty()) << "a living desk's marks";
            }
        } // the desk ends with both marks awaited
        awaited::Holder later;
        QStringList taken;
        for (const QJsonObject& m : awaited::takeUp("S", later)) {
            taken << m["label"].toString();
            awaited::forget(m["token"].toString(), later);
        }
        taken.sort();
        EXPECT_EQ(taken, (QStringList{"the charges of the first", "the charges of the second"}));
        EXPECT_FALSE(QFileInfo::exists(holderFile)) << "the ended desk's holder is not left behind";
    }
}

// Copies put in place of a living desk's files by a restore or sync tool (its free slot, or its
// slot and its holder, before its save; the slot holding its mark and its holder while its commit
// waits): its mark stands at its slot's name, no other sign-in takes it while the desk lives, and
// once the desk is killed the next sign-in tells the entry once; answered to the desk itself, it
// leaves nothing to tell when the desk is killed after.
TEST_F(AwaitedSaves, ADesksMarkStaysItsOwnWhateverIsCopiedOverItsFiles)
{
    if (!keeping().isServer())
        GTEST_SKIP() << "a commit on the server";
    holdCommits();
    auto lock = testsupport::secondConnection(keeping());
    struct Case {
        const char* name;
        bool holder;  // the holder replaced as well as the slots
        bool atCommit; // replaced while the commit waits, else once signed in
        bool answered; // the commit let go, else the desk killed
    };
    const Case cases[] = {
        {"the free slot, before the save", false, false, false},
        {"the free slot and the holder, before the save", true, false, false},
        {"the mark's slot and the holder, at the commit", true, true, false},
        {"the mark's slot, at the commit, answered", false, true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString tag = QString("held-copied-%1").arg(++n);
        const QString label = "the charges of " + tag;
        lock->scalar("SELECT pg_advisory_lock(76011)");
        const QStringList holders = settingsFiles().filter(".desk-");
        QProcess desk;
        const QDateTime started = QDateTime::currentDateTime();
        desk.start(DALVO_CUT_DESK, {keeping().connectionString(), registryDir.path(), tag, "signed in"});
        while (!desk.readAllStandardOutput().contains("signed in") && desk.waitForReadyRead(30000)) {
        }
        QStringList own = settingsFiles().filter(".desk-");
        for (const QString& h : holders)
            own.removeAll(h);
        ASSERT_EQ(own.size(), 1) << desk.readAllStandardError().toStdString();
        const QString id = own.first().section(".desk-", 1);
        const auto copyOver = [&] {
            for (const QString& slot : awaitedMarkFiles().filter(id))
                replaceByCopy(QDir(awaited::folder()).filePath(slot));
            if (c.holder)
                replaceByCopy(QDir(platform::registryFolder()).filePath(own.first()));
        };
        if (!c.atCommit)
            copyOver();
        desk.write("save\n");
        ASSERT_TRUE(desk.waitForBytesWritten(10000));
        const int pid = commitHeld(*lock);
        ASSERT_NE(pid, 0) << desk.readAllStandardError().toStdString();
        const QDateTime saving = QDateTime::currentDateTime();
        if (c.atCommit)
            copyOver();
        EXPECT_TRUE(awaitedMarksText().contains(label)) << "in the file at its slot's name";

        EXPECT_EQ(toldAtSignIn().toStdString(), "") << "a living desk's mark is its own";
        EXPECT_TRUE(awaitedMarksText().contains(label)) << "not taken";
        EXPECT_EQ(lock->scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?", {pid}).toInt(), 1)
            << "its commit goes on";

        if (c.answered) {
            lock->scalar("SELECT pg_advisory_unlock(76011)");
            while (!desk.readAllStandardOutput().contains("committed") && desk.waitForReadyRead(30000)) {
            }
            desk.kill();
            ASSERT_TRUE(desk.waitForFinished(10000));
            EXPECT_EQ(rowsOf(*lock, tag), 1);
            EXPECT_EQ(toldAtSignIn().toStdString(), "") << "told to the desk that saved";
            continue;
        }
        desk.kill();
        ASSERT_TRUE(desk.waitForFinished(10000));
        const QString told = toldAtSignIn();
        EXPECT_EQ(told.toStdString(), testsupport::closedUnsavedWords(told, label, {}, started, saving).toStdString());
        lock->scalar("SELECT pg_advisory_unlock(76011)");
        EXPECT_EQ(rowsOf(*lock, tag), 0) << "as told";
        EXPECT_FALSE(awaitedMarksText().contains(label));
        EXPECT_EQ(toldAtSignIn().toStdString(), "") << "told once";
    }
}

// "Awaited saves" a link to another folder, found at a sign-in or only at a save: the link is set
// aside as it is and the clerk told; the marks are kept in a folder of their own, the user's
// alone, and the folder the link points to is never written, read or changed.
TEST_F(AwaitedSaves, AMarksFolderThatIsALinkIsSetAsideAndTold)
{
    for (const bool atTheSave : {false, true}) {
        SCOPED_TRACE(atTheSave ? "linked before a save" : "linked before a sign-in");
        QTemporaryDir outside;
        const QString target = outside.filePath("elsewhere");
        ASSERT_TRUE(QDir().mkpath(target));
        writeBytes(QDir(target).filePath("theirs.txt"), "someone else's");
        testsupport::setModeBits(target, 0755);
        const auto targetState = [&] {
            QString state = QString::number(testsupport::modeBits(target), 8) + u'\n';
            for (const QFileInfo& f : QDir(target).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                state += f.fileName() + u' ' + QString::number(f.size()) + u' ' +
                         QString::fromUtf8(readBytes(f.filePath()).toBase64()) + u'\n';
            return state;
        };
        const QString before = targetState();
        const auto linkFolder = [&] {
            QDir(awaited::folder()).removeRecursively();
            ASSERT_TRUE(QFile::link(target, awaited::folder()));
        };
        if (!atTheSave)
            linkFolder();
        prompts->shown.clear();
        awaited::Holder desk;
        EXPECT_TRUE(awaited::takeUp("S", desk).isEmpty());
        if (atTheSave)
            linkFolder();
        const QJsonObject m = mark("S", "the charges of a linked folder");
        {
            awaited::Holder cut; // a desk whose save was cut, ended
            ASSERT_TRUE(awaited::keep(m, cut));
        }
        awaited::tellNotices();
        ASSERT_EQ(prompts->shown.size(), 1) << qPrintable(prompts->texts().join(" | "));
        const QString told = prompts->last().text;
        const QStringList asides = QDir(platform::registryFolder()).entryList({"Awaited saves, unreadable *"}, QDir::System | QDir::AllEntries);
        ASSERT_EQ(asides.size(), 1);
        const QString aside = QDir(platform::registryFolder()).filePath(asides.first());
        EXPECT_EQ(told.toStdString(),
                  ("The answers this workstation awaited from the database server on earlier saves could not be read: the "
                   "folder that kept them is a link to another place. It is kept as it was in " +
                   QDir::toNativeSeparators(aside) +
                   ". Before a save the desk could not confirm is entered again, check whether it went through (a charge "
                   "that was saved shows on the patient's posted list).")
                      .toStdString());
        EXPECT_EQ(QFileInfo(aside).symLinkTarget(), target) << "set aside as the link it is";
        EXPECT_FALSE(QFileInfo(awaited::folder()).isSymLink());
        EXPECT_EQ(testsupport::modeBits(awaited::folder()), 0700);
        EXPECT_TRUE(awaitedMarksText().contains("the charges of a linked folder"));

        awaited::Holder next;
        const QList<QJsonObject> taken = awaited::takeUp("S", next);
        ASSERT_EQ(taken.size(), 1);
        EXPECT_EQ(taken.first()["label"].toString(), "the charges of a linked folder");
        awaited::forget(taken.first()["token"].toString(), next);
        EXPECT_EQ(targetState().toStdString(), before.toStdString()) << "the link's target unchanged";
        QFile::remove(aside);
    }
}

// "Awaited saves" that no desk can keep marks in (a plain file, a FIFO, another user's folder):
// the sign-in tells it once, in the desk's words, and leaves it as it is; a save meanwhile goes
// on with its mark not kept, telling nothing more; once it is mended, marks are kept again.
TEST_F(AwaitedSaves, AMarksFolderThatCannotBeUsedIsToldAtTheSignIn)
{
    struct Case {
        const char* name;
        std::function<bool(const QString& folder)> put; // false: this user cannot make it
    };
    const Case cases[] = {
        {"a plain file", [](const QString& f) {
             writeBytes(f, "someone's notes");
             return true;
         }},
        {"a FIFO", [](const QString& f) { return ::mkfifo(QFile::encodeName(f).constData(), 0600) == 0; }},
        {"a folder of another user", [](const QString& f) {
             if (!QDir().mkpath(f))
                 return false;
             writeBytes(QDir(f).filePath("theirs.txt"), "someone else's");
             return ::chown(QFile::encodeName(f).constData(), 65534, 65534) == 0;
         }},
    };
    const QString words =
        "The answer on a save the database server does not confirm cannot be kept on this workstation's disk now: the "
        "desk cannot write in " +
        QDir::toNativeSeparators(awaited::folder()) +
        ", which must be a folder of this user's. Until that is mended, such an answer will not outlive the desk: "
        "check whether the save went through before the desk is closed. Please tell the person who looks after this "
        "workstation.";
    // Whatever stands in the folder's place, gone.
    const auto clear = [] {
        if (!QFile::remove(awaited::folder()))
            QDir(awaited::folder()).removeRecursively();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        if (!c.put(awaited::folder())) {
            std::cerr << c.name << ": not made by this user, not tried\n";
            clear();
            continue;
        }
        const QString put = standing(awaited::folder());
        const auto signInHere = [&] {
            if (keeping().isServer())
                return toldAtSignIn();
            prompts->shown.clear();
            awaited::Holder desk;
            awaited::takeUp("S", desk);
            awaited::tellNotices();
            return prompts->texts().join(" | ");
        };
        EXPECT_EQ(signInHere().toStdString(), words.toStdString());

        prompts->shown.clear();
        if (keeping().isServer()) {
            keeping().noteEntry(9, c.name, "the charges of " + QString(c.name));
            db::Transaction t(keeping());
            keeping().execute("INSERT INTO tbInvStockCard (RefNum, ItemID, IDNum, Quantity, Remarks) VALUES (?, 'ITM1', "
                              "'1001', 1, 'unkept')",
                              {QString(c.name).left(20)});
            t.commit();
            keeping().scalar("SELECT 1");
            EXPECT_EQ(rowsOf(keeping(), "unkept"), 1);
            keeping().execute("DELETE FROM tbInvStockCard WHERE Remarks = 'unkept'");
        }
        awaited::Holder saving;
        EXPECT_FALSE(awaited::keep(mark("S", "the charges of " + QString(c.name)), saving));
        awaited::tellNotices();
        EXPECT_TRUE(prompts->shown.isEmpty()) << "told once: " << qPrintable(prompts->texts().join(" | "));
        EXPECT_EQ(standing(awaited::folder()).toStdString(), put.toStdString()) << "left as it is";

        clear();
        EXPECT_EQ(signInHere().toStdString(), "") << "mended";
        awaited::Holder mended;
        const QJsonObject m = mark("S", "the charges of a mended folder");
        EXPECT_TRUE(awaited::keep(m, mended));
        awaited::forget(m["token"].toString(), mended);
    }
}

// A file among the slots larger than a mark can be (a 1 GB sparse one named as a dead desk's
// slot, or one a byte past a block) is set aside at once, unread, and told; a full block is read.
TEST_F(AwaitedSaves, ASlotLargerThanAMarkIsSetAsideUnread)
{
    struct Case {
        const char* name;
        qint64 size;
        bool setAside;
    };
    const Case cases[] = {
        {"1 GB, sparse", 1LL << 30, true},
        {"a byte past a block", 4097, true},
        {"a block", 4096, false},
    };
    const auto bytesRead = [] {
        std::ifstream io("/proc/self/io");
        std::string key;
        long long value = 0;
        while (io >> key >> value)
            if (key == "rchar:")
                return value;
        return -1LL;
    };
    ASSERT_TRUE(QDir().mkpath(awaited::folder()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString slot = QDir(awaited::folder()).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + ".1.mark");
        {
            QFile f(slot);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            const QByteArray bytes = QJsonDocument(mark("S", "the charges of " + QString(c.name))).toJson(QJsonDocument::Compact);
            f.write(bytes + QByteArray(std::max<qint64>(0, std::min<qint64>(c.size, 8192) - bytes.size()), ' '));
            f.flush();
            ASSERT_EQ(::ftruncate(f.handle(), c.size), 0);
        }
        prompts->shown.clear();
        const long long readBefore = bytesRead();
        awaited::Holder desk;
        const QList<QJsonObject> taken = awaited::takeUp("S", desk);
        awaited::tellNotices();
        // At once: what was read is what a mark can be, whatever the file's size.
        EXPECT_LT(bytesRead() - readBefore, 64 * 1024) << (c.setAside ? "its contents not read" : "read once");
        EXPECT_EQ(taken.size(), c.setAside ? 0 : 1);
        EXPECT_EQ(QFileInfo::exists(slot), false);
        if (c.setAside) {
            ASSERT_EQ(prompts->shown.size(), 1);
            EXPECT_TRUE(prompts->last().text.startsWith("The answers this workstation awaited from the database server on "
                                                        "earlier saves could not be read: the file that kept them is damaged. It "
                                                        "is kept as it was in "))
                << qPrintable(prompts->last().text);
            const QStringList asides = QDir(platform::registryFolder()).entryList({"Awaited saves, unreadable *"}, QDir::Files);
            ASSERT_EQ(asides.size(), 1);
            EXPECT_EQ(QFileInfo(QDir(platform::registryFolder()).filePath(asides.first())).size(), c.size) << "kept whole";
            QFile::remove(QDir(platform::registryFolder()).filePath(asides.first()));
        } else {
            EXPECT_TRUE(prompts->shown.isEmpty());
            for (const QJsonObject& m : taken)
                awaited::forget(m["token"].toString(), desk);
        }
    }
}
