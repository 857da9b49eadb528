// Whole runs against the simulated radio and the simulated test set.
#include "align/pointRows.h"
#include "alignFixture.h"

#include <gtest/gtest.h>

#include "model/txAttnData.h"
#include "sim/rfMeasurement.h"
#include "sim/softpotTypes.h"

#include <algorithm>
#include <thread>

using namespace align;
using aligntest::bench;

namespace {

// The end state every run must leave: radio dekeyed, reset at least once, and the test set's
// generator off.
void expectSafeEnd(const bench& b) {
    EXPECT_FALSE(b.line.radio.keyed());
    EXPECT_GE(b.line.radio.resetCount(), 1);
    EXPECT_FALSE(b.testSet.generator().on);
}

// Options that limit a run to the named procedures.
alignOptions only(std::vector<std::string> names) {
    alignOptions o;
    o.procedures = std::move(names);
    return o;
}

const procedureRow& row(const char* name) {
    return *findProcedure(name);
}

// Where the simulated radio keeps the value of a procedure's point: the bank
// its test mode selects, and the point for the types kept per point.
int simBank(const procedureRow& r) {
    // Search-tuned low power is kept in bank 1 and other low-power rows in bank 0. The second
    // rated-volume environment uses bank 1.
    switch (r.testMode) {
    case testModeKind::POWER_LOW:
        return r.tuning == tuningKind::SEARCH ? 1 : 0;
    case testModeKind::VCO_ATTENUATION:
    case testModeKind::SQUELCH:
        return r.testModeByte - VARIANT_25_KHZ; // 25, 20, 12.5 kHz: banks 0, 1, 2
    case testModeKind::RATED_VOLUME_SONARO:
        return 1;
    default:
        return 0;
    }
}

int storedInRadio(const bench& b, const procedureRow& r, int point) {
    const sim::softpotTypeInfo* info = sim::findSoftpotType(r.softpotType);
    // Softpot types with a side, and calibrated rows, keep one value per point. The others keep a
    // single value, read at point 0.
    const bool perPoint = info->side != sim::softpotSide::NONE || r.tuning == tuningKind::CALIBRATE;
    return static_cast<int>(b.line.radio.storedValue(r.softpotType, perPoint ? point : 0, simBank(r)));
}

} // namespace

// Runs the same test once for each built-in radio profile below.
class AlignEveryRadio : public testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(BuiltInRadios, AlignEveryRadio,
                         testing::Values("portable", "portable-legacy", "mobile", "mobile-low-band"));

TEST_P(AlignEveryRadio, EveryProcedureConverges) {
    {
        bench b(GetParam());
        // Runs the built-in limits with every procedure, with no option to limit them.
        const alignResult result = b.run(alignLimits::builtIn());
        EXPECT_EQ(result.outcome, runOutcome::PASSED) << result.message << "\n" << resultCsv(result);
        EXPECT_FALSE(result.points.empty());
        // The receive side too, with the test set's generator as the signal.
        EXPECT_TRUE(std::any_of(result.points.begin(), result.points.end(),
                                [](const pointResult& p) { return p.procedure == "rated-volume"; }));
        // Every procedure either ran or is named with the reason it did not.
        for (const procedureRow& r : procedureTable()) {
            const bool ran = std::any_of(result.points.begin(), result.points.end(),
                                         [&](const pointResult& p) { return p.procedure == r.name; });
            const auto skipped =
                std::find_if(result.skipped.begin(), result.skipped.end(),
                             [&](const skippedProcedure& s) { return s.procedure == r.name; });
            // Exclusive or: a procedure that both ran and was skipped, or that did neither, fails
            // here.
            EXPECT_NE(ran, skipped != result.skipped.end()) << r.name;
            if (skipped != result.skipped.end()) {
                EXPECT_FALSE(skipped->reason.empty()) << r.name;
            }
        }
        for (const pointResult& p : result.points) {
            SCOPED_TRACE(p.procedure + " F" + std::to_string(p.point));
            EXPECT_EQ(p.result, verdict::PASS) << p.note;
            EXPECT_GE(p.measured, p.minimum);
            EXPECT_LE(p.measured, p.maximum);
            // What the radio holds now is the value the table names.
            EXPECT_EQ(storedInRadio(b, row(p.procedure.c_str()), p.point), p.newValue);
        }
        expectSafeEnd(b);
    }
}

