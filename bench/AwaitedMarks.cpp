// What the mark of a save costs: kept on the workstation's disk (one file, synced) before the
// save's transaction begins, and forgotten (removed, not synced) once the server has answered.
// Each measure is paired: the marks on the workstation's disk against the same with the marks on
// tmpfs (no disk), in the same run.
//
//   bench_awaited_marks [--runs 200] [--folder <folder on the disk>] [--memory <folder on tmpfs>]
//                       [--server <host>[:<port>]/<database> [--desks 8] [--seconds 30] [--rounds 2]]
//
// - a mark kept and forgotten, and one synced write of a new small file (one fsync's cost);
// - with --server: one save of one stock-card line, disk against tmpfs (the difference against
//   one fsync);
// - with --server: --desks desk processes of one workstation (one settings folder) saving at once
//   for --seconds, rounds of disk and tmpfs taken in turn: saves a second, the median and the
//   99th percentile of a save, and the ratio of the rates.
#include "Measure.h"
#include "db/AwaitedSaves.h"
#include "db/Connection.h"
#include "db/PgSession.h"
#include "platform/AppError.h"
#include "platform/RegistryStore.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {
void line(const char* label, const bench::Figures& f)
{
    std::printf("%-52s %9.3f %9.3f %9.3f\n", label, f.min, f.median, f.max);
    std::fflush(stdout);
}

// One desk's save: a stock-card line in its own transaction, with its mark.
void saveOne(db::Connection& c, int n)
{
    c.noteEntry(1, "BENCH", "the charges of the bench");
    db::Transaction t(c);
    c.execute("INSERT INTO tbInvStockCard (RefNum, ItemID, IDNum, Quantity, Remarks) VALUES (?, 'ITM1', '1001', 1, "
              "'awaited-marks-bench')",
              {QString("AMB%1-%2").arg(::getpid()).arg(n)});
    t.commit();
}

// A worker desk: saves for the given time, printing each save's time in microseconds.
int work(const QString& server, const QString& settings, int seconds)
{
    platform::setRegistryFolder(settings);
    auto c = db::Connection::openServer(db::parseServerSettings(server));
    c->setCommandTimeout(120);
    QElapsedTimer running;
    running.start();
    for (int n = 1; running.elapsed() < seconds * 1000LL; ++n) {
        QElapsedTimer one;
        one.start();
        try {
            saveOne(*c, n);
            std::printf("S %lld\n", one.nsecsElapsed() / 1000);
        } catch (const platform::AppError& e) {
            std::printf("E %s\n", qPrintable(QString(e.description()).replace('\n', ' ')));
        }
    }
    std::fflush(stdout);
    return 0;
}

struct Round {
    double rate = 0;          // saves a second, all desks
    double median = 0, p99 = 0; // a save, ms
    int errors = 0;
};

Round desks(const QString& program, const QString& server, const QString& settings, int count, int seconds)
{
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < count; ++i) {
        workers.push_back(std::make_unique<QProcess>());
        workers.back()->start(program, {"--worker", "1", "--server", server, "--settings", settings, "--seconds",
                                        QString::number(seconds)});
    }
    QList<double> ms;
    Round r;
    for (auto& w : workers) {
        w->waitForFinished(-1);
        for (const QByteArray& l : w->readAllStandardOutput().split('\n')) {
            if (l.startsWith("S "))
                ms << l.mid(2).toDouble() / 1000.0;
            else if (l.startsWith("E "))
                ++r.errors;
        }
    }
    std::sort(ms.begin(), ms.end());
    if (ms.isEmpty())
        return r;
    r.rate = ms.size() / double(seconds);
    r.median = ms[ms.size() / 2];
    r.p99 = ms[std::min<qsizetype>(ms.size() - 1, qsizetype(ms.size() * 0.99))];
    return r;
}

