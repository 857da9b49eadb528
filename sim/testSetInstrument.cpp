/*
 * Runs the simulated test set's commands and turns the radio's emission into readings. execute
 * trims one command, drops an optional leading ':', splits it into an upper-cased header and a
 * trimmed argument, and matches the header against the dialect table. A setting command changes
 * the analyser or generator or queues an SCPI error code. A listed query does not produce a value:
 * it returns which measurement to take, and the caller later passes that to read. read measures
 * with Gaussian noise, converts to the dialect's unit and keeps a running average per measurement.
 */
#include "sim/testSetInstrument.h"

#include "sim/textParsing.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numeric>

namespace sim {

namespace {

// The error queue holds ten codes; once it is full, the newest slot is overwritten with -350, so
// overflow is what SYST:ERR? reports last.
constexpr std::size_t ERROR_QUEUE_DEPTH = 10;
constexpr int QUEUE_OVERFLOW = -350;
constexpr int INVALID_SUFFIX = -131;
// The running average covers at most the last four readings of each measurement.
constexpr std::size_t AVERAGE_COUNT = 4;
// The analyser sees a carrier this close to the frequency it is set to.
constexpr double ANALYZER_WINDOW_HZ = 100000;
constexpr double LOWEST_HZ = 100000;
constexpr double HIGHEST_HZ = 6e9;
constexpr double LOWEST_DBM = -150;
constexpr double HIGHEST_DBM = 20;
constexpr double GENERATOR_OFF_DBM = -140;

// Noise of one reading (one standard deviation).
constexpr double POWER_NOISE = 0.003; // of the reading
constexpr double FREQUENCY_NOISE_HZ = 2;
constexpr double DEVIATION_NOISE = 0.004; // of the reading, plus
constexpr double DEVIATION_NOISE_HZ = 5;
constexpr double AUDIO_NOISE = 0.005; // of the reading

// Any code not listed here, including an unknown one, gets the text "Error".
const char* errorText(int code) {
    switch (code) {
    case testSetInstrument::UNDEFINED_HEADER:
        return "Undefined header";
    case testSetInstrument::DATA_OUT_OF_RANGE:
        return "Data out of range";
    case testSetInstrument::DATA_TYPE_ERROR:
        return "Data type error";
    case testSetInstrument::PARAMETER_NOT_ALLOWED:
        return "Parameter not allowed";
    case testSetInstrument::MISSING_PARAMETER:
        return "Missing parameter";
    case INVALID_SUFFIX:
        return "Invalid suffix";
    case QUEUE_OVERFLOW:
        return "Queue overflow";
    default:
        return "Error";
    }
}

std::string upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
    return out;
}

struct suffix {
    const char* text;
    double factor;
};

constexpr suffix FREQUENCY_SUFFIXES[] = {{"", 1}, {"HZ", 1}, {"KHZ", 1e3}, {"MHZ", 1e6}, {"GHZ", 1e9}};
constexpr suffix LEVEL_SUFFIXES[] = {{"", 1}, {"DBM", 1}};

// A number with an optional unit suffix; the error code when it is not one.
struct quantity {
    double value = 0;
    int error = 0;
};

// Parses a number followed by an optional unit. For "2.5 mhz" the number is 2.5, the unit becomes
// "MHZ", and the result is 2.5e6. A bare number matches the "" suffix. An unknown unit gives -131,
// and no digits, inf or nan give -104.
template <std::size_t N> quantity parseQuantity(std::string_view text, const suffix (&suffixes)[N]) {
    if (text.empty()) {
        return {0, testSetInstrument::MISSING_PARAMETER};
    }
    // std::from_chars rejects a leading '+', so it is removed first.
    if (text.front() == '+') {
        text.remove_prefix(1);
    }
    double v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (error != std::errc{} || !std::isfinite(v)) {
        return {0, testSetInstrument::DATA_TYPE_ERROR};
    }
    // The unit is everything after the parsed number, trimmed and upper-cased, so it matches
    // case-insensitively.
    const std::string unit =
        upper(trim(std::string_view(end, static_cast<std::size_t>(text.data() + text.size() - end))));
    for (const auto& s : suffixes) {
        if (unit == s.text) {
            return {v * s.factor, 0};
        }
    }
    return {0, INVALID_SUFFIX};
}

} // namespace

