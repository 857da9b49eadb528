// What the alignment asks of the test set. The engine measures only through
// this interface: the instrument library's test set sits behind it in the
// programs (instrumentMeter), a response curve in the engine's own tests.
#pragma once

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

namespace align {

// Readings in canonical units: W, Hz, Hz, V. Power readings already carry
// the pad loss between radio and test set. The last three are what the
// receive procedures judge, from the radio's own detector or from readings
// at several generator levels; the test set is never asked for them:
// front end filter loss (dB), squelch opening level (W, as a power), RSSI
// detector against its calibration (detector steps).
enum class measurement {
    POWER,
    FREQUENCY_ERROR,
    DEVIATION,
    AUDIO_LEVEL,
    FILTER_LOSS,
    SQUELCH_OPENING,
    RSSI_ERROR,
};

const char* measurementName(measurement m); // "power", "frequency_error", ...
const char* canonicalUnit(measurement m);   // "W", "Hz", "Hz", "V", "dB", "W", "steps"

// Anything the test set did wrong: no connection, no answer, an error in its
// queue, an invalid or over-range reading. Ends the run (exit status 7).
class meterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class alignMeter {
public:
    virtual ~alignMeter() = default;

    virtual std::string identity() const = 0;
    // Throws meterError.
    virtual double measure(measurement what, double frequencyHz) = 0;
    // The level at the radio's antenna connector: the meter makes up for the pad loss.
    virtual void generatorOn(double frequencyHz, double levelDbm) = 0;
    virtual void generatorOff() = 0;
    virtual bool hasGenerator() const = 0;
    // The one call another thread may make: a measure() in progress ends at
    // once with meterError, and so does every later one; generatorOn and
    // generatorOff take commands again, so a stopped run can still switch
    // the generator off.
    virtual void interrupt() = 0;
    // The wait after a key-up or a live write before a reading.
    virtual std::chrono::milliseconds settleTime() const = 0;
    // The most power the instrument's RF input takes, when the profile says.
    virtual std::optional<double> maxInputW() const = 0;
    virtual double padLossDb() const = 0;
};

} // namespace align