// A 12 W target with a 0.1 W tolerance is above anything the simulated radio reaches, so every
// tx-power-high point fails.
TEST(AlignRun, AnUnreachableTargetKeepsTheOldValues) {
    bench b("portable");
    // Once a point is given up, the radio is back on its old value there.
    std::vector<std::pair<int, int>> inUseAfterPoint;
    alignEvents events;
    // pointDone fires as each point ends, so this records the value the radio is using at that
    // moment, before the run finishes.
    events.pointDone = [&](const pointResult& p) {
        const int type = row("tx-power-high").softpotType;
        inUseAfterPoint.emplace_back(p.point,
                                     static_cast<int>(b.line.radio.withState([&](sim::radioState& s) {
                                         return sim::valueInUse(s, type, p.point);
                                     })));
    };
    const alignResult result = b.run(alignLimits::parse("tx-power-high = 12 0.1 W\n", "strict.limits"),
                                     only({"tx-power-high"}), events);
    EXPECT_EQ(result.outcome, runOutcome::FAILED_POINTS);
    // One callback per point, in the same order as result.points, so the two can be paired by
    // index.
    ASSERT_EQ(inUseAfterPoint.size(), result.points.size());
    for (std::size_t i = 0; i < result.points.size(); ++i)
        EXPECT_EQ(inUseAfterPoint[i].second, result.points[i].oldValue) << "F" << inUseAfterPoint[i].first;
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
        SCOPED_TRACE(p.procedure);
        // Every other point takes one reading; km-power takes two.
        if (p.procedure.starts_with("auto-squelch")) {
            // Heard open above and closed below, then the opening narrowed down.
            EXPECT_GE(p.readings, 2);
            EXPECT_LE(p.readings, 4);
        } else {
            EXPECT_EQ(p.readings, p.procedure == "km-power" ? 2 : 1);
        }
        EXPECT_EQ(p.newValue, p.oldValue);
    }
    // Neither stored writes, nor the radio's own tuning or calibration.
    for (const sim::requestRecord& r : b.line.radio.requestLog()) {
        EXPECT_EQ(r.summary.find("store"), std::string::npos) << r.summary;
        EXPECT_EQ(r.summary.find("auto-tune, type 7"), std::string::npos) << r.summary;
    }
    expectSafeEnd(b);
}

// Each fault starts after five readings, and the 300 ms time-out keeps the silent case short. A
// point may show a changed value only if it passed, so no failed value reaches the radio.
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
    // Stop is requested inside the third reading's callback. readings == 3 then shows that the run
    // took no further reading.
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
    // The first two readings are normal; the third would take 600000 ms.
    b.testSet.injectFault(sim::testSetFault::parse("slow:after=2,ms=600000"));
    // Polls until the third reading has started, then stops the run from this thread while run()
    // is blocked in that reading.
    std::thread stopper([&] {
        while (b.testSet.readingCount() < 3)
            std::this_thread::sleep_for(std::chrono::milliseconds{1});
        b.stop.request();
    });
    const alignResult result = b.run(alignLimits::builtIn());
    stopper.join();
    EXPECT_EQ(result.outcome, runOutcome::STOPPED) << result.message;
    // Exactly one reading was dropped: the slow one.
    EXPECT_EQ(b.testSet.abandonedReadings(), 1);
    expectSafeEnd(b);
    // The generator is switched off after the cut reading, on a new connection.
    const std::vector<std::string> commands = b.testSet.receivedCommands();
    // Searches backwards for the last READ: command. The second search looks for OUTP OFF between
    // the end of the log and that READ:, which means after it.
    const auto lastReading = std::find_if(commands.rbegin(), commands.rend(),
                                          [](const std::string& c) { return c.starts_with("READ:"); });
    EXPECT_NE(std::find(commands.rbegin(), lastReading, "OUTP OFF"), lastReading);
}

TEST(AlignRun, RefusesBeforeTheFirstKeyUpWhenTheTestSetInputCannotTakeThePower) {
    instrument::InstrumentProfile small = aligntest::testProfile();
    // 2 W is below what tx-power-high keys into the test set, so the run must refuse before
    // keying: no key-ups and no points.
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
    // The portable radio does not support km-power, so it is skipped and named while ref-osc still
    // passes. An unknown name is rejected when procedures are chosen, not skipped.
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
    // An empty list means the radio took every old value back.
    EXPECT_TRUE(restoreOldValues(connection.protocol(), b.image, result).empty());
    for (const pointResult& p : result.points) {
        const procedureRow& r = row(p.procedure.c_str());
        // EVERY_TX rows keep a value per point; the others keep one value, at point 0.
        const int point = r.points == pointChoice::EVERY_TX ? p.point : 0;
        EXPECT_EQ(static_cast<int>(b.line.radio.storedValue(r.softpotType, point)), p.oldValue)
            << p.procedure;
    }
    expectSafeEnd(b);
}

