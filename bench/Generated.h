#pragma once
// A database for a bench: a fresh data folder, or the server given, filled by the bench's own
// generator with data of one size; how long the filling took is printed.
#include "db/Connection.h"
#include "db/ServerFunctions.h"
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>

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

} // namespace bench
