#pragma once
// A database for a bench: a fresh data folder, or the server given, filled by the bench's own
// generator with data of one size; how long the filling took is printed.
#include "db/Connection.h"
#include "db/ServerFunctions.h"
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

namespace bench {

inline std::unique_ptr<db::Connection> openGenerated(const QString& server, const QTemporaryDir& dir, int size,
                                                     const std::function<void(db::Connection&, int)>& generate,
                                                     const char* what)
{
    auto c = server.isEmpty() ? db::Connection::openFolder(dir.path())
                              : db::Connection::openServer(db::parseServerSettings(server));
    QElapsedTimer timer;
    timer.start();
    generate(*c, size);
    std::printf("-- %d %s generated in %.1f s (%s)\n", size, what, timer.elapsed() / 1000.0,
                c->isServer() ? "PostgreSQL" : "SQLite");
    std::fflush(stdout);
    return c;
}

// Generation's SQL, both engines': numbers 0 .. ?-1 as n(i), and a temporary table benchday of
// `count` days from `first` (d 0, 1, ... and its day's text), in the transaction open.
inline const QString kNumbers =
    QStringLiteral("WITH RECURSIVE n(i) AS (SELECT CAST(0 AS BIGINT) UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) ");
inline void makeDays(db::Connection& c, const QDate& first, int count)
{
    c.execute("CREATE TEMP TABLE benchday (d BIGINT PRIMARY KEY, daytext TEXT)");
    for (int d = 0; d < count; ++d)
        c.execute("INSERT INTO benchday (d, daytext) VALUES (?, ?)", {d, first.addDays(d).toString("yyyy-MM-dd")});
}

// A server database of its own for one size, made afresh beside the one given: the server
// keeps a table's statistics when it is emptied and filled again, so only a new database is
// truly unanalysed. Answers the server as given with the new database's name.
inline QString freshDatabase(const QString& server, int rows)
{
    const db::ServerSettings given = db::parseServerSettings(server);
    const QString name = given.database + "_" + QString::number(rows);
    // A database's name is no value a statement can bind: only a plain one is taken.
    if (!QRegularExpression("^[A-Za-z_][A-Za-z0-9_]*$").match(name).hasMatch() || !server.endsWith("/" + given.database))
        throw std::runtime_error("give the server as <host>[:<port>]/<database>, the database's name of letters, digits and _");
    auto admin = db::Connection::openServer(given);
    admin->execute("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
    admin->execute("CREATE DATABASE " + name);
    return server + "_" + QString::number(rows);
}

} // namespace bench
