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
// On a workstation (a data folder, or a server its settings name) it says "ready" only where the
// desk can sign anyone in: without the password key it says what is missing and exits 3; with a
// key other than the one a sign-in proved (or, none proved yet, one that opens no stored
// password), it names the key and exits 4. "ready" names the server, its port and the database. A port typed wrong is refused.
#include "components/PasswordKeyCheck.h"
#include "components/Session.h"
#include "components/modEncryption.h"
#include "db/Connection.h"
#include "db/SchemaSteps.h"
#include "db/SlipCharges.h"
#include "platform/AppError.h"
#include "platform/RegistryStore.h"
#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <cstdio>

#if __has_include("DemoHospital.h")
#include "DemoHospital.h"
#define DALVO_HAS_DEMO 1
#endif

namespace {
QString settingsFile() { return QDir::toNativeSeparators(platform::registryFolder() + "/Dalvo Module.ini"); }

int usage()
{
    std::fprintf(stderr, "usage: dbinit [<data folder> | --server <host>[:<port>][/<database>] [--user <name>]] [--demo]\n");
    return 2;
}

int refused(const char* text)
{
    std::fprintf(stderr, "dbinit: %s\n", text);
    return 2;
}

// What a workstation lacks for its desk to sign anyone in: the password key and starting value
// the hospital's passwords are scrambled with, which only a workstation that has them can give.
QString missingKeyText(const QString& where)
{
    const bool noKey = !modEncryption::PasswordKey();
    if (!noKey && modEncryption::StartingValue())
        return {};
    const QString file = settingsFile();
    return "the databases " + where + " are set up, but this workstation has no password " +
           (noKey ? "key, so nobody can sign in here" : "starting value, so no supervisor can approve here") +
           ". Copy section [Security] (PasswordKey and StartingValue) of the settings of a workstation that signs "
           "in to this hospital into " + file + ", then run dbinit again.";
}

// The number of a schema step, as its file name begins.
int stepNumber(const QString& name) { return name.section(u'_', 0, 0).toInt(); }

// What this run did to the databases, as the schema steps recorded tell it: the step they stood
// at before and the one they stand at now, and what it gave the lines already saved.
QString upgradeText(db::Connection& c, int chargesGiven)
{
    int before = 0;
    int now = 0;
    const QStringList& applied = db::stepsApplied();
    for (const QString& dbName : db::databaseNames()) {
        const QString table = dbName == QLatin1String("INVENTORY") ? QStringLiteral("SchemaMigration")
                                                                    : dbName + ".SchemaMigration";
        const db::Recordset steps = c.query("SELECT Name FROM " + table);
        for (int i = 0; i < steps.recordCount(); ++i) {
            const QString name = steps.at(i, "Name").toString();
            now = std::max(now, stepNumber(name));
            if (!applied.contains(name, Qt::CaseInsensitive))
                before = std::max(before, stepNumber(name));
        }
    }
    const QString given = chargesGiven == 0 ? QString()
                          : chargesGiven == 1 ? QStringLiteral(": 1 employee line given its charge")
                                              : ": " + QString::number(chargesGiven) + " employee lines given their charge";
    if (before == 0)
        return "set up at schema step " + QString::number(now);
    if (!applied.isEmpty())
        return "brought up to date from schema step " + QString::number(before) + " to schema step " +
               QString::number(now) + given;
    if (chargesGiven > 0)
        return "brought up to date at schema step " + QString::number(now) + given;
    return "already up to date at schema step " + QString::number(now);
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
    if (!user.isEmpty() && serverText.isEmpty())
        return refused("--user is used only with --server: it names the login on that server. Without --server, "
                       "dbinit uses the workstation's own settings (User in section [Database]).");
#ifndef DALVO_HAS_DEMO
    if (demo)
        return refused("--demo is not used: this build has no demo hospital.");
#endif
    std::optional<db::ServerSettings> server;
    if (!serverText.isEmpty()) {
        try {
            server = db::parseServerSettings(serverText);
        } catch (const platform::AppError& e) {
            return refused(qPrintable(e.description()));
        }
        server->user = user;
    }
    try {
        // The workstation's own server settings; one whose port is typed wrong is a workstation's too.
        bool ownServer = false;
        try {
            ownServer = bool(Kelmor_User::clsCurrentUser::Server());
        } catch (const platform::AppError&) {
            if (!server && folder.isEmpty())
                throw;
            ownServer = true;
        }
        if (!server && folder.isEmpty())
            server = Kelmor_User::clsCurrentUser::Server();
        if (!server && folder.isEmpty())
            folder = Kelmor_User::clsCurrentUser::DataFolder();
        // A server named only on the command line, by a machine whose desk does not use one (the
        // server itself, where a superuser sets the database up), is no workstation's.
        const bool workstation = !server || ownServer;
        auto conn = server ? db::Connection::openServer(*server) : Kelmor_User::clsCurrentUser::OpenDataFolder(folder);
        // A socket folder is named as the folder it is.
        const QString host = server && server->host.startsWith(u'/') ? "the socket folder " + server->host
                                                                      : conn->serverName();
        const QString where = server ? "on " + host + ", port " + QString::number(server->port) +
                                           ", database " + server->database
                                     : "in " + QDir(folder).absolutePath();
        // Before the demo hospital: only what was there before counts.
        const QString upgraded = upgradeText(*conn, db::giveMissingCharges(*conn));
#ifdef DALVO_HAS_DEMO
        // A hospital of its own always has its profile row: it is never overwritten.
        if (demo && conn->query("SELECT 1 FROM PATIENT_DATA.tbHospitalInfo").isEmpty()) {
            demohospital::fill(*conn, folder);
            // The demo's passwords were stored with this workstation's key just now: it is proven.
            if (const std::optional<QString> key = modEncryption::PasswordKey())
                passwordkey::keepProven(*conn, *key);
            std::printf("dbinit: demo hospital filled\n");
        }
#endif
        if (workstation) {
            if (const QString missing = missingKeyText(where); !missing.isEmpty()) {
                std::fprintf(stderr, "dbinit: %s\n", qPrintable(missing));
                return 3;
            }
            // The key is judged by the digest a proven key left, else by whether it opens any
            // stored password; dbinit proves nothing, so it keeps no digest.
            const QString key = *modEncryption::PasswordKey();
            const passwordkey::Fit fit = passwordkey::fitOf(*conn, key);
            if (fit == passwordkey::Fit::Wrong ||
                (fit == passwordkey::Fit::Unknown && !passwordkey::opensAny(*conn, key))) {
                std::fprintf(stderr, "dbinit: the databases %s are set up, but %s, then run dbinit again.\n",
                             qPrintable(where),
                             qPrintable(passwordkey::wrongKeyText(*conn, settingsFile(), fit == passwordkey::Fit::Wrong)));
                return 4;
            }
            if (!passwordkey::startFits(*conn, *modEncryption::StartingValue())) {
                std::fprintf(stderr, "dbinit: the databases %s are set up, but %s, then run dbinit again.\n",
                             qPrintable(where), qPrintable(passwordkey::wrongStartText(settingsFile())));
                return 4;
            }
        }
        std::printf("dbinit: databases ready %s\ndbinit: %s\n", qPrintable(where), qPrintable(upgraded));
        return 0;
    } catch (const platform::AppError& e) {
        std::fprintf(stderr, "dbinit: %s\n", qPrintable(e.description()));
        return 1;
    }
}
