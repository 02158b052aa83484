// Several desks taking charge-slip numbers on one database at once: each desk is a process
// that, for the given time, saves one stock-card line after another under a number taken in
// the save's transaction (the per-user counter, every desk signed in as the same user, so
// all of them meet on the same counter); then the same desks, for the same time, each
// committing one UPDATE of a counter row per transaction. Each round runs both, one after the
// other; the rates and their ratio are printed per round and as min/median/max over the
// rounds, then the checks over every number taken: none taken twice, none left out, no error.
//   bench_slip_numbers --server <host>[:<port>]/<database> [--seconds 30] [--desks 4] [--rounds 3]
//   bench_slip_numbers --folder <data folder>              [--seconds 30] [--desks 4] [--rounds 3]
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

namespace {
const QString kUser = QStringLiteral("BENCHDESK");

struct Options {
    QString server;
    QString folder;
    int seconds = 30;
    int desks = 4;
    int rounds = 3;
    int worker = -1;
    bool baseline = false; // a worker that commits one UPDATE at a time
};

std::unique_ptr<db::Connection> open(const Options& o)
{
    if (o.folder.isEmpty())
        return db::Connection::openServer(db::parseServerSettings(o.server));
    return db::Connection::openFolder(o.folder);
}

int work(const Options& o)
{
    auto c = open(o);
    c->setCommandTimeout(120);
    mdlMain::ClientName = "JEM_old";
    mdlMain::CurrentUserID = kUser;
    QElapsedTimer clock;
    clock.start();
    while (o.baseline && clock.elapsed() < o.seconds * 1000LL) {
        try {
            db::Transaction t(*c);
            c->execute("UPDATE tbChargeSlipTerminal SET ChargeSlip = ChargeSlip + 1 WHERE UserID = ?", {kUser + "B"});
            t.commit();
            std::printf("U\n");
        } catch (const platform::AppError& e) {
            std::printf("E %s\n", qPrintable(QString(e.description()).replace('\n', ' ')));
        }
        std::fflush(stdout);
    }
    while (!o.baseline && clock.elapsed() < o.seconds * 1000LL) {
        try {
            db::Transaction t(*c);
            const QString number = mdlMain::TakeChargeSlipNumber(QString(), *c);
            c->execute("INSERT INTO tbInvStockCard (RefNum, UserID, HostID, TransDate) VALUES (?, ?, ?, GETDATE())",
                       {number, kUser, "DESK" + QString::number(o.worker)});
            t.commit();
            std::printf("N %s\n", qPrintable(number));
        } catch (const platform::AppError& e) {
            std::printf("E %s\n", qPrintable(QString(e.description()).replace('\n', ' ')));
        }
        std::fflush(stdout);
    }
    return 0;
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options o;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString& k = args[i];
        const QString& v = args[i + 1];
        if (k == "--server")
            o.server = v;
        else if (k == "--folder")
            o.folder = v;
        else if (k == "--seconds")
            o.seconds = v.toInt();
        else if (k == "--desks")
            o.desks = v.toInt();
        else if (k == "--rounds")
            o.rounds = v.toInt();
        else if (k == "--worker")
            o.worker = v.toInt();
        else if (k == "--baseline")
            o.baseline = v == "1";
    }
    if (o.server.isEmpty() == o.folder.isEmpty() || o.seconds <= 0 || o.desks <= 0 || o.rounds <= 0) {
        std::fprintf(stderr, "usage: bench_slip_numbers (--server <host>[:<port>]/<database> | --folder <dir>) "
                             "[--seconds 30] [--desks 4] [--rounds 3]\n");
        return 2;
    }
    try {
        if (o.worker >= 0)
            return work(o);
        // A fresh start: the bench user's counter and lines are removed first.
        {
            auto c = open(o);
            c->execute("DELETE FROM tbInvStockCard WHERE UserID = ?", {kUser});
            c->execute("DELETE FROM tbChargeSlipTerminal WHERE UserID = ?", {kUser});
        }
        // Runs the desks for the time given and returns what they printed, line by line per desk.
        const auto runDesks = [&](bool baseline) {
            QList<QProcess*> desks;
            for (int i = 0; i < o.desks; ++i) {
                auto* p = new QProcess(&app);
                QStringList a = args.mid(1);
                a << "--worker" << QString::number(i);
                if (baseline)
                    a << "--baseline" << "1";
                p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
                p->start(QCoreApplication::applicationFilePath(), a);
                desks << p;
            }
            QList<QList<QByteArray>> out;
            for (QProcess* p : desks) {
                p->waitForFinished(-1);
                out << p->readAllStandardOutput().split('\n');
                if (p->exitCode() != 0)
                    out.last() << "E desk ended with exit code " + QByteArray::number(p->exitCode());
                delete p;
            }
            return out;
        };
        auto c = open(o);
        QStringList numbers;
        QStringList errors;
        QList<double> slipRates, commitRates, ratios;
        std::printf("engine:            %s\n", o.folder.isEmpty() ? "PostgreSQL" : "SQLite files");
        std::printf("desks, seconds:    %d, %d a run\n", o.desks, o.seconds);
        for (int round = 1; round <= o.rounds; ++round) {
            QStringList per;
            int taken = 0;
            for (const QList<QByteArray>& desk : runDesks(false)) {
                int n = 0;
                for (const QByteArray& line : desk) {
                    if (line.startsWith("N ")) {
                        numbers << QString::fromUtf8(line.mid(2));
                        ++n;
                    } else if (line.startsWith("E "))
                        errors << QString::fromUtf8(line.mid(2));
                }
                per << QString::number(n);
                taken += n;
            }
            // The baseline: the same desks committing one UPDATE at a time.
            c->execute("DELETE FROM tbChargeSlipTerminal WHERE UserID = ?", {kUser + "B"});
            c->execute("INSERT INTO tbChargeSlipTerminal (UserID, ChargeSlip) VALUES (?, 1)", {kUser + "B"});
            int commits = 0;
            for (const QList<QByteArray>& desk : runDesks(true))
                for (const QByteArray& line : desk) {
                    commits += line == "U" ? 1 : 0;
                    if (line.startsWith("E "))
                        errors << QString::fromUtf8(line.mid(2));
                }
            slipRates << double(taken) / o.seconds;
            commitRates << double(commits) / o.seconds;
            ratios << (commits > 0 ? double(taken) / commits : 0.0);
            std::printf("round %d: numbers %.1f per second (per desk %s), one-UPDATE commits %.1f per second, %.2fx\n", round,
                        slipRates.last(), qPrintable(per.join(", ")), commitRates.last(), ratios.last());
            std::fflush(stdout);
        }
        const auto spread = [](QList<double> v) {
            std::sort(v.begin(), v.end());
            return QString::asprintf("%9.2f %9.2f %9.2f", v.first(), v[v.size() / 2], v.last());
        };
        std::printf("%-30s %9s %9s %9s\n", "over the rounds", "min", "median", "max");
        std::printf("%-30s %s\n", "numbers per second", qPrintable(spread(slipRates)));
        std::printf("%-30s %s\n", "one-UPDATE commits per second", qPrintable(spread(commitRates)));
        std::printf("%-30s %s\n", "numbers / commits", qPrintable(spread(ratios)));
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