TEST(AlignRun, ARestoreTheRadioRefusesIsNamedAndTheImageKeepsWhatTheRadioHolds) {
    bench b("portable");
    const alignResult result = b.run(alignLimits::builtIn(), only({"tx-power-high", "ref-osc"}));
    ASSERT_EQ(result.outcome, runOutcome::PASSED);
    // From here on the radio refuses every write of softpot type 0. The checks below expect
    // ref-osc to go back and tx-power-high to keep its new values.
    b.line.radio.injectFault(sim::faultRule::parse("unsupported:types=0,times=always"));
    radioStorage radio = b.image;
    simtest::simulatedConnection connection;
    // restoreOldValues works on a copy of the image. shown is the image with the run's result
    // applied, then made to agree with what the radio copy says the radio holds.
    const std::vector<std::string> notTaken = restoreOldValues(connection.protocol(), radio, result);
    radioStorage shown = b.image;
    applyResult(shown, result);
    takeRadioValues(shown, radio, result);
    int refused = 0;
    for (const pointResult& p : result.points) {
        const procedureRow& r = row(p.procedure.c_str());
        const int point = r.points == pointChoice::EVERY_TX ? p.point : 0;
        const int held = static_cast<int>(b.line.radio.storedValue(r.softpotType, point));
        EXPECT_EQ(held, p.procedure == "ref-osc" ? p.oldValue : p.newValue) << p.procedure << " F" << p.point;
        EXPECT_EQ(static_cast<int>(heldValue(shown, r, p.point)), held) << p.procedure << " F" << p.point;
        // Only tx-power-high points whose value changed need a write, and each of those is
        // refused; their count must match the list of values not taken.
        refused += p.procedure == "tx-power-high" && p.newValue != p.oldValue;
    }
    EXPECT_EQ(static_cast<int>(notTaken.size()), refused);
    expectSafeEnd(b);
}

