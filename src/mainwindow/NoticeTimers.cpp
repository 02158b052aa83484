/*
 * Keeps one shared pair of callbacks and passes each on or off request to its callback, doing
 * nothing where that is unset.
 */
#include "mainwindow/NoticeTimers.h"

namespace notices {
namespace {
MainTimers& registered()
{
    static MainTimers timers;
    return timers;
}
} // namespace

void setMainTimers(MainTimers timers) { registered() = std::move(timers); }

void switchNoticeTimer(bool on)
{
    if (registered().notice)
        registered().notice(on);
}

void switchMerlinTimer(bool on)
{
    if (registered().merlin)
        registered().merlin(on);
}

} // namespace notices
