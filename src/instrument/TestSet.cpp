/*
 * Drives a test set through its profile. The constructor identifies the instrument, settles on a
 * profile and runs init. Later calls expand the profile's commands, send them over the transport
 * and read the error queue after each one. measure turns the reply into a canonical value and, for
 * power, adds back the pad loss.
 */
#include "instrument/TestSet.h"

#include "instrument/InstrumentErrors.h"
#include "instrument/readingReply.h"

#include <algorithm>
#include <cmath>

namespace instrument {

namespace {

constexpr std::chrono::milliseconds IDENTIFY_TIMEOUT{3000};
// *RST takes seconds on some test sets; init waits for it with *OPC?.
constexpr std::chrono::milliseconds INIT_TIMEOUT{10000};
// The error queue is read until it is empty, but never endlessly: an
// instrument that keeps answering with errors must not hang the bench.
constexpr int MAX_ERRORS_READ = 16;

std::chrono::milliseconds timeoutOf(const InstrumentProfile& profile) {
    return std::chrono::milliseconds(profile.timeoutMs);
}

} // namespace

TestSet TestSet::connect(const Address& address, TestSetOptions options) {
    // With a profile given, its time-out also bounds the connect; otherwise the fixed identify
    // time-out does.
    const auto timeout = options.profile ? timeoutOf(*options.profile) : IDENTIFY_TIMEOUT;
    return TestSet(openTransport(address, timeout), std::move(options));
}

TestSet::TestSet(std::unique_ptr<Transport> transport, TestSetOptions options)
    : transport(std::move(transport)), lossDb_(options.lossDb) {
    if (options.profile) {
        profile_ = std::move(*options.profile);
        identity_ = this->transport->query(profile_.identify, timeoutOf(profile_));
    } else {
        identity_ = this->transport->query("*IDN?", IDENTIFY_TIMEOUT);
        // The first shipped profile whose match fits wins, so the order of shipped decides between
        // overlapping matches.
        const InstrumentProfile* fitting = profileForIdentity(options.shipped, identity_);
        if (fitting == nullptr)
            throw NoMatchingProfile("no instrument profile fits the test set \"" + identity_ +
                                    "\": choose a profile file for it");
        profile_ = *fitting;
    }
    if (!profile_.init.empty()) {
        send(profile_.init);
        // Waits for init to finish for the longer of 10 s and the profile's time-out, e.g. 10000
        // ms when timeout_ms is 3000.
        this->transport->query("*OPC?", std::max(INIT_TIMEOUT, timeoutOf(profile_)));
        checkErrorQueue(profile_.init);
    }
}

void TestSet::send(const std::string& commands) { transport->write(commands); }

void TestSet::checkErrorQueue(const std::string& afterCommand) {
    if (profile_.errorQuery.empty())
        return;
    const std::string first = transport->query(profile_.errorQuery, timeoutOf(profile_));
    if (isNoError(first))
        return;
    int more = 0;
    // Drains at most 16 further entries. Example: one error, then 3 more, then a no-error reply
    // throws "<first> (and 3 more)".
    while (more < MAX_ERRORS_READ && !isNoError(transport->query(profile_.errorQuery, timeoutOf(profile_))))
        ++more;
    throw InstrumentReportedError(more == 0 ? first : first + " (and " + std::to_string(more) + " more)",
                                  afterCommand);
}

Reading TestSet::measure(Measurement what, double freqHz) {
    const MeasurementCommands* commands = profile_.commands(what);
    if (commands == nullptr)
        throw NoMatchingProfile("the instrument profile \"" + profile_.name + "\" has no " +
                                std::string(measurementName(what)) + " measurement");
    if (!commands->setup.empty())
        send(expandCommand(commands->setup, freqHz));
    const std::string query = expandCommand(commands->query, freqHz);
    Reading reading{what, 0.0, transport->query(query, timeoutOf(profile_))};
    // The error queue is read before the reply is parsed, so an error the instrument reports is
    // thrown ahead of any parse failure.
    checkErrorQueue(query);
    reading.value = toCanonical(what, commands->unit, readingValue(what, *commands, reading.reply), freqHz);
    // The dB loss becomes a power factor: 0.5 dB gives 10^0.05 ≈ 1.122, so 10 W at the test set
    // reads 11.22 W at the radio.
    if (what == Measurement::Power)
        reading.value *= std::pow(10.0, lossDb_ / 10.0);
    return reading;
}

void TestSet::generatorOn(double freqHz, double levelDbm) {
    if (!hasGenerator())
        throw NoMatchingProfile("the instrument profile \"" + profile_.name + "\" has no generator");
    const std::string commands = expandCommand(profile_.generatorSetup, freqHz, levelDbm);
    send(commands);
    checkErrorQueue(commands);
}

void TestSet::generatorOff() {
    if (!hasGenerator())
        return;
    send(profile_.generatorOff);
    checkErrorQueue(profile_.generatorOff);
}

} // namespace instrument
