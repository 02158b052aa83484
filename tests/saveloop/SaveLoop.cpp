// The child of the crash test: saves a stock-card line (INVENTORY) and its ledger line
// (BILLING) in one transaction, again and again, until it is killed. After each commit it
// prints the save's number, so the test knows which saves must be there whole.
#include "db/Connection.h"
#include "platform/AppError.h"
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: save_loop <data folder> <run>\n");
        return 2;
    }
    try {
        // The test has created the schema: open the files as a second desk would.
        auto c = db::Connection::openConnectionString("Data Source=" + QString::fromLocal8Bit(argv[1]));
        const QString run = QString::fromLocal8Bit(argv[2]);
        for (int n = 1;; ++n) {
            const QString slip = run + "-" + QString::number(n);
            db::Transaction save(*c);
            c->execute("INSERT INTO tbInvStockCard (RefNum, ItemID, IDNum, Quantity, Remarks) VALUES (?, 'ITM1', '1001', 1, ?)",
                       {slip, QString(200, QChar('s'))});
            c->execute("INSERT INTO BILLING.tbBillingLedger (RefNum, IDNum, RevenueID, Amount, RequestDocID) "
                       "VALUES (?, '1001', 'CS', 10, ?)",
                       {slip, QString(200, QChar('b'))});
            save.commit();
            std::printf("%d\n", n);
            std::fflush(stdout);
        }
    } catch (const platform::AppError& e) {
        std::fprintf(stderr, "save_loop: %s\n", qPrintable(e.description()));
        return 1;
    }
}
