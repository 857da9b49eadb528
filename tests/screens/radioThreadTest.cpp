// A screen's exchanges run on the radio thread: while the radio keeps the
// screen waiting, the window goes on (its timers run) and, once the wait is
// long, says it is waiting for the radio. The requests stay those of the
// pattern.
#include "foundation/radioWorker.h"
#include "screenHarness.h"
#include "screens/transmitPowerWindows.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace screentest;
using ::testing::ElementsAre;

namespace {

TEST(radioThread, AKeyUpThatTheRadioLetsWaitShowsTheWaitAndStillKeys) {
    harness h(sim::radioProfile::builtIn("portable"));
    auto screen = h.open<TTransmitLowPowerWindow>();
    h.takeRequests();
    std::vector<bool> signs;
    radioWorker::setWaitingSign([&](bool waiting) { signs.push_back(waiting); });
    // The first key-up gets its echo and nothing more: the link waits out
    // its answer time-out (several hundred character times) and tries again.
    h.radio.injectFault(sim::faultRule::parse("silence"));
    bool tickedWhileWaiting = false;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { tickedWhileWaiting = tickedWhileWaiting || radioWorker::waiting(); });
    ticker.start(0);
    QTest::mouseClick(screen->pttButton(), Qt::LeftButton);
    ticker.stop();
    radioWorker::setWaitingSign({});
    EXPECT_TRUE(tickedWhileWaiting);
    EXPECT_THAT(signs, ElementsAre(true, false));
    // Before the second try the line is brought back in step (power-up status read).
    EXPECT_THAT(h.takeRequests(), ElementsAre("key", "info 5", "key", "live 0 38"));
    EXPECT_TRUE(screen->isKeyed());
    EXPECT_EQ(screen->statusLine()->text().toStdString(), "Radio is currently keyed up at 136.025000MHz");
}

} // namespace