testSetInstrument::testSetInstrument(testSetDialect dialect, noise noiseSettings,
                                     std::chrono::milliseconds resetTime)
    : table_(dialectFor(dialect)), resetTime_(resetTime), noise_(noiseSettings), random_(noiseSettings.seed) {
    reset();
}

// Clears the analyser frequency, so it follows the carrier again, and turns the generator off at
// -140 dBm. It drops the averages but leaves the error queue alone; only *CLS empties that.
void testSetInstrument::reset() {
    analyzerHz_ = 0;
    generator_ = {false, 0, GENERATOR_OFF_DBM};
    for (auto& r : recent_) {
        r.clear();
    }
}

void testSetInstrument::pushError(int code) {
    // This relies on the queue being non-empty, which holds because the depth is above zero.
    if (errors_.size() >= ERROR_QUEUE_DEPTH) {
        errors_.back() = QUEUE_OVERFLOW;
        return;
    }
    errors_.push_back(code);
}

// Formats each code as code,"text", for example -113,"Undefined header", oldest first.
std::vector<std::string> testSetInstrument::errors() const {
    std::vector<std::string> texts;
    for (int code : errors_) {
        texts.push_back(std::to_string(code) + ",\"" + errorText(code) + "\"");
    }
    return texts;
}

// Writes `target` only when the value parses and lies between 100 kHz and 6 GHz. Otherwise it
// queues the error, leaves `target` unchanged and returns false; "7 GHz" gives 7e9 and -222.
bool testSetInstrument::setFrequency(double& target, std::string_view argument) {
    const quantity q = parseQuantity(argument, FREQUENCY_SUFFIXES);
    if (q.error != 0) {
        pushError(q.error);
        return false;
    }
    if (q.value < LOWEST_HZ || q.value > HIGHEST_HZ) {
        pushError(DATA_OUT_OF_RANGE);
        return false;
    }
    target = q.value;
    return true;
}

commandOutcome testSetInstrument::execute(std::string_view command) {
    command = trim(command);
    commandOutcome out;
    if (command.empty()) {
        return out;
    }
    if (command.front() == ':') {
        command.remove_prefix(1);
    }
    // The header runs up to the first blank or tab, and everything after it is the argument.
    const auto blank = command.find_first_of(" \t");
    const std::string header = upper(command.substr(0, blank));
    const std::string_view argument =
        blank == std::string_view::npos ? std::string_view{} : trim(command.substr(blank));
    const bool query = header.ends_with('?');
    if (query && !argument.empty()) {
        // A known query with a parameter gets no reply either.
        pushError(PARAMETER_NOT_ALLOWED);
        return out;
    }
    if (header == "*IDN?") {
        out.reply = table_.identity;
    } else if (header == "*OPC?") {
        out.reply = "1";
    } else if (header == "*RST") {
        reset();
        out.busy = resetTime_;
        out.generatorChanged = true;
    } else if (header == "*CLS") {
        errors_.clear();
    } else if (header == "SYST:ERR?") {
        // Returns the oldest queued error and removes it. When the queue is empty it returns the
        // dialect's no-error text.
        out.reply = errors_.empty() ? std::string(table_.noError) : errors().front();
        if (!errors_.empty()) {
            errors_.pop_front();
        }
    } else if (header == table_.analyzerFrequency) {
        // Averages taken at the old analyser frequency no longer apply, so they are dropped, but
        // only when the new value was accepted.
        if (setFrequency(analyzerHz_, argument)) {
            for (auto& r : recent_) {
                r.clear();
            }
        }
    } else if (header == table_.generatorFrequency) {
        // generatorChanged is set only when the new frequency is accepted.
        out.generatorChanged = setFrequency(generator_.frequencyHz, argument);
    } else if (header == table_.generatorLevel) {
        const quantity q = parseQuantity(argument, LEVEL_SUFFIXES);
        if (q.error != 0) {
            pushError(q.error);
        } else if (q.value < LOWEST_DBM || q.value > HIGHEST_DBM) {
            pushError(DATA_OUT_OF_RANGE);
        } else {
            generator_.levelDbm = q.value;
            out.generatorChanged = true;
        }
    } else if (header == table_.generatorState) {
        // The accepted values are ON/1 and OFF/0 in any case. An empty argument gives -109 and
        // anything else -104, and generatorChanged stays false.
        const std::string state = upper(argument);
        if (state == "ON" || state == "1") {
            generator_.on = true;
        } else if (state == "OFF" || state == "0") {
            generator_.on = false;
        } else {
            pushError(state.empty() ? MISSING_PARAMETER : DATA_TYPE_ERROR);
            return out;
        }
        out.generatorChanged = true;
    } else {
        const auto& queries = table_.queries;
        const auto it = std::find(queries.begin(), queries.end(), header);
        if (it == queries.end()) {
            pushError(UNDEFINED_HEADER);
        } else {
            // The measurement is the header's position in table_.queries, so that list must follow
            // the order of the measurement enum.
            out.reading = static_cast<measurement>(it - queries.begin());
        }
    }
    return out;
}

