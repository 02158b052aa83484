// dbinit: creates or upgrades the seven databases of the desk in a data folder.
//   dbinit [<folder>]            create or bring up to date
//   dbinit [<folder>] --demo     also fill the demo hospital into databases without a profile
// Without a folder it uses the desk's own data folder ($DALVO_DATA, the workstation
// setting, or ~/.local/share/Dalvo/data), so the two always agree.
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

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("Dalvo Module");
    const QStringList args = app.arguments().mid(1);
    QString folder;
    bool demo = false;
    for (const QString& a : args) {
        if (a == "--demo")
            demo = true;
        else if (a.startsWith('-')) {
            std::fprintf(stderr, "usage: dbinit [<data folder>] [--demo]\n");
            return 2;
        } else
            folder = a;
    }
    if (folder.isEmpty())
        folder = Kelmor_User::clsCurrentUser::DataFolder();
    try {
        auto conn = Kelmor_User::clsCurrentUser::OpenDataFolder(folder);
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
        std::printf("dbinit: databases ready in %s\n", qPrintable(QDir(folder).absolutePath()));
        return 0;
    } catch (const platform::AppError& e) {
        std::fprintf(stderr, "dbinit: %s\n", qPrintable(e.description()));
        return 1;
    }
}
