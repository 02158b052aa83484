// A desk a test kills at its COMMIT: it saves one stock-card line of a patient's charges, named
// by a tag, on the server of a connection string, keeping the marks of its saves in a settings
// folder of the test's. It prints "committing" before the commit and "committed" after it.
#include "db/Connection.h"
#include "platform/AppError.h"
#include "platform/RegistryStore.h"
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: cut_desk <connection string> <settings folder> <tag>\n");
        return 2;
    }
    try {
        platform::setRegistryFolder(QString::fromLocal8Bit(argv[2]));
        auto c = db::Connection::openConnectionString(QString::fromLocal8Bit(argv[1]));
        const QString tag = QString::fromLocal8Bit(argv[3]);
        c->noteEntry(1, tag, "the charges of " + tag);
        db::Transaction save(*c);
        c->noteDocument("charge slip", tag, "the patient's posted list");
        c->execute("INSERT INTO tbInvStockCard (RefNum, ItemID, IDNum, Quantity, Remarks) VALUES (?, 'ITM1', '1001', 1, ?)",
                   {tag, tag});
        std::printf("committing\n");
        std::fflush(stdout);
        save.commit();
        std::printf("committed\n");
        std::fflush(stdout);
    } catch (const platform::AppError& e) {
        std::fprintf(stderr, "cut_desk: %s\n", qPrintable(e.description()));
        return 1;
    }
}
