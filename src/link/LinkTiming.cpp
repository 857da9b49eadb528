/*
 * Keeps the current link timing in three atomics seeded from LinkTiming's defaults. linkTiming
 * assembles a fresh struct from them, and setLinkTiming stores all three.
 */
#include "link/LinkTiming.h"

#include <atomic>

namespace {
// Separate atomics: a simulator thread may read while a test sets them.
std::atomic<std::chrono::microseconds::rep> sendPauseUs{LinkTiming{}.sendPause.count()};
std::atomic<std::chrono::microseconds::rep> verifiedPauseUs{LinkTiming{}.verifiedSendPause.count()};
std::atomic<std::chrono::microseconds::rep> resyncLimitUs{LinkTiming{}.resyncLimit.count()};
} // namespace

// Each field is loaded on its own, and the returned struct is a copy taken at the time of the
// call.
LinkTiming linkTiming() {
    return LinkTiming{std::chrono::microseconds(sendPauseUs.load()),
                      std::chrono::microseconds(verifiedPauseUs.load()),
                      std::chrono::microseconds(resyncLimitUs.load())};
}

void setLinkTiming(const LinkTiming& timing) {
    sendPauseUs.store(timing.sendPause.count());
    verifiedPauseUs.store(timing.verifiedSendPause.count());
    resyncLimitUs.store(timing.resyncLimit.count());
}
