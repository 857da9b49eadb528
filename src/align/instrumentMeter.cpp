/*
 * Adapts the instrument library's test set to the alignment meter interface. Each measurement kind
 * maps to the instrument's own kind, and any instrument error thrown inside a call is rethrown as
 * meterError carrying the instrument's message. The generator calls resume the set before they
 * act.
 */
#include "align/instrumentMeter.h"

#include "instrument/InstrumentErrors.h"

namespace align {

namespace {

instrument::Measurement toInstrument(measurement what) {
    switch (what) {
    case measurement::POWER:
        return instrument::Measurement::Power;
    case measurement::FREQUENCY_ERROR:
        return instrument::Measurement::FrequencyError;
    case measurement::DEVIATION:
        return instrument::Measurement::Deviation;
    case measurement::AUDIO_LEVEL:
        return instrument::Measurement::AudioLevel;
    case measurement::FILTER_LOSS:
    case measurement::SQUELCH_OPENING:
    case measurement::RSSI_ERROR:
        break;
    }
    // Filter loss, squelch opening and RSSI error have no instrument counterpart, so asking for
    // them fails here before any query reaches the set.
    throw meterError(std::string("the test set does not measure ") + measurementName(what));
}

// Returns whatever f returns; only InstrumentError is translated, and other exceptions pass
// through unchanged.
template <typename F> auto translated(F&& f) {
    try {
        return f();
    } catch (const instrument::InstrumentError& error) {
        throw meterError(error.what());
    }
}

} // namespace

std::string instrumentMeter::identity() const {
    return set_.profile().name + " (" + set_.identity() + ")";
}

double instrumentMeter::measure(measurement what, double frequencyHz) {
    return translated([&] { return set_.measure(toInstrument(what), frequencyHz).value; });
}

void instrumentMeter::generatorOn(double frequencyHz, double levelDbm) {
    set_.resume();
    // The signal passes the same pad on its way to the radio as the radio's on its way in.
    translated([&] { set_.generatorOn(frequencyHz, levelDbm + set_.lossDb()); });
}

void instrumentMeter::generatorOff() {
    // A profile without a generator has nothing to switch off.
    set_.resume();
    if (set_.hasGenerator())
        translated([&] { set_.generatorOff(); });
}

std::chrono::milliseconds instrumentMeter::settleTime() const {
    return std::chrono::milliseconds{set_.settleMs()};
}

} // namespace align
