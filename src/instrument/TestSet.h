// A connected test set: the profile's commands over a transport, readings in
// canonical units (see Measurement.h).
//
// Typical use (alignment):
//     auto set = TestSet::connect(parseAddress("192.168.1.40"), {.shipped = shippedProfiles, .lossDb = 0.5});
//     set.generatorOff();
//     ... key the radio, wait set.settleMs() ...
//     double watts = set.measure(Measurement::Power, 450.0125e6).value;
// Every failure is an InstrumentError (InstrumentErrors.h). A TestSet is not
// thread-safe: use it from one thread (the radio thread in the window program);
// only interrupt() may come from another.
#pragma once

#include "instrument/Address.h"
#include "instrument/InstrumentProfile.h"
#include "instrument/Measurement.h"
#include "instrument/Transport.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace instrument {

struct TestSetOptions {
    // The profile to use (--instrument-profile). Without it the first of
    // `shipped` whose match fits the identity reply is used.
    std::optional<InstrumentProfile> profile;
    std::vector<InstrumentProfile> shipped;
    // Cable and attenuator loss between the radio and the test set's input,
    // added to every power reading.
    double lossDb = 0.0;
};

struct Reading {
    Measurement what;
    double value = 0.0; // canonical unit: canonicalUnit(what)
    std::string reply;  // the instrument's reply as received
};

class TestSet {
public:
    // Opens the address's transport, asks the identity (the profile's identify,
    // "*IDN?" while no profile is chosen yet), chooses the profile, sends init.
    // Throws ConnectFailed, NoAnswer, NoMatchingProfile, InstrumentReportedError.
    static TestSet connect(const Address& address, TestSetOptions options);
    // The same over a transport already open.
    TestSet(std::unique_ptr<Transport> transport, TestSetOptions options);

    const std::string& identity() const { return identity_; }
    const InstrumentProfile& profile() const { return profile_; }
    double lossDb() const { return lossDb_; }

    // Sends the measurement's setup, its query, then the error query. Throws
    // NoMatchingProfile when the profile has no such measurement, NoAnswer,
    // InstrumentReportedError, InvalidReading, NotANumber.
    // Does not wait for settling: the caller knows when the radio was keyed.
    Reading measure(Measurement what, double freqHz);
    bool canMeasure(Measurement what) const { return profile_.commands(what) != nullptr; }

    // The signal source for receive procedures. Throws NoMatchingProfile when
    // the profile has no generator.
    void generatorOn(double freqHz, double levelDbm);
    void generatorOff();
    bool hasGenerator() const { return !profile_.generatorSetup.empty(); }

    // Thread-safe: cuts the command in progress short (a stop during a slow
    // reading); it and every later one throw Interrupted until resume().
    // Over VXI-11 the read in progress runs to its end first.
    void interrupt() { transport->interrupt(); }
    void resume() { transport->resume(); }

    // The most the RF input takes (profile's max_input_w), if known.
    std::optional<double> maxInputW() const { return profile_.maxInputW; }
    // The most the radio may put out through the pad without exceeding it:
    // compare a power target or a power reading (both at the radio) with this.
    std::optional<double> maxRadioPowerW() const;
    int settleMs() const { return profile_.settleMs; }

private:
    void send(const std::string& commands);
    void checkErrorQueue(const std::string& afterCommand);

    std::unique_ptr<Transport> transport;
    InstrumentProfile profile_;
    std::string identity_;
    double lossDb_ = 0.0;
};

} // namespace instrument
