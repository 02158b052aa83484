// Desks saving while the server is restarted: what each desk was told against what the server
// kept. Several desks (processes) save charge slips in a loop, each a stock-card line and its
// ledger line under a number from the shared counter, for the given time; meanwhile the
// restart command (say, pg_ctl's immediate stop and a start) runs the given number of times,
// evenly spread. Then, over every save: told done, told failed (by the words the clerk read),
// committed, told done yet missing (lost), told nothing was saved yet committed, half written,
// and numbers used twice.
//   bench_server_restart --server <host>[:<port>]/<database> --restart "<shell command>"
//                        [--desks 4] [--seconds 30] [--restarts 2]
#include "Measure.h"
#include "db/Connection.h"
#include "platform/AppError.h"
#include "platform/RegistryStore.h"
#include "shared/ChargeSlipNumbering.h"
#include "shared/PostingSave.h"
#include "shared/mdlMain.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <cstdlib>

namespace {
const QString kUser = QStringLiteral("BENCHRESTART");

struct Options {
    QString server;
    QString restart;
    int desks = 4;
    int seconds = 30;
    int restarts = 2;
    int worker = -1;
};

// One line a save: "S <tag>" told done, "F <words> <tag>" told it failed.
int work(const Options& o)
{
    // The marks of saves a restart left unanswered stay with the worker, not in the user's own
    // store, where the desk's next sign-in would tell them.
    QTemporaryDir marks;
    platform::setRegistryFolder(marks.path());
    auto c = db::Connection::openServer(db::parseServerSettings(o.server));
    mdlMain::ClientName = "JEM_old";
    mdlMain::CurrentUserID = kUser;
    QElapsedTimer clock;
    clock.start();
    for (int n = 1; clock.elapsed() < o.seconds * 1000LL; ++n) {
        const QString tag = QStringLiteral("D%1-%2").arg(o.worker).arg(n);
        postingsave::PostingPlan plan;
        plan.patientId = "1001";
        plan.lines = {{1, "ITM1", "BENCH", 1, 10}};
        plan.takeNumber = [](db::Connection& c) { return mdlMain::TakeChargeSlipNumber(QString(), c); };
        plan.postLine = [&](const postingsave::PostingLine& line, const QString& slip) {
            c->execute("INSERT INTO tbInvStockCard (RefNum, ItemID, IDNum, Quantity, Remarks, UserID) VALUES (?, ?, '1001', 1, ?, ?)",
                       {slip, line.itemId, tag, kUser});
            c->execute("INSERT INTO BILLING.tbBillingLedger (RefNum, IDNum, RevenueID, Amount, RequestDocID) "
                       "VALUES (?, '1001', 'CS', 10, ?)",
                       {slip, tag});
        };
        plan.finishRows = [](db::Connection&, const QString&) {};
        try {
            postingsave::postUnderChargeSlip(plan, *c);
            std::printf("S %s\n", qPrintable(tag));
        } catch (const platform::AppError& e) {
            // The words the clerk reads for this failure (see savefailure::tell).
            const char* words = "statement";
            switch (db::failureOf(e.description())) {
            case db::Failure::ServerAway: words = "away"; break;
            case db::Failure::ConnectionLost: words = "lost"; break;
            case db::Failure::Unconfirmed: words = "unconfirmed"; break;
            case db::Failure::Statement:
                words = e.description() == "The database is busy. Please try again." ? "busy" : "statement";
                break;
            }
            std::printf("F %s %s\n", words, qPrintable(tag));
            if (db::failureOf(e.description()) == db::Failure::Statement)
                std::fprintf(stderr, "desk %d: %s\n", o.worker, qPrintable(e.description()));
        }
        std::fflush(stdout);
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options o;
    const QStringList args = app.arguments();
    const QHash<QString, QString> named = bench::namedArguments(args);
    o.server = named.value("--server");
    o.restart = named.value("--restart");
    o.desks = named.value("--desks", QString::number(o.desks)).toInt();
    o.seconds = named.value("--seconds", QString::number(o.seconds)).toInt();
    o.restarts = named.value("--restarts", QString::number(o.restarts)).toInt();
    o.worker = named.value("--worker", QString::number(o.worker)).toInt();
    if (o.server.isEmpty() || (o.worker < 0 && o.restart.isEmpty()) || o.desks <= 0 || o.seconds <= 0) {
        std::fprintf(stderr, "usage: bench_server_restart --server <host>[:<port>]/<database> --restart \"<command>\" "
                             "[--desks 4] [--seconds 30] [--restarts 2]\n");
        return 2;
    }
    try {
        if (o.worker >= 0)
            return work(o);
        {
            auto c = db::Connection::openServer(db::parseServerSettings(o.server));
            c->execute("DELETE FROM tbInvStockCard WHERE UserID = ?", {kUser});
            c->execute("DELETE FROM BILLING.tbBillingLedger WHERE RequestDocID LIKE 'D%'");
        }
        QList<QProcess*> desks;
        for (int i = 0; i < o.desks; ++i) {
            auto* p = new QProcess(&app);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QCoreApplication::applicationFilePath(), args.mid(1) << "--worker" << QString::number(i));
            desks << p;
        }
        // The restarts, evenly spread over the run.
        QElapsedTimer clock;
        clock.start();
        for (int r = 1; r <= o.restarts; ++r) {
            const qint64 at = o.seconds * 1000LL * r / (o.restarts + 1);
            QThread::msleep(std::max<qint64>(0, at - clock.elapsed()));
            QElapsedTimer took;
            took.start();
            const int rc = std::system(o.restart.toLocal8Bit().constData());
            std::printf("restart %d at %.1f s: exit %d, %.1f s until the server was back\n", r, clock.elapsed() / 1000.0 - took.elapsed() / 1000.0,
                        rc, took.elapsed() / 1000.0);
        }
        QHash<QString, QString> told; // tag -> "S" or the failure's words
        int unfinished = 0;
        for (int i = 0; i < desks.size(); ++i) {
            QProcess* p = desks[i];
            p->waitForFinished(-1);
            // A desk that did not finish its run leaves the totals short: the bench fails.
            if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0) {
                ++unfinished;
                if (p->exitStatus() == QProcess::NormalExit)
                    std::printf("desk %d did not finish: it ended with exit code %d\n", i, p->exitCode());
                else
                    std::printf("desk %d did not finish: it crashed or was killed\n", i);
            }
            for (const QByteArray& line : p->readAllStandardOutput().split('\n')) {
                const QList<QByteArray> f = line.split(' ');
                if (f.value(0) == "S")
                    told.insert(QString::fromUtf8(f.value(1)), "S");
                else if (f.value(0) == "F")
                    told.insert(QString::fromUtf8(f.value(2)), QString::fromUtf8(f.value(1)));
            }
        }
        auto c = db::Connection::openServer(db::parseServerSettings(o.server));
        QHash<QString, int> stock, ledger;
        for (db::Recordset rs = c->query("SELECT Remarks, COUNT(*) AS n FROM tbInvStockCard WHERE UserID = ? GROUP BY Remarks", {kUser});
             !rs.eof(); rs.moveNext())
            stock.insert(rs.text("Remarks"), rs.number("n"));
        for (db::Recordset rs = c->query("SELECT RequestDocID, COUNT(*) AS n FROM BILLING.tbBillingLedger "
                                         "WHERE RequestDocID LIKE 'D%' GROUP BY RequestDocID");
             !rs.eof(); rs.moveNext())
            ledger.insert(rs.text("RequestDocID"), rs.number("n"));
        const int numbersTwice = c->scalar("SELECT COUNT(*) FROM (SELECT RefNum FROM tbInvStockCard WHERE UserID = ? "
                                           "GROUP BY RefNum HAVING COUNT(*) > 1) AS t",
                                           {kUser})
                                     .toInt();
        int done = 0, lost = 0, failedYetSaved = 0, half = 0, twice = 0, unconfirmedSaved = 0;
        QHash<QString, int> failures;
        for (auto it = told.cbegin(); it != told.cend(); ++it) {
            const int s = stock.value(it.key()), l = ledger.value(it.key());
            half += s != l ? 1 : 0;
            twice += s > 1 ? 1 : 0;
            if (it.value() == "S") {
                ++done;
                lost += s == 0 ? 1 : 0;
            } else {
                failures[it.value()]++;
                if (it.value() == "unconfirmed")
                    unconfirmedSaved += s > 0 ? 1 : 0;
                else
                    failedYetSaved += s > 0 ? 1 : 0;
            }
        }
        std::printf("desks %d, %d s, %d restarts\n", o.desks, o.seconds, o.restarts);
        std::printf("saves:                          %lld\n", qlonglong(told.size()));
        std::printf("told done:                      %d\n", done);
        for (const char* w : {"away", "lost", "unconfirmed", "busy", "statement"})
            std::printf("told failed, %-12s       %d\n", (QString(w) + ":").toLatin1().constData(), failures.value(w));
        std::printf("committed:                      %lld\n", qlonglong(stock.size()));
        std::printf("told done, missing (lost):      %d\n", lost);
        std::printf("told nothing saved, yet saved:  %d\n", failedYetSaved);
        std::printf("unconfirmed that committed:     %d\n", unconfirmedSaved);
        std::printf("half written:                   %d\n", half);
        std::printf("saved twice / numbers twice:    %d / %d\n", twice, numbersTwice);
        std::printf("desks that did not finish:      %d\n", unfinished);
        return lost + failedYetSaved + half + twice + numbersTwice + unfinished == 0 ? 0 : 1;
    } catch (const platform::AppError& e) {
        std::fprintf(stderr, "bench_server_restart: %s\n", qPrintable(e.description()));
        return 1;
    }
}
