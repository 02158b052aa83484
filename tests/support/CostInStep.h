#pragma once
// "At once" judged against the same work on a shorter input, in the same run: what the work cost
// the thread that did it (its processor time, which a machine busy with other work does not
// stretch as it stretches the wall clock's), compared with its share of the shorter work's cost.
// A cost that grows with the square of its input shows as a ratio no load makes. How fast this
// machine is, is measured in bench/.
#include <QString>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <time.h>

namespace testsupport {

// The processor time the calling thread spent on `work`, in nanoseconds.
inline qint64 threadTimeOf(const std::function<void()>& work)
{
    const auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    const qint64 before = now();
    work();
    return now() - before;
}

// Whether `work` on an input of `large` cost no more than `slack` times its share of the same work
// on an input of `small` (the share being large / small of it), the shorter input's cost the least
// of a few tries. A cost in step with the input passes, whatever else the machine runs; one that
// grows with the square of the input costs large / small times its share. The work on the large
// input runs last, so what it leaves can be checked after.
inline ::testing::AssertionResult costsInStep(const std::function<void(int length)>& work, int small, int large,
                                              double slack)
{
    qint64 least = std::numeric_limits<qint64>::max();
    for (int i = 0; i < 5; ++i)
        least = std::min(least, threadTimeOf([&] { work(small); }));
    const qint64 took = threadTimeOf([&] { work(large); });
    const double bound = double(least) * large / small * slack;
    const auto ms = [](double ns) { return QString::number(ns / 1e6, 'f', 1).toStdString(); };
    if (double(took) <= bound)
        return ::testing::AssertionSuccess() << large << " took " << ms(double(took)) << " ms, " << small << " took "
                                             << ms(double(least)) << " ms";
    return ::testing::AssertionFailure() << large << " took " << ms(double(took)) << " ms, " << small << " took "
                                         << ms(double(least)) << " ms: more than " << slack << " times its share ("
                                         << ms(bound) << " ms)";
}

} // namespace testsupport
