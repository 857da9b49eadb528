// The SCPI dialects the simulated test set speaks, one at a time: the
// identity, the commands of each measurement and of the generator, the unit
// of each reading and the form of its reply. The shipped instrument profiles
// use the same commands, one profile per dialect.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

enum class testSetDialect { PLAIN, STATUS, RELIABILITY };

enum class measurement { POWER, FREQUENCY_ERROR, DEVIATION, AUDIO_LEVEL };
constexpr std::size_t MEASUREMENT_COUNT = 4;

enum class readingUnit { W, DBM, HZ, KHZ, V, MV };

struct dialectTable {
    testSetDialect dialect;
    const char* name;
    const char* identity;
    const char* noError; // SYST:ERR? with an empty queue
    // Headers (upper case, short form) of the settings.
    const char* analyzerFrequency;
    const char* generatorFrequency;
    const char* generatorLevel;
    const char* generatorState;
    std::array<const char*, MEASUREMENT_COUNT> queries; // by measurement
    std::array<readingUnit, MEASUREMENT_COUNT> units;
};

const dialectTable& dialectFor(testSetDialect dialect);
// Throws std::invalid_argument naming the known dialects.
testSetDialect parseDialect(std::string_view name);
std::vector<std::string> dialectNames();

// A reading in `unit`, from W (power), Hz or V (audio).
double inUnit(readingUnit unit, measurement what, double baseValue);
// The reply to a reading: valid with its value and running average, or
// over-range.
std::string readingReply(testSetDialect dialect, std::optional<double> value, double average);

} // namespace sim
