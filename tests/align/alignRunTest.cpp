// Whole runs against the simulated radio and the simulated test set.
#include "alignFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using namespace align;
using aligntest::bench;

namespace {

void expectSafeEnd(const bench& b) {
    EXPECT_FALSE(b.line.radio.keyed());
    EXPECT_GE(b.line.radio.resetCount(), 1);
    EXPECT_FALSE(b.testSet.generator().on);
}

alignOptions only(std::vector<std::string> names) {
    alignOptions o;
    o.procedures = std::move(names);
    return o;
}

const procedureRow& row(const char* name) {
    return *findProcedure(name);
}

} // namespace

class AlignEveryRadio : public testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(BuiltInRadios, AlignEveryRadio,
                         testing::Values("portable", "portable-legacy", "mobile", "mobile-low-band"));

TEST_P(AlignEveryRadio, EveryProcedureConverges) {
    {
        bench b(GetParam());
        const alignResult result = b.run(alignLimits::builtIn());
        EXPECT_EQ(result.outcome, runOutcome::PASSED) << result.message << "\n" << resultCsv(result);
        EXPECT_FALSE(result.points.empty());
        // The receive side too, with the test set's generator as the signal.
        EXPECT_TRUE(std::any_of(result.points.begin(), result.points.end(),
                                [](const pointResult& p) { return p.procedure == "rated-volume"; }));
        for (const pointResult& p : result.points) {
            SCOPED_TRACE(p.procedure + " F" + std::to_string(p.point));
            EXPECT_EQ(p.result, verdict::PASS) << p.note;
            EXPECT_GE(p.measured, p.minimum);
            EXPECT_LE(p.measured, p.maximum);
            // What the radio holds now is the value the table names.
            const procedureRow& r = row(p.procedure.c_str());
            const int bank = r.testMode == testModeKind::POWER_LOW && r.tuning == tuningKind::SEARCH ? 1 : 0;
            const int point = r.points == pointChoice::EVERY_TX ? p.point : 0;
            EXPECT_EQ(static_cast<int>(b.line.radio.storedValue(r.softpotType, point, bank)), p.newValue);
        }
        expectSafeEnd(b);
    }
}

TEST(AlignRun, AnUnreachableTargetKeepsTheOldValues) {
    bench b("portable");
    const alignResult result =
        b.run(alignLimits::parse("tx-power-high = 12 0.1 W\n", "strict.limits"), only({"tx-power-high"}));
    EXPECT_EQ(result.outcome, runOutcome::FAILED_POINTS);
    ASSERT_FALSE(result.points.empty());
    for (const pointResult& p : result.points) {
        EXPECT_EQ(p.result, verdict::FAIL);
        EXPECT_EQ(p.newValue, p.oldValue);
        EXPECT_NE(p.note.find("cannot reach the limits"), std::string::npos) << p.note;
        EXPECT_LT(p.measured, 12.0);
        EXPECT_EQ(static_cast<int>(b.line.radio.storedValue(row("tx-power-high").softpotType, p.point)),
                  p.oldValue);
    }
    expectSafeEnd(b);
}

TEST(AlignRun, TestOnlyMeasuresEveryPointAndStoresNothing) {
    bench b("portable");
    alignOptions testOnly;
    testOnly.testOnly = true;
    const alignResult result = b.run(alignLimits::builtIn(), testOnly);
    EXPECT_TRUE(result.testOnly);
    EXPECT_FALSE(result.points.empty());
    for (const pointResult& p : result.points) {
        EXPECT_EQ(p.readings, p.procedure == "km-power" ? 2 : 1);
        EXPECT_EQ(p.newValue, p.oldValue);
    }
    for (const sim::requestRecord& r : b.line.radio.requestLog())
        EXPECT_EQ(r.summary.find("store"), std::string::npos) << r.summary;
    expectSafeEnd(b);
}