std::optional<double> testSetInstrument::measured(measurement what, const radioEmission& radio) {
    std::normal_distribution<double> gauss(0.0, noise_.scale);
    // A carrier counts only if the radio emits one and the analyser either follows it (0) or sits
    // within 100 kHz of it. Audio level skips this check.
    const bool carrier =
        radio.carrier && (analyzerHz_ == 0 || std::abs(radio.carrierHz - analyzerHz_) <= ANALYZER_WINDOW_HZ);
    switch (what) {
    case measurement::POWER:
        if (!carrier) {
            return std::nullopt;
        }
        // The pad loss is applied as a power ratio: with a 10 dB pad, 5 W reads about 0.5 W before
        // noise.
        return radio.powerW * std::pow(10, -padLossDb / 10) * (1 + POWER_NOISE * gauss(random_));
    case measurement::FREQUENCY_ERROR:
        if (!carrier) {
            return std::nullopt;
        }
        // The frequency error is measured against the analyser setting, or against the radio's
        // nominal frequency when the analyser follows the carrier.
        return radio.carrierHz - (analyzerHz_ > 0 ? analyzerHz_ : radio.nominalHz) +
               FREQUENCY_NOISE_HZ * gauss(random_);
    case measurement::DEVIATION:
        if (!carrier) {
            return std::nullopt;
        }
        // The deviation gets proportional noise plus a fixed 5 Hz term and is clamped at zero.
        return std::max(0.0, radio.deviationHz * (1 + DEVIATION_NOISE * gauss(random_)) +
                                 DEVIATION_NOISE_HZ * gauss(random_));
    case measurement::AUDIO_LEVEL:
        return std::max(0.0, radio.audioV * (1 + AUDIO_NOISE * gauss(random_)));
    }
    return std::nullopt;
}

std::string testSetInstrument::read(measurement what, const radioEmission& radio, bool forceOverRange) {
    const auto index = static_cast<std::size_t>(what);
    std::optional<double> value = measured(what, radio);
    // A forced over-range or a missing carrier gives the dialect's over-range reply, and that
    // reading does not enter the average.
    if (forceOverRange || !value) {
        return readingReply(table_.dialect, std::nullopt, 0);
    }
    value = inUnit(table_.units[index], what, *value);
    auto& recent = recent_[index];
    recent.push_back(*value);
    // Example: readings 1, 2, 3, 4 and 5 leave 2, 3, 4, 5 in the history, so the average is 3.5.
    if (recent.size() > AVERAGE_COUNT) {
        recent.pop_front();
    }
    const double average =
        std::accumulate(recent.begin(), recent.end(), 0.0) / static_cast<double>(recent.size());
    return readingReply(table_.dialect, value, average);
}

} // namespace sim
