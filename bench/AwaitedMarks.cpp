// What the mark of a save costs the save: written and synced to the workstation's disk before
// its COMMIT is sent, and forgotten (written and synced again) once the server has answered.
//
//   bench_awaited_marks [--runs 200] [--folder <settings folder>] [--server <host>[:<port>]/<database>]
//
// The marks go into a fresh folder inside --folder (default: beside the user's settings, on the
// same disk). With --server, a save of one stock-card line on that database is timed with its
// marks, and with the marks failing at once (no disk touched): the difference is their cost.
#include "Measure.h"
#include "db/AwaitedSaves.h"
#include "db/Connection.h"
#include "db/PgSession.h"
#include "platform/RegistryStore.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>

namespace {
void line(const char* label, const bench::Figures& f)
{
    std::printf("%-44s %9.3f %9.3f %9.3f\n", label, f.min, f.median, f.max);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QHash<QString, QString> named = bench::namedArguments(app.arguments());
    const int runs = std::max(1, named.value("--runs", "200").toInt());
    const QString base = named.value("--folder", QFileInfo(platform::registryFolder()).path());
    QDir().mkpath(base);
    QTemporaryDir dir(QDir(base).filePath("awaited-marks-bench-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a folder in %s\n", qPrintable(base));
        return 1;
    }
    const QString folder = dir.filePath("settings");
    platform::setRegistryFolder(folder);
    std::printf("marks in %s\n%-44s %9s %9s %9s\n", qPrintable(folder), "measure (ms)", "min", "median", "max");

    db::awaitedsaves::Holder desk;
    int n = 0;
    const auto keepAndForget = [&] {
        const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
        db::awaitedsaves::keep(QJsonObject{{"server", "bench"}, {"token", token}, {"label", QString("the charges of %1").arg(++n)}},
                               desk);
        db::awaitedsaves::forget(token);
    };
    line("a mark kept and forgotten (two synced writes)", bench::measure(runs, keepAndForget));

    if (!named.contains("--server"))
        return 0;
    auto c = db::Connection::openServer(db::parseServerSettings(named.value("--server")));
    const auto save = [&] {
        db::Transaction t(*c);
        c->execute("INSERT INTO tbInvStockCard (RefNum, ItemID, IDNum, Quantity, Remarks) VALUES (?, 'ITM1', '1001', 1, "
                   "'awaited-marks-bench')",
                   {QString("AMB%1").arg(++n)});
        t.commit();
    };
    const bench::Figures with = bench::measure(runs, save);
    // A settings folder that cannot be made: the marks fail before touching any disk (and
    // their warnings are not printed).
    platform::setRegistryFolder(dir.filePath("settings/Awaited saves.json/none"));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const bench::Figures without = bench::measure(runs, save);
    line("a save of one line, with its marks", with);
    line("the same save, its marks failing at once", without);
    std::printf("the marks' share of a save (medians): %.1f%%\n", 100.0 * (with.median - without.median) / with.median);
    c->execute("DELETE FROM tbInvStockCard WHERE Remarks = 'awaited-marks-bench'");
    return 0;
}
