// A simulated radio and its simulated test set in this process. The radio is
// not served on its line: tests set its state as the requests of a tuning
// screen would, and the test set measures it.
#pragma once

#include "sim/rfMeasurement.h"
#include "sim/simulatedRadio.h"
#include "sim/simulatedTestSet.h"

#include <chrono>
#include <memory>

namespace simtest {

// Short reading and reset times keep the tests quick.
inline sim::testSetSettings quickTestSet(sim::testSetDialect dialect = sim::testSetDialect::PLAIN) {
    sim::testSetSettings s;
    s.dialect = dialect;
    s.readingTime = std::chrono::milliseconds{2};
    s.resetTime = std::chrono::milliseconds{2};
    return s;
}

class testSetBench {
public:
    sim::simulatedRadio radio{sim::radioProfile::builtIn("portable")};
    std::unique_ptr<sim::simulatedTestSet> testSet;

    explicit testSetBench(sim::testSetSettings settings = quickTestSet()) {
        testSet = std::make_unique<sim::simulatedTestSet>(radio, settings);
        testSet->start();
    }
    ~testSetBench() { testSet.reset(); } // before the radio it measures
    testSetBench(const testSetBench&) = delete;
    testSetBench& operator=(const testSetBench&) = delete;

    // Keyed at F4 in the VCO attenuation test mode (a modulated carrier).
    void key(bool up) {
        radio.withState([&](sim::radioState& s) {
            s.keyed = up;
            s.testModeSet = true;
            s.testMode = {128, 2, 2};
            s.txPoint = 4;
            s.rxPoint = 4;
            s.txCode = s.radio.txPoints[3];
            s.rxCode = s.radio.rxPoints[3];
        });
    }
    sim::radioEmission emission() {
        return radio.withState([](sim::radioState& s) { return sim::radioOutput(s); });
    }
    // The frequency of receive point F4, where key() puts the receiver.
    double rxHz() {
        return sim::pointFrequencyHz(radio.snapshot().radio, radio.snapshot().radio.rxPoints[3]);
    }
};

} // namespace simtest