TEST(AlignRun, TestSetFaultsEndTheRunDekeyedWithNothingStoredOutsideLimits) {
    const struct {
        const char* fault;
        const char* message; // part of the run's message
    } cases[] = {
        {"lost:after=5", "closed the connection"},
        {"silent:after=5", "did not answer"},
        {"over-range:after=5", "over-range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        bench b("portable", aligntest::testProfile(300));
        b.testSet.injectFault(sim::testSetFault::parse(c.fault));
        const alignResult result = b.run(alignLimits::builtIn());
        EXPECT_EQ(result.outcome, runOutcome::INSTRUMENT_ERROR);
        EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
        for (const pointResult& p : result.points) {
            if (p.newValue != p.oldValue) {
                EXPECT_EQ(p.result, verdict::PASS);
            }
        }
        EXPECT_FALSE(b.line.radio.keyed());
        EXPECT_GE(b.line.radio.resetCount(), 1);
    }
}

TEST(AlignRun, StopDekeysAndResets) {
    bench b("portable");
    alignEvents events;
    int readings = 0;
    events.reading = [&](const std::string&, int, int, double) {
        if (++readings == 3)
            b.stop.request();
    };
    const alignResult result = b.run(alignLimits::builtIn(), {}, events);
    EXPECT_EQ(result.outcome, runOutcome::STOPPED);
    EXPECT_EQ(readings, 3);
    expectSafeEnd(b);
}

TEST(AlignRun, StopCutsASlowReadingShort) {
    // The third reading would take ten minutes, within the profile's time-out
    // and far beyond the test's: only a reading cut short lets the run end.
    bench b("portable", aligntest::testProfile(3600000));
    b.testSet.injectFault(sim::testSetFault::parse("slow:after=2,ms=600000"));
    std::thread stopper([&] {
        while (b.testSet.readingCount() < 3)
            std::this_thread::sleep_for(std::chrono::milliseconds{1});
        b.stop.request();
    });
    const alignResult result = b.run(alignLimits::builtIn());
    stopper.join();
    EXPECT_EQ(result.outcome, runOutcome::STOPPED) << result.message;
    EXPECT_EQ(b.testSet.abandonedReadings(), 1);
    expectSafeEnd(b);
    // The generator is switched off after the cut reading, on a new connection.
    const std::vector<std::string> commands = b.testSet.receivedCommands();
    const auto lastReading = std::find_if(commands.rbegin(), commands.rend(),
                                          [](const std::string& c) { return c.starts_with("READ:"); });
    EXPECT_NE(std::find(commands.rbegin(), lastReading, "OUTP OFF"), lastReading);
}

TEST(AlignRun, RefusesBeforeTheFirstKeyUpWhenTheTestSetInputCannotTakeThePower) {
    instrument::InstrumentProfile small = aligntest::testProfile();
    small.maxInputW = 2.0;
    bench b("portable", small);
    const alignResult result = b.run(alignLimits::builtIn(), only({"tx-power-high"}));
    EXPECT_EQ(result.outcome, runOutcome::INSTRUMENT_ERROR);
    EXPECT_NE(result.message.find("refused before the first key-up"), std::string::npos) << result.message;
    EXPECT_EQ(b.line.radio.snapshot().keyUps, 0);
    EXPECT_TRUE(result.points.empty());
}

TEST(AlignRun, AProcedureTheRadioDoesNotSupportIsSkippedAndNamed) {
    bench b("portable");
    const alignResult result = b.run(alignLimits::builtIn(), only({"km-power", "ref-osc"}));
    ASSERT_EQ(result.skipped.size(), 1u);
    EXPECT_EQ(result.skipped[0].procedure, "km-power");
    EXPECT_EQ(result.outcome, runOutcome::PASSED);
    EXPECT_THROW(chooseProcedures({"tx-power"}), std::invalid_argument);
}

TEST(AlignRun, RestoreWritesTheOldValuesBackAndReadsThemBack) {
    bench b("portable");
    const alignResult result = b.run(alignLimits::builtIn(), only({"tx-power-high", "ref-osc"}));
    ASSERT_EQ(result.outcome, runOutcome::PASSED);
    const bool changed = std::any_of(result.points.begin(), result.points.end(),
                                     [](const pointResult& p) { return p.newValue != p.oldValue; });
    ASSERT_TRUE(changed);
    simtest::simulatedConnection connection;
    EXPECT_TRUE(restoreOldValues(connection.protocol(), b.image, result).empty());
    for (const pointResult& p : result.points) {
        const procedureRow& r = row(p.procedure.c_str());
        const int point = r.points == pointChoice::EVERY_TX ? p.point : 0;
        EXPECT_EQ(static_cast<int>(b.line.radio.storedValue(r.softpotType, point)), p.oldValue)
            << p.procedure;
    }
    expectSafeEnd(b);
}

TEST(AlignRun, AStoredWriteTheRadioRefusesKeepsTheOldValueAndFails) {
    bench b("portable");
    alignEvents events;
    bool injected = false;
    // After the last point's search, before the stored writes: the radio
    // refuses every power write from here on.
    events.pointDone = [&](const pointResult& p) {
        if (p.point == 7 && !injected) {
            b.line.radio.injectFault(sim::faultRule::parse("unsupported:types=0,times=always"));
            injected = true;
        }
    };
    const alignResult result = b.run(alignLimits::builtIn(), only({"tx-power-high"}), events);
    ASSERT_TRUE(injected);
    EXPECT_EQ(result.outcome, runOutcome::FAILED_POINTS);
    int refused = 0;
    for (const pointResult& p : result.points) {
        EXPECT_EQ(p.newValue, p.oldValue);
        EXPECT_EQ(static_cast<int>(b.line.radio.storedValue(row("tx-power-high").softpotType, p.point)),
                  p.oldValue);
        if (p.result == verdict::FAIL) {
            EXPECT_NE(p.note.find("the radio refused the value"), std::string::npos) << p.note;
            ++refused;
        }
    }
    EXPECT_GT(refused, 0);
    expectSafeEnd(b);
}
