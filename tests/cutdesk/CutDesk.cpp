// A desk a test kills at its COMMIT, or before it: it saves one stock-card line of a patient's
// charges, named by a tag, on the server of a connection string, keeping the marks of its saves
// in a settings folder of the test's. It prints "committing" before the commit and "committed"
// after it. With "open", it prints "open" once the line is written and waits, its transaction
// open, until it is killed. With "repeat <ms>", it saves one line after another for that long
// (the tag numbered), printing "saved <ms>" with each save's time. With "signed in", it takes up
// what earlier desks left as a sign-in does, prints "signed in", saves once a line comes on its
// input, and ends at the next line.
#include "db/Connection.h"
#include "platform/AppError.h"
#include "platform/RegistryStore.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>
#include <iostream>
#include <string>
#include <cstring>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool open = argc == 5 && std::strcmp(argv[4], "open") == 0;
    const bool repeat = argc == 6 && std::strcmp(argv[4], "repeat") == 0;
    const bool signedIn = argc == 5 && std::strcmp(argv[4], "signed in") == 0;
    if (argc != 4 && !open && !repeat && !signedIn) {
        std::fprintf(stderr, "usage: cut_desk <connection string> <settings folder> <tag> [open | repeat <ms> | signed in]\n");
        return 2;
    }
    try {
        platform::setRegistryFolder(QString::fromLocal8Bit(argv[2]));
        auto c = db::Connection::openConnectionString(QString::fromLocal8Bit(argv[1]));
        const QString tag = QString::fromLocal8Bit(argv[3]);
        if (signedIn) {
            c->takeUpAwaitedSaves();
            std::printf("signed in\n");
            std::fflush(stdout);
            std::string go;
            std::getline(std::cin, go);
        }
        const auto save = [&](const QString& refNum) {
            c->noteEntry(1, tag, "the charges of " + tag);
            db::Transaction save(*c);
            c->noteDocument("charge slip", refNum, "the patient's posted list");
            c->execute("INSERT INTO tbInvStockCard (RefNum, ItemID, IDNum, Quantity, Remarks) VALUES (?, 'ITM1', '1001', 1, ?)",
                       {refNum, tag});
            if (open) {
                std::printf("open\n");
                std::fflush(stdout);
                for (;;)
                    QThread::sleep(60);
            }
            if (!repeat) {
                std::printf("committing\n");
                std::fflush(stdout);
            }
            save.commit();
        };
        if (repeat) {
            QElapsedTimer running;
            running.start();
            for (int n = 1; running.elapsed() < QByteArray(argv[5]).toLongLong(); ++n) {
                QElapsedTimer one;
                one.start();
                save(tag + "-" + QString::number(n));
                std::printf("saved %lld\n", one.elapsed());
                std::fflush(stdout);
            }
            return 0;
        }
        save(tag);
        std::printf("committed\n");
        std::fflush(stdout);
        if (signedIn) {
            std::string end;
            std::getline(std::cin, end);
        }
    } catch (const platform::AppError& e) {
        std::fprintf(stderr, "cut_desk: %s\n", qPrintable(e.description()));
        return 1;
    }
}
