#pragma once
// Timing a measure several times: min, median and max in milliseconds, after one warm-up run
// (none when asked: a long run warms itself).
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QStringList>
#include <algorithm>
#include <functional>

namespace bench {

struct Figures {
    double min = 0, median = 0, max = 0;
};

inline Figures measure(int runs, const std::function<void()>& f, bool warmUp = true)
{
    if (warmUp)
        f(); // warm the cache and the statement
    QList<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms << t.nsecsElapsed() / 1e6;
    }
    std::sort(ms.begin(), ms.end());
    return {ms.first(), ms[ms.size() / 2], ms.last()};
}

// The program's options, "--name value" pairs, by name.
inline QHash<QString, QString> namedArguments(const QStringList& args)
{
    QHash<QString, QString> named;
    for (int i = 1; i + 1 < args.size(); i += 2)
        named.insert(args[i], args[i + 1]);
    return named;
}

} // namespace bench
