// Several desks taking charge-slip numbers on one database at once: each desk is a process
// that, for the given time, saves one stock-card line after another under a number taken in
// the save's transaction (the per-user counter, every desk signed in as the same user, so
// all of them meet on the same counter). Prints the figures: numbers taken, numbers taken
// twice, numbers left out, errors; then the same desks, for the same time, each committing one
// UPDATE of a counter row per transaction, and the ratio of the two rates.
//   bench_slip_numbers --server <host>[:<port>]/<database> [--seconds 30] [--desks 4]
//   bench_slip_numbers --folder <data folder>              [--seconds 30] [--desks 4]
#include "db/Connection.h"
#include "platform/AppError.h"
#include "shared/ChargeSlipNumbering.h"
#include "shared/mdlMain.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <cstdio>

namespace {
const QString kUser = QStringLiteral("BENCHDESK");

struct Options {
    QString server;
    QString folder;
    int seconds = 30;
    int desks = 4;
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
        else if (k == "--worker")
            o.worker = v.toInt();
        else if (k == "--baseline")
            o.baseline = v == "1";
    }
    if (o.server.isEmpty() == o.folder.isEmpty() || o.seconds <= 0 || o.desks <= 0) {
        std::fprintf(stderr, "usage: bench_slip_numbers (--server <host>[:<port>]/<database> | --folder <dir>) "
                             "[--seconds 30] [--desks 4]\n");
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
        QList<QProcess*> desks;
        for (int i = 0; i < o.desks; ++i) {
            auto* p = new QProcess(&app);
            QStringList a = args.mid(1);
            a << "--worker" << QString::number(i);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QCoreApplication::applicationFilePath(), a);
            desks << p;
        }
        QStringList numbers;
        QStringList errors;
        QList<int> perDesk;
        for (QProcess* p : desks) {
            p->waitForFinished(-1);
            int taken = 0;
            for (const QByteArray& line : p->readAllStandardOutput().split('\n')) {
                if (line.startsWith("N ")) {
                    numbers << QString::fromUtf8(line.mid(2));
                    ++taken;
                } else if (line.startsWith("E "))
                    errors << QString::fromUtf8(line.mid(2));
            }
            if (p->exitCode() != 0)
                errors << "desk ended with exit code " + QString::number(p->exitCode());
            perDesk << taken;
        }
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
        auto c = open(o);
        const int rows = c->scalar("SELECT COUNT(*) FROM tbInvStockCard WHERE UserID = ?", {kUser}).toInt();
        QStringList per;
        for (int n : perDesk)
            per << QString::number(n);
        std::printf("engine:            %s\n", o.folder.isEmpty() ? "PostgreSQL" : "SQLite files");
        std::printf("desks, seconds:    %d, %d\n", o.desks, o.seconds);
        std::printf("numbers taken:     %lld (per desk %s), %.1f per second\n", qlonglong(numbers.size()),
                    qPrintable(per.join(", ")), double(numbers.size()) / o.seconds);
        std::printf("stock-card lines:  %d\n", rows);
        std::printf("taken twice:       %d\n", twice);
        std::printf("left out (1..%lld): %d\n", top, missing);
        std::printf("errors:            %lld\n", qlonglong(errors.size()));
        for (const QString& e : errors.mid(0, 5))
            std::printf("  %s\n", qPrintable(e));
        // The baseline: the same desks committing one UPDATE at a time.
        c->execute("DELETE FROM tbChargeSlipTerminal WHERE UserID = ?", {kUser + "B"});
        c->execute("INSERT INTO tbChargeSlipTerminal (UserID, ChargeSlip) VALUES (?, 1)", {kUser + "B"});
        QList<QProcess*> updaters;
        for (int i = 0; i < o.desks; ++i) {
            auto* p = new QProcess(&app);
            QStringList a = args.mid(1);
            a << "--worker" << QString::number(i) << "--baseline" << "1";
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QCoreApplication::applicationFilePath(), a);
            updaters << p;
        }
        int commits = 0;
        for (QProcess* p : updaters) {
            p->waitForFinished(-1);
            for (const QByteArray& line : p->readAllStandardOutput().split('\n'))
                commits += line == "U" ? 1 : 0;
        }
        std::printf("one-UPDATE commits: %d, %.1f per second\n", commits, double(commits) / o.seconds);
        std::printf("numbers / commits:  %.2fx\n", commits > 0 ? double(numbers.size()) / commits : 0.0);
        const bool good = twice == 0 && missing == 0 && errors.isEmpty() && rows == numbers.size();
        std::printf("%s\n", good ? "OK" : "FAILED");
        return good ? 0 : 1;
    } catch (const platform::AppError& e) {
        std::fprintf(stderr, "bench_slip_numbers: %s\n", qPrintable(e.description()));
        return 1;
    }
}
