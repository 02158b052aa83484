// dbinit: creates or upgrades the seven databases of the desk, in a data folder (SQLite) or on
// the hospital's PostgreSQL server.
//   dbinit [<folder>]                               create or bring up to date
//   dbinit --server <host>[:<port>][/<database>]    the same on a server (user: --user or PGUSER)
//   ... --demo                                      also fill the demo hospital into databases
//                                                   without a profile
// Without a folder or --server it uses what the desk itself uses: the workstation's server
// settings when they name one, else the data folder ($DALVO_DATA, the workstation setting, or
// ~/.local/share/Dalvo/data), so the two always agree. The server's password comes from
// PGPASSWORD or the PostgreSQL password file.
#include "components/Session.h"
#include "db/Connection.h"
#include "platform/AppError.h"
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#if __has_include("DemoHospital.h")
#include "DemoHospital.h"
#define DALVO_HAS_DEMO 1
#endif

namespace {
int usage()
{
    std::fprintf(stderr, "usage: dbinit [<data folder> | --server <host>[:<port>][/<database>] [--user <name>]] [--demo]\n");
    return 2;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("Dalvo Module");
    const QStringList args = app.arguments().mid(1);
    QString folder;
    QString serverText;
    QString user;
    bool demo = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--demo")
            demo = true;
        else if (a == "--server" && i + 1 < args.size())
            serverText = args[++i];
        else if (a == "--user" && i + 1 < args.size())
            user = args[++i];
        else if (a.startsWith('-'))
            return usage();
        else
            folder = a;
    }
    if (!folder.isEmpty() && !serverText.isEmpty())
        return usage();
    std::optional<db::ServerSettings> server;
    if (!serverText.isEmpty())
    {
        server = db::parseServerSettings(serverText);
        server->user = user;
    }
    else if (folder.isEmpty())
        server = Kelmor_User::clsCurrentUser::Server();
    if (!server && folder.isEmpty())
        folder = Kelmor_User::clsCurrentUser::DataFolder();
    try {
        auto conn = server ? db::Connection::openServer(*server) : Kelmor_User::clsCurrentUser::OpenDataFolder(folder);
        const QString where = server ? "on " + conn->serverName() + " (" + server->database + ")"
                                     : "in " + QDir(folder).absolutePath();
#ifdef DALVO_HAS_DEMO
        // A hospital of its own always has its profile row: it is never overwritten.
        if (demo && conn->query("SELECT 1 FROM PATIENT_DATA.tbHospitalInfo").isEmpty()) {
            demohospital::fill(*conn, folder);
            std::printf("dbinit: demo hospital filled\n");
        }
#else
        if (demo)
            std::fprintf(stderr, "dbinit: this build has no demo hospital\n");
#endif
        std::printf("dbinit: databases ready %s\n", qPrintable(where));
        return 0;
    } catch (const platform::AppError& e) {
        std::fprintf(stderr, "dbinit: %s\n", qPrintable(e.description()));
        return 1;
    }
}
