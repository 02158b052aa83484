// The marks a workstation keeps of saves whose commit the server has not confirmed: on the disk
// before COMMIT leaves the desk, so a desk killed at any moment after has its answer told at the
// next sign-in; the server's answer never told wrong, even once it no longer keeps its own mark;
// the file itself kept the user's alone, never lost to damage, and taken up by one desk.
#include "components/Session.h"
#include "db/AwaitedSaves.h"
#include "db/Connection.h"
#include "db/PgSession.h"
#include "platform/AppError.h"
#include "platform/RegistryStore.h"
#include "shared/SaveFailure.h"
#include "support/DeskFixture.h"
#include "support/FileModes.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <atomic>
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

QStringList marksFile() { return QDir(platform::registryFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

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

// A desk killed (SIGKILL) while its COMMIT waits on the server: its mark was on the disk before
// the COMMIT left it. While it lives no other sign-in takes the mark up (nor ends its session);
// once it is gone, the next sign-in tells the server's answer once, naming the entry, whether the
// commit went through or not.
TEST_F(AwaitedSaves, ADeskKilledAtItsCommitHasItsAnswerToldAtTheNextSignIn)
{
    if (!keeping().isServer())
        GTEST_SKIP() << "a commit on the server";
    holdCommits();
    auto lock = testsupport::secondConnection(keeping());
    for (const bool committed : {true, false}) {
        const QString tag = QString("held-%1").arg(committed ? "committed" : "not");
        const QString label = "the charges of " + tag;
        SCOPED_TRACE(qPrintable(tag));
        lock->scalar("SELECT pg_advisory_lock(76011)");
        QProcess desk;
        desk.start(DALVO_CUT_DESK, {keeping().connectionString(), registryDir.path(), tag});
        const int pid = commitHeld(*lock);
        ASSERT_NE(pid, 0) << desk.readAllStandardError().toStdString();
        EXPECT_TRUE(QString::fromUtf8(readBytes(awaited::file())).contains(label)) << "on the disk before COMMIT left";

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
        EXPECT_EQ(toldAtSignIn().toStdString(),
                  (committed ? "The earlier save of " + label + " went through: charge slip " + tag +
                                   " is saved, and the patient's posted list shows it. It was not saved again."
                             : savefailure::closedUnsavedText(label))
                      .toStdString());
        EXPECT_EQ(rowsOf(*lock, tag), committed ? 1 : 0) << "as told";
        if (!committed)
            lock->scalar("SELECT pg_advisory_unlock(76011)");
        EXPECT_FALSE(QString::fromUtf8(readBytes(awaited::file())).contains(label));
        EXPECT_EQ(toldAtSignIn().toStdString(), "") << "told once";
    }
}

// The mark is on the disk as the COMMIT is sent; a commit the server answered leaves none, nor
// does one it refused.
TEST_F(AwaitedSaves, AnAnsweredCommitLeavesNoMark)
{
    if (!keeping().isServer())
        GTEST_SKIP() << "a commit on the server";
    holdCommits();
    for (const bool refused : {false, true}) {
        const QString tag = refused ? QStringLiteral("refused") : QStringLiteral("confirmed");
        SCOPED_TRACE(qPrintable(tag));
        QByteArray atCommit;
        keeping().watchStatements([&](const QString& sql, const QVariantList&) {
            if (sql == QLatin1String("COMMIT"))
                atCommit = readBytes(awaited::file());
        });
        QString told;
        try {
            keeping().noteEntry(7, tag, "the charges of " + tag);
            db::Transaction t(keeping());
            keeping().execute("INSERT INTO tbInvStockCard (RefNum, ItemID, IDNum, Quantity, Remarks) VALUES (?, 'ITM1', "
                              "'1001', 1, ?)",
                              {tag, tag});
            t.commit();
        } catch (const platform::AppError& e) {
            told = e.description();
        }
        keeping().watchStatements({});
        EXPECT_EQ(told.isEmpty(), !refused) << qPrintable(told);
        EXPECT_TRUE(atCommit.contains("the charges of " + tag.toUtf8()));
        EXPECT_FALSE(readBytes(awaited::file()).contains(tag.toUtf8()));
        EXPECT_EQ(testsupport::modeBits(awaited::file()), 0600);
        EXPECT_EQ(rowsOf(keeping(), tag), refused ? 0 : 1);
    }
}

// A save whose mark the server no longer has is told "did not go through" only when the server
// still keeps the marks of its time; else as unknown, naming the entry and where to look.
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
        int writtenDaysAgo; // the workstation mark's time, -1: none (an earlier version's)
        int sessionDaysAgo; // its session's start, -1: none
        const char* told; // went through, not, unknown
    };
    const Case cases[] = {
        {"saved a month ago, its mark still there", 31, false, 31, 31, "went"},
        {"saved a month ago, its mark cleared since", 31, true, 31, 31, "unknown"},
        {"not saved, a month ago", -1, false, 31, 31, "unknown"},
        {"not saved, yesterday", -1, false, 1, 1, "not"},
        {"not saved yesterday, its session a month old", -1, false, 1, 40, "not"},
        {"an earlier version's mark, its session a month ago", -1, false, -1, 31, "unknown"},
        {"an earlier version's mark, its session yesterday", -1, false, -1, 1, "not"},
        {"a mark that says nothing of its time", -1, false, -1, -1, "unknown"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString tag = QString("aged-%1").arg(++n);
        const QString label = "the charges of " + tag;
        QJsonObject m = mark(serverKey(), label);
        m["document"] = "charge slip C" + tag;
        m["number"] = "C" + tag;
        m["where"] = "the patient's posted list";
        m["written"] = c.writtenDaysAgo < 0 ? QString() : epochDaysAgo(c.writtenDaysAgo);
        m["sessionStart"] = c.sessionDaysAgo < 0 ? QString() : epochDaysAgo(c.sessionDaysAgo);
        if (c.rowDaysAgo >= 0)
            keeping().execute("INSERT INTO dalvo.save_mark (token, written) VALUES (CAST(? AS uuid), now() - CAST(? AS "
                              "integer) * interval '1 day')",
                              {m["token"].toString(), c.rowDaysAgo});
        keepOrphan(m);
        if (c.cleared) {
            // A desk signing in clears the server's old marks.
            db::ServerSettings s = db::pg::testServer();
            s.database = db::connectionStringElement(keeping().connectionString(), "Catalog");
            db::Connection::openServer(s);
            ASSERT_TRUE(keeping().scalar("SELECT 1 FROM dalvo.save_mark WHERE token = CAST(? AS uuid)", {m["token"].toString()}).isNull());
        }
        const QString told = toldAtSignIn();
        const QString expected =
            QString(c.told) == "went"
                ? "The earlier save of " + label + " went through: charge slip C" + tag +
                      " is saved, and the patient's posted list shows it. It was not saved again."
            : QString(c.told) == "not"
                ? savefailure::closedUnsavedText(label)
                : "The database server can no longer tell whether the earlier save of " + label +
                      " went through: it keeps its record of a save for a month only. Before it is entered again, "
                      "check the patient's posted list for charge slip C" +
                      tag + ".";
        EXPECT_EQ(told.toStdString(), expected.toStdString());
        EXPECT_EQ(toldAtSignIn().toStdString(), "") << "told once";
    }
}

// A marks file that cannot be read is set aside whole, never written over, and the clerk is
// told where it is; the next mark goes into a fresh file.
TEST_F(AwaitedSaves, ADamagedFileIsSetAsideAndTold)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"cut short", R"({"marks": [{"server": "S", "token": "a1", "label": "the charges of REYES, ANA")"},
        {"not a text", QByteArray("\x00\xff\xfe\x13 marks", 10)},
        {"a list, not marks", "[1, 2, 3]"},
        {"marks that are not a list", R"({"marks": "the charges of REYES, ANA"})"},
    };
    QStringList asides;
    QHash<QString, QByteArray> asideBytes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(awaited::file(), c.bytes);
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
        asideBytes.insert(aside, c.bytes);
        EXPECT_EQ(testsupport::modeBits(aside), 0600);
        ASSERT_TRUE(awaited::keep(mark("S", "the charges of " + QString(c.name)), desk));
        const QJsonObject fresh = QJsonDocument::fromJson(readBytes(awaited::file())).object();
        EXPECT_EQ(fresh["marks"].toArray().size(), 1);
    }
    for (auto it = asideBytes.cbegin(); it != asideBytes.cend(); ++it)
        EXPECT_EQ(readBytes(it.key()), it.value()) << "never written over: " << qPrintable(it.key());
}

