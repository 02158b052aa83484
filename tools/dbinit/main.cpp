// dbinit: creates or upgrades the seven databases of the desk in a data folder.
//   dbinit <folder>            create or bring up to date
//   dbinit <folder> --demo     also fill the demo hospital (when the folder is new)
#include "db/Connection.h"
#include "platform/AppError.h"
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#if __has_include("DemoHospital.h")
#include "DemoHospital.h"
#define DALVO_HAS_DEMO 1
#endif

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString folder;
    bool demo = false;
    for (const QString& a : args) {
        if (a == "--demo")
            demo = true;
        else
            folder = a;
    }
    if (folder.isEmpty()) {
        std::fprintf(stderr, "usage: dbinit <data folder> [--demo]\n");
        return 2;
    }
    try {
        auto conn = db::Connection::openFolder(folder);
#ifdef DALVO_HAS_DEMO
        if (demo)
            demohospital::fill(*conn, folder);
#else
        if (demo)
            std::fprintf(stderr, "dbinit: this build has no demo hospital\n");
#endif
        std::printf("dbinit: databases ready in %s\n", qPrintable(QDir(folder).absolutePath()));
        return 0;
    } catch (const platform::AppError& e) {
        std::fprintf(stderr, "dbinit: %s\n", qPrintable(e.description()));
        return 1;
    }
}
