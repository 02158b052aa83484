#pragma once
// Timing a measure several times: min, median and max in milliseconds, after one warm-up run
// (none when asked: a long run warms itself).
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QList>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <malloc.h>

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

// A figure of the process's memory from /proc/self/status ("VmHWM", "VmRSS"), in MiB (Linux).
inline double statusMiB(const char* field)
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}
// The process's peak resident memory since the last reset, in MiB.
inline double peakMiB() { return statusMiB("VmHWM"); }
// Resets the peak to what the process holds now, the memory freed meanwhile handed back first
// (the allocator keeps it otherwise, and it would count).
inline void resetPeak()
{
    malloc_trim(0);
    QFile f("/proc/self/clear_refs");
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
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