// The machine's load as the system counts it (runnable tasks, averaged over 1, 5 and 15 minutes):
// a ratio means little without it on a shared machine.
QString load()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(u' ', 0, 2) : QStringLiteral("unknown");
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QHash<QString, QString> named = bench::namedArguments(app.arguments());
    if (named.contains("--worker"))
        return work(named.value("--server"), named.value("--settings"), named.value("--seconds", "30").toInt());
    const int runs = std::max(1, named.value("--runs", "200").toInt());
    const QString diskBase = named.value("--folder", QFileInfo(platform::registryFolder()).path());
    const QString memoryBase = named.value("--memory", "/dev/shm");
    QDir().mkpath(diskBase);
    QTemporaryDir onDisk(QDir(diskBase).filePath("awaited-marks-bench-XXXXXX"));
    QTemporaryDir inMemory(QDir(memoryBase).filePath("awaited-marks-bench-XXXXXX"));
    if (!onDisk.isValid() || !inMemory.isValid()) {
        std::fprintf(stderr, "cannot make a folder in %s or %s\n", qPrintable(diskBase), qPrintable(memoryBase));
        return 1;
    }
    const QString disk = onDisk.filePath("settings");
    const QString memory = inMemory.filePath("settings");
    std::printf("marks on the disk in %s, on tmpfs in %s; load %s\n%-52s %9s %9s %9s\n", qPrintable(disk), qPrintable(memory),
                qPrintable(load()), "measure (ms)", "min", "median", "max");

    // One synced write of a new small file, and its removal: what one fsync costs on this disk.
    QDir().mkpath(disk);
    int n = 0;
    const bench::Figures fsyncOnce = bench::measure(runs, [&] {
        const QByteArray path = QFile::encodeName(QDir(disk).filePath(QString("fsync-%1").arg(++n)));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        const QByteArray bytes(300, 'x');
        if (fd >= 0) {
            (void)!::write(fd, bytes.constData(), size_t(bytes.size()));
            ::fdatasync(fd);
            ::close(fd);
        }
        ::unlink(path.constData());
    });
    line("one synced write of a new file (one fsync)", fsyncOnce);

    const auto marks = [&](const QString& settings) {
        platform::setRegistryFolder(settings);
        db::awaitedsaves::Holder desk;
        return bench::measure(runs, [&] {
            const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
            db::awaitedsaves::keep(QJsonObject{{"server", "bench"}, {"token", token}, {"label", QString("the charges of %1").arg(++n)}},
                                   desk);
            db::awaitedsaves::forget(token, desk);
        });
    };
    const bench::Figures markDisk = marks(disk);
    const bench::Figures markMemory = marks(memory);
    line("a mark kept and forgotten, on the disk", markDisk);
    line("a mark kept and forgotten, on tmpfs", markMemory);
    std::printf("the mark's cost on the disk, in fsyncs (medians): %.2f\n",
                (markDisk.median - markMemory.median) / fsyncOnce.median);

    if (!named.contains("--server"))
        return 0;
    const QString server = named.value("--server");
    {
        auto c = db::Connection::openServer(db::parseServerSettings(server));
        // Paired: disk and tmpfs in turn, save after save, so both meet the same moments of the
        // server and the machine.
        QList<double> withDisk, withMemory;
        for (int i = 0; i < runs + 1; ++i)
            for (const bool onTheDisk : {true, false}) {
                platform::setRegistryFolder(onTheDisk ? disk : memory);
                QElapsedTimer t;
                t.start();
                saveOne(*c, ++n);
                if (i > 0)
                    (onTheDisk ? withDisk : withMemory) << t.nsecsElapsed() / 1e6;
            }
        const double d = median(withDisk), m = median(withMemory);
        std::printf("%-52s %9s %9.3f\n", "one save, its mark on the disk", "", d);
        std::printf("%-52s %9s %9.3f\n", "one save, its mark on tmpfs", "", m);
        std::printf("one save: disk against tmpfs %.2fx, the difference %.3f ms = %.2f fsyncs (goal: at most 1)\n", d / m,
                    d - m, (d - m) / fsyncOnce.median);
        c->execute("DELETE FROM tbInvStockCard WHERE Remarks = 'awaited-marks-bench'");
    }

    const int count = std::max(1, named.value("--desks", "8").toInt());
    const int seconds = std::max(1, named.value("--seconds", "30").toInt());
    const int rounds = std::max(1, named.value("--rounds", "2").toInt());
    std::printf("\n%d desks of one workstation saving at once, %d s a round, disk and tmpfs in turn\n", count, seconds);
    std::printf("%-8s %-6s %10s %10s %10s %7s  %s\n", "round", "marks", "saves/s", "median ms", "p99 ms", "errors",
                "load after (1, 5, 15 min)");
    QList<double> ratios;
    for (int r = 1; r <= rounds; ++r) {
        Round byMarks[2];
        // Each pair in turn starts with the other, so that neither always meets the machine first.
        for (const bool onTheDisk : {r % 2 == 1, r % 2 == 0}) {
            const Round got = desks(app.applicationFilePath(), server, onTheDisk ? disk : memory, count, seconds);
            std::printf("%-8d %-6s %10.1f %10.2f %10.2f %7d  %s\n", r, onTheDisk ? "disk" : "tmpfs", got.rate, got.median,
                        got.p99, got.errors, qPrintable(load()));
            std::fflush(stdout);
            byMarks[onTheDisk ? 0 : 1] = got;
        }
        if (byMarks[0].rate > 0)
            ratios << byMarks[1].rate / byMarks[0].rate;
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("saves a second, tmpfs against disk: min %.2fx, median %.2fx, max %.2fx (goal: at most 1.2x)\n",
                ratios.first(), ratios[ratios.size() / 2], ratios.last());
    auto c = db::Connection::openServer(db::parseServerSettings(server));
    c->execute("DELETE FROM tbInvStockCard WHERE Remarks = 'awaited-marks-bench'");
    return 0;
}
