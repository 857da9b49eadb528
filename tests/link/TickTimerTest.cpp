#include "link/TickTimer.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The grid counts whole milliseconds, so the 9600-baud character time of
// 1.0417 ms makes 250 character times 250 ms, not 260.
TEST(TickTimer, IntervalIsWholeMillisecondsCutTowardZero) {
    struct Case {
        const char* name;
        double seconds;
        std::chrono::milliseconds interval;
    };
    const Case cases[] = {
        {"character time at 9600 baud", 10.0 / 9600, 1ms},
        {"10.5 bits at 9600 baud", 10.5 / 9600, 1ms},
        {"character time at 4800 baud", 10.0 / 4800, 2ms},
        {"below a millisecond keeps a 1 ms grid", 10.0 / 115200, 1ms},
    };
    for (const Case& c : cases) {
        TickTimer timer;
        timer.start(c.seconds);
        EXPECT_EQ(timer.interval(), c.interval) << c.name;
    }
}

} // namespace