TEST(AlignRun, AStoredWriteTheRadioRefusesKeepsTheOldValueAndFails) {
    bench b("portable");
    alignEvents events;
    bool injected = false;
    // After the last point's search, before the stored writes: the radio
    // refuses every power write from here on.
    events.pointDone = [&](const pointResult& p) {
        // Point 7 is the last point's search. The flag makes sure the fault is injected once.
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

TEST(AlignRun, AnUnreachableReceiveTargetKeepsTheOldValues) {
    // Both targets are out of reach, so all 7 points must fail and keep the old value in storage
    // and in live use.
    const struct {
        const char* procedure;
        const char* limits;
        const char* note; // part of every point's note
    } cases[] = {
        {"front-end-filter", "front-end-filter = -20 1 dB\n", "the filter loses"},
        // The radio tunes as far as it can; the test set still hears it open.
        {"auto-squelch", "auto-squelch = -80 2 dBm\n", "the squelch is already open at -82.0 dBm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.procedure);
        bench b("portable");
        const alignResult result = b.run(alignLimits::parse(c.limits, "strict.limits"), only({c.procedure}));
        EXPECT_EQ(result.outcome, runOutcome::FAILED_POINTS) << result.message;
        ASSERT_EQ(result.points.size(), 7u);
        for (const pointResult& p : result.points) {
            EXPECT_EQ(p.result, verdict::FAIL);
            EXPECT_EQ(p.newValue, p.oldValue);
            EXPECT_NE(p.note.find(c.note), std::string::npos) << p.note;
            EXPECT_NE(p.note.find("old value kept"), std::string::npos) << p.note;
            EXPECT_EQ(storedInRadio(b, row(c.procedure), p.point), p.oldValue);
            // What the radio used after the point was the old value again, not the last one tried.
            const std::vector<sim::liveWrite> writes = b.line.radio.liveWrites();
            // The last live write for this type and point must be the old value put back, not the
            // last value tried.
            const auto last = std::find_if(writes.rbegin(), writes.rend(), [&](const sim::liveWrite& w) {
                return w.type == row(c.procedure).softpotType && w.point == p.point;
            });
            ASSERT_NE(last, writes.rend());
            EXPECT_EQ(static_cast<int>(last->value), p.oldValue);
        }
        expectSafeEnd(b);
    }
}

// An RSSI calibration is not a plain value, so it cannot be written back. Restore lists it while
// the other procedures go back.
TEST(AlignRun, RestoreSaysAnRSSICalibrationCannotGoBack) {
    bench b("portable");
    const alignResult result = b.run(alignLimits::builtIn(), only({"rated-volume", "rssi"}));
    ASSERT_EQ(result.outcome, runOutcome::PASSED) << resultCsv(result);
    std::vector<const pointResult*> calibrated;
    for (const pointResult& p : result.points)
        if (p.procedure == "rssi" && p.newValue != p.oldValue)
            calibrated.push_back(&p);
    ASSERT_FALSE(calibrated.empty());
    // The last table row names calibration point P3, not a frequency point F.
    EXPECT_EQ(pointTable(result).rows.back()[1], "P3"); // calibration points, not frequency points

    simtest::simulatedConnection connection;
    const std::vector<std::string> notTaken = restoreOldValues(connection.protocol(), b.image, result);
    ASSERT_EQ(notTaken.size(), calibrated.size());
    for (std::size_t i = 0; i < calibrated.size(); ++i) {
        // Each entry starts with "rssi P<point>: ", in the same order as the calibrated points.
        EXPECT_EQ(notTaken[i].find("rssi P" + std::to_string(calibrated[i]->point) + ": "), 0u)
            << notTaken[i];
        EXPECT_NE(notTaken[i].find("cannot be written back"), std::string::npos) << notTaken[i];
        // The radio and an image told of the restore keep the new calibration.
        EXPECT_EQ(storedInRadio(b, row("rssi"), calibrated[i]->point), calibrated[i]->newValue);
    }
    // With the restore flag set, the image keeps the new RSSI values. getSoftpot indexes from 0
    // while points count from 1.
    applyResult(b.image, result, true);
    for (const pointResult* p : calibrated)
        EXPECT_EQ(b.image.getSoftpot(ROW_RSSI, p->point - 1), p->newValue);
    // The other values go back.
    for (const pointResult& p : result.points) {
        if (p.procedure == "rated-volume") {
            EXPECT_EQ(storedInRadio(b, row("rated-volume"), p.point), p.oldValue);
        }
    }
}

// The second environment's value lives in its own bank, so carrier and second keep separate
// values. The image keeps the second one at index 1 of the rated-volume row.
TEST(AlignRun, TheSecondRatedVolumeEnvironmentRunsOnItsModelsInItsOwnBank) {
    // A model whose fourth character is 'W' has the second environment.
    bench b(sim::radioProfile::parse("extends = portable\nmodel = \"T31W4NK1C7      \"\n", "test"));
    const alignResult result = b.run(alignLimits::parse("rated-volume = 2.0 0.1 V\n"
                                                        "rated-volume-sonaro = 1.0 0.1 V\n",
                                                        "volume.limits"),
                                     only({"rated-volume", "rated-volume-sonaro"}));
    ASSERT_EQ(result.outcome, runOutcome::PASSED) << resultCsv(result);
    ASSERT_EQ(result.points.size(), 2u);
    EXPECT_TRUE(result.skipped.empty());
    const pointResult& carrier = result.points[0];
    const pointResult& second = result.points[1];
    EXPECT_EQ(second.procedure, "rated-volume-sonaro");
    // Point 4 is the middle of the receive points.
    EXPECT_EQ(second.point, 4); // the middle receive point
    EXPECT_LT(second.newValue, carrier.newValue);
    EXPECT_EQ(storedInRadio(b, row("rated-volume"), 0), carrier.newValue);
    EXPECT_EQ(storedInRadio(b, row("rated-volume-sonaro"), 0), second.newValue);
    EXPECT_EQ(b.image.getSoftpot(ROW_RATED_VOLUME, 1), second.newValue);
    expectSafeEnd(b);
}

TEST(AlignRun, TheGeneratorMakesUpForThePadLoss) {
    // With a 10 dB pad, the generator must be set 10 dB above the receive level so the standard
    // level reaches the antenna connector.
    bench b("portable", aligntest::testProfile(), 10.0);
    const alignResult result = b.run(alignLimits::builtIn(), only({"rated-volume"}));
    ASSERT_EQ(result.outcome, runOutcome::PASSED) << result.message;
    // The standard signal at the antenna connector is the generator's level less the pad.
    EXPECT_DOUBLE_EQ(b.testSet.generator().levelDbm, RECEIVE_LEVEL_DBM + 10.0);
    expectSafeEnd(b);
}

TEST(AlignRun, TheSquelchIsJudgedWhereItOpensWhateverItsHysteresis) {
    // This squelch, once open, stays open 3 dB below where it opens: heard
    // from above, 2 dB below the target would still sound open.
    bench b(sim::radioProfile::parse("extends = portable\nrf_squelch_hysteresis = 3\n", "test"));
    // With 3 dB of hysteresis, judging from above would read as open too low. The test passes only
    // if the opening is measured as the level where the squelch opens.
    const alignResult result = b.run(alignLimits::builtIn(), only({"auto-squelch"}));
    EXPECT_EQ(result.outcome, runOutcome::PASSED) << resultCsv(result);
    for (const pointResult& p : result.points)
        EXPECT_EQ(p.result, verdict::PASS) << p.procedure << " F" << p.point << ": " << p.note;
    expectSafeEnd(b);
}
