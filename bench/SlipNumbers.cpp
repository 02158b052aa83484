// Charge-slip numbers against a one-UPDATE commit on the same database. Each round has two
// parts:
//  - one desk alternating the two kinds of work for the given time: a save that takes a number
//    in its transaction and writes one stock-card line under it (the per-user counter), then a
//    transaction committing one UPDATE of a counter row, then a save again, and so on. Each kind
//    is timed on its own; as both meet the disk at the same moments, their ratio does not move
//    with the disk's speed from one second to the next. This ratio is the measure.
//  - several desks (processes) at once, signed in as the same user so that all of them meet on
//    the same counter: first taking numbers for the given time, then committing one UPDATE at a
//    time for the same time. Their rates, and the checks over every number taken in the round
//    (none taken twice, none left out, no error).
// The rates and ratios are printed per round and as min/median/max over the rounds.
//   bench_slip_numbers --server <host>[:<port>]/<database> [--seconds 30] [--desks 4] [--rounds 3]
//   bench_slip_numbers --folder <data folder>              [--seconds 30] [--desks 4] [--rounds 3]
#include "Measure.h"
#include "db/Connection.h"
#include "platform/AppError.h"
#include "shared/ChargeSlipNumbering.h"
#include "shared/mdlMain.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
const QString kUser = QStringLiteral("BENCHDESK");

// What a worker process does.
enum class Kind { Slips, Commits, Alternate };

struct Options {
    QString server;
    QString folder;
    int seconds = 30;
    int desks = 4;
    int rounds = 3;
    int worker = -1;
    Kind kind = Kind::Slips;
};

std::unique_ptr<db::Connection> open(const Options& o)
{
    if (o.folder.isEmpty())
        return db::Connection::openServer(db::parseServerSettings(o.server));
    return db::Connection::openFolder(o.folder);
}