// The file and its folder are the user's alone whatever is found: a loosened one is tightened
// when read at sign-in, a file left where the new one is made is never written into, and a link
// in either place is never followed.
TEST_F(AwaitedSaves, WhatIsFoundLoosenedIsTightenedOrReplaced)
{
    const testsupport::UsualUmask umask;
    QTemporaryDir outside;
    const QString elsewhere = outside.filePath("elsewhere");
    struct Case {
        const char* name;
        std::function<void()> loosen;
        bool written; // a mark is written after the sign-in
    };
    const QString newFile = awaited::file() + ".new";
    const Case cases[] = {
        {"the file readable by all", [&] { testsupport::setModeBits(awaited::file(), 0644); }, false},
        {"the folder open to all", [&] { testsupport::setModeBits(platform::registryFolder(), 0755); }, false},
        {"a new file left over, readable by all", [&] {
             writeBytes(newFile, "left over");
             testsupport::setModeBits(newFile, 0644);
         }, true},
        {"a link where the new file is made", [&] { QFile::link(elsewhere, newFile); }, true},
        {"a link in the file's place", [&] {
             QFile::remove(awaited::file());
             QFile::link(elsewhere, awaited::file());
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(elsewhere, "someone else's");
        testsupport::setModeBits(elsewhere, 0644);
        keepOrphan(mark("S", "the charges of " + QString(c.name)));
        c.loosen();
        prompts->shown.clear();
        awaited::Holder desk;
        awaited::takeUp("another server", desk); // a sign-in with nothing to take up
        awaited::tellNotices();
        if (c.written)
            ASSERT_TRUE(awaited::keep(mark("S", "a later save"), desk));
        EXPECT_EQ(testsupport::modeBits(platform::registryFolder()), 0700);
        EXPECT_EQ(testsupport::modeBits(awaited::file()), 0600);
        EXPECT_FALSE(QFileInfo(awaited::file()).isSymLink());
        EXPECT_FALSE(QFileInfo::exists(newFile) || QFileInfo(newFile).isSymLink());
        EXPECT_EQ(readBytes(elsewhere), "someone else's");
        EXPECT_EQ(testsupport::modeBits(elsewhere), 0644);
        QFile::remove(awaited::file());
    }
}

// Desks of the same user signing in at once: each mark is taken up by one of them, and a mark
// a living desk holds is taken by none.
TEST_F(AwaitedSaves, TwoDesksSigningInAtOnceTakeAMarkOnce)
{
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
        for (const QJsonObject& m : a + b)
            awaited::forget(m["token"].toString());
    }
    // The holds of desks that ended are not left behind.
    EXPECT_TRUE(marksFile().filter(".desk-").isEmpty()) << qPrintable(marksFile().join(", "));
}
