#include "link/TickTimer.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

void TickTimer::start(double intervalSeconds) {
    // Whole milliseconds, cut toward zero: one character time of the 9600-baud
    // line (1.0417 ms) counts as 1 ms, so 250 character times are 250 ms. A
    // faster line would cut to nothing and end every wait at once; it keeps
    // a 1 ms grid instead.
    const auto whole = std::chrono::milliseconds(static_cast<long long>(intervalSeconds * 1000.0));
    interval_ = std::max<Clock::duration>(whole, std::chrono::milliseconds(1));
    start_ = last_ = Clock::now();
}

void TickTimer::wait(long long intervals) {
    if (intervals <= 0) {
        return;
    }
    last_ += interval_ * intervals;
    sleepUntil(last_);
}

void TickTimer::sleepUntil(Clock::time_point when) {
    // steady_clock is CLOCK_MONOTONIC; an absolute sleep cannot drift when a
    // signal interrupts it.
    const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
    if (since <= 0) {
        return;
    }
    timespec target{};
    target.tv_sec = static_cast<time_t>(since / 1'000'000'000);
    target.tv_nsec = static_cast<long>(since % 1'000'000'000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &target, nullptr) == EINTR) {
    }
}