// Each unit of work prints a line: "N <number>" for a number taken, "U" for a commit, "E <text>"
// for an error. The alternating worker ends with "T <ns in saves> <saves> <ns in commits> <commits>".
int work(const Options& o)
{
    auto c = open(o);
    c->setCommandTimeout(120);
    mdlMain::ClientName = "JEM_old";
    mdlMain::CurrentUserID = kUser;
    const QString host = "DESK" + QString::number(o.worker);
    const auto commit = [&] {
        db::Transaction t(*c);
        c->execute("UPDATE tbChargeSlipTerminal SET ChargeSlip = ChargeSlip + 1 WHERE UserID = ?", {kUser + "B"});
        t.commit();
        std::printf("U\n");
    };
    const auto slip = [&] {
        db::Transaction t(*c);
        const QString number = mdlMain::TakeChargeSlipNumber(QString(), *c);
        c->execute("INSERT INTO tbInvStockCard (RefNum, UserID, HostID, TransDate) VALUES (?, ?, ?, GETDATE())",
                   {number, kUser, host});
        t.commit();
        std::printf("N %s\n", qPrintable(number));
    };
    const auto timed = [&](const std::function<void()>& step, qint64& ns, int& n) {
        QElapsedTimer t;
        t.start();
        try {
            step();
        } catch (const platform::AppError& e) {
            std::printf("E %s\n", qPrintable(QString(e.description()).replace('\n', ' ')));
        }
        std::fflush(stdout);
        ns += t.nsecsElapsed();
        ++n;
    };
    qint64 slipNs = 0, commitNs = 0;
    int slips = 0, commits = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < o.seconds * 1000LL) {
        if (o.kind != Kind::Commits)
            timed(slip, slipNs, slips);
        if (o.kind != Kind::Slips)
            timed(commit, commitNs, commits);
    }
    if (o.kind == Kind::Alternate)
        std::printf("T %lld %d %lld %d\n", slipNs, slips, commitNs, commits);
    return 0;
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options o;
    const QStringList args = app.arguments();
    const QHash<QString, QString> named = bench::namedArguments(args);
    o.server = named.value("--server");
    o.folder = named.value("--folder");
    o.seconds = named.value("--seconds", QString::number(o.seconds)).toInt();
    o.desks = named.value("--desks", QString::number(o.desks)).toInt();
    o.rounds = named.value("--rounds", QString::number(o.rounds)).toInt();
    o.worker = named.value("--worker", QString::number(o.worker)).toInt();
    const QString kind = named.value("--kind");
    o.kind = kind == "commits" ? Kind::Commits : kind == "alternate" ? Kind::Alternate : Kind::Slips;
    if (o.server.isEmpty() == o.folder.isEmpty() || o.seconds <= 0 || o.desks <= 0 || o.rounds <= 0) {
        std::fprintf(stderr, "usage: bench_slip_numbers (--server <host>[:<port>]/<database> | --folder <dir>) "
                             "[--seconds 30] [--desks 4] [--rounds 3]\n");
        return 2;
    }
    try {
        if (o.worker >= 0)
            return work(o);
        // A fresh start: the bench user's counters and lines are removed first.
        auto c = open(o);
        c->execute("DELETE FROM tbInvStockCard WHERE UserID = ?", {kUser});
        c->execute("DELETE FROM tbChargeSlipTerminal WHERE UserID = ? OR UserID = ?", {kUser, kUser + "B"});
        c->execute("INSERT INTO tbChargeSlipTerminal (UserID, ChargeSlip) VALUES (?, 1)", {kUser + "B"});
        // Runs the desks for the time given and returns what they printed, line by line per desk.
        const auto runDesks = [&](int desks, const char* kind) {
            QList<QProcess*> running;
            for (int i = 0; i < desks; ++i) {
                auto* p = new QProcess(&app);
                p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
                p->start(QCoreApplication::applicationFilePath(),
                         args.mid(1) << "--worker" << QString::number(i) << "--kind" << kind);
                running << p;
            }
            QList<QList<QByteArray>> out;
            for (QProcess* p : running) {
                p->waitForFinished(-1);
                out << p->readAllStandardOutput().split('\n');
                if (p->exitCode() != 0)
                    out.last() << "E desk ended with exit code " + QByteArray::number(p->exitCode());
                delete p;
            }
            return out;
        };
        QStringList numbers;
        QStringList errors;
        // Counts one kind of line over every desk's output, keeping the numbers and errors.
        const auto tally = [&](const QList<QList<QByteArray>>& out, const char* prefix, QStringList* perDesk) {
            int total = 0;
            for (const QList<QByteArray>& desk : out) {
                int n = 0;
                for (const QByteArray& line : desk) {
                    if (line.startsWith("N "))
                        numbers << QString::fromUtf8(line.mid(2));
                    else if (line.startsWith("E "))
                        errors << QString::fromUtf8(line.mid(2));
                    n += line.startsWith(prefix) ? 1 : 0;
                }
                if (perDesk)
                    *perDesk << QString::number(n);
                total += n;
            }
            return total;
        };
        QList<double> aloneSlips, aloneCommits, aloneRatios, slipRates, commitRates, ratios;
        std::printf("engine:            %s\n", o.folder.isEmpty() ? "PostgreSQL" : "SQLite files");
        std::printf("desks, seconds:    %d, %d a run\n", o.desks, o.seconds);
        for (int round = 1; round <= o.rounds; ++round) {
            // One desk alternating a save under a number and a one-UPDATE commit.
            double slipNs = 0, commitNs = 0;
            int slips = 0, commits = 0;
            const QList<QList<QByteArray>> alone = runDesks(1, "alternate");
            tally(alone, "N ", nullptr);
            for (const QList<QByteArray>& desk : alone) {
                for (const QByteArray& line : desk)
                    if (line.startsWith("T ")) {
                        const QList<QByteArray> f = line.mid(2).split(' ');
                        slipNs = f.value(0).toDouble();
                        slips = f.value(1).toInt();
                        commitNs = f.value(2).toDouble();
                        commits = f.value(3).toInt();
                    }
            }
            aloneSlips << (slipNs > 0 ? slips / (slipNs / 1e9) : 0.0);
            aloneCommits << (commitNs > 0 ? commits / (commitNs / 1e9) : 0.0);
            aloneRatios << (aloneCommits.last() > 0 ? aloneSlips.last() / aloneCommits.last() : 0.0);
            std::printf("round %d, one desk alternating: numbers %.1f per second, one-UPDATE commits %.1f per second, %.2fx\n",
                        round, aloneSlips.last(), aloneCommits.last(), aloneRatios.last());
            // Every desk at once: numbers, then commits.
            QStringList per;
            const int taken = tally(runDesks(o.desks, "slips"), "N ", &per);
            const int committed = tally(runDesks(o.desks, "commits"), "U", nullptr);
            slipRates << double(taken) / o.seconds;
            commitRates << double(committed) / o.seconds;
            ratios << (committed > 0 ? double(taken) / committed : 0.0);
            std::printf("round %d, %d desks at once: numbers %.1f per second (per desk %s), one-UPDATE commits %.1f per second, "
                        "%.2fx\n",
                        round, o.desks, slipRates.last(), qPrintable(per.join(", ")), commitRates.last(), ratios.last());
            std::fflush(stdout);
        }
        const auto spread = [](QList<double> v) {
            std::sort(v.begin(), v.end());
            return QString::asprintf("%9.2f %9.2f %9.2f", v.first(), v[v.size() / 2], v.last());
        };
        std::printf("%-40s %9s %9s %9s\n", "over the rounds", "min", "median", "max");
        std::printf("%-40s %s\n", "one desk: numbers per second", qPrintable(spread(aloneSlips)));
        std::printf("%-40s %s\n", "one desk: one-UPDATE commits per second", qPrintable(spread(aloneCommits)));
        std::printf("%-40s %s\n", "one desk: numbers / commits", qPrintable(spread(aloneRatios)));
        std::printf("%-40s %s\n", "desks at once: numbers per second", qPrintable(spread(slipRates)));
        std::printf("%-40s %s\n", "desks at once: commits per second", qPrintable(spread(commitRates)));
        std::printf("%-40s %s\n", "desks at once: numbers / commits", qPrintable(spread(ratios)));
        QSet<qlonglong> seen;
        int twice = 0;
        qlonglong top = 0;
        for (const QString& n : numbers) {
            const qlonglong v = n.mid(1, n.size() - 2).toLongLong();
            if (seen.contains(v))
                ++twice;
            seen.insert(v);
            top = std::max(top, v);
        }
        int missing = 0;
        for (qlonglong v = 1; v <= top; ++v)
            missing += seen.contains(v) ? 0 : 1;
        const int rows = c->scalar("SELECT COUNT(*) FROM tbInvStockCard WHERE UserID = ?", {kUser}).toInt();
        std::printf("numbers taken:     %lld\n", qlonglong(numbers.size()));
        std::printf("stock-card lines:  %d\n", rows);
        std::printf("taken twice:       %d\n", twice);
        std::printf("left out (1..%lld): %d\n", top, missing);
        std::printf("errors:            %lld\n", qlonglong(errors.size()));
        for (const QString& e : errors.mid(0, 5))
            std::printf("  %s\n", qPrintable(e));
        const bool good = twice == 0 && missing == 0 && errors.isEmpty() && rows == numbers.size();
        std::printf("%s\n", good ? "OK" : "FAILED");
        return good ? 0 : 1;
    } catch (const platform::AppError& e) {
        std::fprintf(stderr, "bench_slip_numbers: %s\n", qPrintable(e.description()));
        return 1;
    }
}
