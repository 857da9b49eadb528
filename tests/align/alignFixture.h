// A bench in software: the simulated radio on its pseudo-terminal, the
// simulated test set beside it on loopback, the instrument library's test
// set connected to it, and the radio read into an image as Read Radio does.
#pragma once

#include "../operations/radioSequenceSupport.h"

#include "align/alignRun.h"
#include "align/instrumentMeter.h"
#include "instrument/TestSet.h"
#include "operations/radioOperations.h"
#include "sim/simulatedTestSet.h"

#include <memory>
#include <string>

namespace aligntest {

// Loads the plain instrument profile from the source tree and cuts its settle time to 1 ms so runs
// do not wait between readings. Tests pass a short time-out (300 ms) to make a silent test set
// fail fast, or a very long one to leave stopping as the only way out.
inline instrument::InstrumentProfile testProfile(int timeoutMs = 2000) {
    instrument::InstrumentProfile p =
        instrument::loadInstrumentProfile(VELTRA_SOURCE_DIR "/src/resources/instruments/plain.profile");
    p.settleMs = 1;
    p.timeoutMs = timeoutMs;
    return p;
}

class bench {
public:
    // Looks up a built-in radio profile by name through simtest::profile, then builds the bench
    // exactly as the constructor below does.
    explicit bench(const std::string& radioProfile, instrument::InstrumentProfile profile = testProfile(),
                   double padLossDb = 0.0)
        : bench(simtest::profile(radioProfile), std::move(profile), padLossDb) {}

    explicit bench(sim::radioProfile radio, instrument::InstrumentProfile profile = testProfile(),
                   double padLossDb = 0.0)
        : line(std::move(radio)), testSet(line.radio, settings()) {
        // The simulated test set has to be listening before TestSet::connect dials its address.
        testSet.start();
        instrument::TestSetOptions options;
        options.profile = std::move(profile);
        options.lossDb = padLossDb;
        set = std::make_unique<instrument::TestSet>(
            instrument::TestSet::connect(instrument::parseAddress(testSet.address()), options));
        meter = std::make_unique<align::instrumentMeter>(*set);
        seqtest::simulatedConnector connector;
        seqtest::recordingProgress progress;
        // The image is read once, here, and every run() tunes against it, so the readings it holds
        // are the radio's values before any run.
        radioOperations(connector).readRadio(image, progress);
    }

    // Each run gets a fresh simulated connection but shares the meter, the image and stop with
    // earlier runs. Tests reach stop from event callbacks or from another thread.
    align::alignResult run(const align::alignLimits& limits, align::alignOptions options = {},
                           align::alignEvents events = {}) {
        simtest::simulatedConnection connection;
        align::alignRun run(connection.protocol(), image, *meter, limits, std::move(options), stop,
                            std::move(events));
        return run.run();
    }

    // A 1 ms reading time and no reset time, so the simulated test set answers almost at once.
    static sim::testSetSettings settings() {
        sim::testSetSettings s;
        s.readingTime = std::chrono::milliseconds{1};
        s.resetTime = std::chrono::milliseconds{0};
        return s;
    }

    simtest::simulatedLine line;
    sim::simulatedTestSet testSet;
    std::unique_ptr<instrument::TestSet> set;
    std::unique_ptr<align::instrumentMeter> meter;
    radioStorage image;
    align::stopToken stop;
};

} // namespace aligntest
