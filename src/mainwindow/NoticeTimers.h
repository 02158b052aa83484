#pragma once
// The main window's discharge-notice timers as the notice list and the clearance form reach
// them: both switch them off while they are open and on again when they close, so Merlin
// does not announce over them.
#include <functional>

namespace notices {

struct MainTimers {
    std::function<void(bool on)> notice; // tmrNotice
    std::function<void(bool on)> merlin; // tmrMerlin
};
// The main window registers its timers; an empty set (the default) switches nothing.
void setMainTimers(MainTimers timers);
void switchNoticeTimer(bool on);
void switchMerlinTimer(bool on);

} // namespace notices
