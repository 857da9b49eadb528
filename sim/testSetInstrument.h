// The simulated test set's command side, without sockets or clocks: it
// executes one SCPI command of its dialect at a time, keeps its settings and
// its error queue, and turns what the radio emits into a reading with noise.
// An unknown header goes to the error queue; a query with one gets no reply.
#pragma once

#include "sim/rfMeasurement.h"
#include "sim/rfModel.h"
#include "sim/testSetDialect.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct commandOutcome {
    std::optional<std::string> reply;   // sent at once
    std::optional<measurement> reading; // a reading to take (it takes time)
    std::chrono::milliseconds busy{0};  // the instrument is busy this long (*RST)
    bool generatorChanged = false;      // the radio's antenna sees a new signal
};

class testSetInstrument {
public:
    struct noise {
        std::uint32_t seed = 1;
        double scale = 1.0; // 0: exact readings
    };

    testSetInstrument(testSetDialect dialect, noise noiseSettings, std::chrono::milliseconds resetTime);

    // One command, without the ';' that joins it to others.
    commandOutcome execute(std::string_view command);
    // The reply to a reading of what the radio emits now; `forceOverRange`
    // makes it over-range whatever it measures.
    std::string read(measurement what, const radioEmission& radio, bool forceOverRange);

    testSetDialect dialect() const { return table_.dialect; }
    const rfInput& generator() const { return generator_; }
    double analyzerFrequencyHz() const { return analyzerHz_; }
    double padLossDb = 0; // between the radio and the RF input
    std::vector<std::string> errors() const;

    // The instrument's errors (SCPI numbers).
    static constexpr int UNDEFINED_HEADER = -113;
    static constexpr int DATA_OUT_OF_RANGE = -222;
    static constexpr int DATA_TYPE_ERROR = -104;
    static constexpr int PARAMETER_NOT_ALLOWED = -108;
    static constexpr int MISSING_PARAMETER = -109;

private:
    void pushError(int code);
    void reset();
    bool setFrequency(double& target, std::string_view argument);
    std::optional<double> measured(measurement what, const radioEmission& radio);

    const dialectTable& table_;
    std::chrono::milliseconds resetTime_;
    noise noise_;
    std::mt19937 random_;
    std::deque<int> errors_;
    double analyzerHz_ = 0; // 0: follows the carrier
    rfInput generator_;
    std::array<std::deque<double>, MEASUREMENT_COUNT> recent_; // for the running average
};

} // namespace sim
