/*
 * Implements the rfModel curves and the reading and writing of the rf_ profile keys. parseRfKey
 * matches a key, reads its values from words() as decimals, checks their count and any scale that
 * is later divided by, and stores them into the model; it throws std::invalid_argument naming the
 * key, and returns false so the caller can try other keys. rfModelText writes every rf_ key in a
 * fixed order, in the forms parseRfKey reads, using shortest round-trip numbers. DEVIATION_KEYS
 * links each deviation key to its rfModel member, so parsing and writing share one list.
 */
#include "sim/rfModel.h"

#include "sim/textParsing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <sstream>
#include <vector>

namespace sim {

namespace {

// Limit on the front end filter's loss, reached at the defaults when the value is 64 or more steps
// from the peak.
constexpr double MOST_FRONT_END_LOSS_DB = 40;

// Each word must be a finite number in full: "12abc" fails the end check, and "inf" and "nan" fail
// isfinite. Text with no words gives an empty list.
std::vector<double> decimals(std::string_view key, std::string_view text) {
    std::vector<double> values;
    for (std::string_view w : words(text)) {
        double v = 0;
        const auto [end, error] = std::from_chars(w.data(), w.data() + w.size(), v);
        if (error != std::errc{} || end != w.data() + w.size() || !std::isfinite(v)) {
            throw std::invalid_argument(std::string(key) + ": \"" + std::string(w) + "\" is not a number");
        }
        values.push_back(v);
    }
    return values;
}

// On a mismatch the message names the key and both counts.
std::vector<double> exactly(std::string_view key, std::string_view text, std::size_t count) {
    auto values = decimals(key, text);
    if (values.size() != count) {
        throw std::invalid_argument(std::string(key) + " needs " + std::to_string(count) + " values, found " +
                                    std::to_string(values.size()));
    }
    return values;
}

// One value for every point, or one per point.
void perPoint(pointValues& out, std::string_view key, std::string_view text) {
    const auto values = decimals(key, text);
    if (values.size() == 1) {
        out.fill(values[0]);
    } else if (values.size() == POINT_COUNT) {
        std::copy(values.begin(), values.end(), out.begin());
    } else {
        throw std::invalid_argument(std::string(key) + " needs 1 or 7 values, found " +
                                    std::to_string(values.size()));
    }
}

// The scale divides inside saturatingCurve::at, so only positive scales are kept; the maximum may
// be any number.
void curve(saturatingCurve& out, std::string_view key, std::string_view text) {
    const auto v = exactly(key, text, 2);
    if (v[1] <= 0) {
        throw std::invalid_argument(std::string(key) + ": the scale must be above 0");
    }
    out = {v[0], v[1]};
}

// A pointer to member lets one table drive both parsing and writing.
struct curveKey {
    const char* key;
    saturatingCurve rfModel::*member;
};

// The order here is the order rfModelText writes these keys.
constexpr curveKey DEVIATION_KEYS[] = {
    {"rf_deviation_vco", &rfModel::vcoDeviation},
    {"rf_deviation_balance", &rfModel::balanceDeviation},
    {"rf_deviation_dtmf", &rfModel::dtmfDeviation},
    {"rf_deviation_select5", &rfModel::select5Deviation},
    {"rf_deviation_vys1200", &rfModel::vys1200Deviation},
    {"rf_deviation_mpt1327", &rfModel::mpt1327Deviation},
    {"rf_deviation_hst", &rfModel::hstDeviation},
};

// Shortest text that reads back as the same number.
std::string number(double v) {
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), v);
    return std::string(text.data(), result.ptr);
}

// Seven equal values are written as one, which perPoint reads back as a fill.
std::string list(const pointValues& values) {
    if (std::all_of(values.begin(), values.end(), [&](double v) { return v == values[0]; })) {
        return number(values[0]);
    }
    std::string out;
    for (double v : values) {
        out += (out.empty() ? "" : " ") + number(v);
    }
    return out;
}

// Clamps out-of-range points, so point 0 maps to column 0 and point 9 to column 6.
std::size_t column(int point) {
    return static_cast<std::size_t>(std::clamp(point, 1, POINT_COUNT) - 1);
}

} // namespace

// Values at or below 0 give 0, e.g. {4500, 20} at 20 gives 3427.
double saturatingCurve::at(double value) const {
    return value <= 0 ? 0 : max * std::tanh(value / scale);
}

double rfModel::powerW(int point, double value) const {
    const std::size_t c = column(point);
    const double root =
        std::sqrt(std::max(powerMaxW[c], 0.0)) * std::tanh((value - powerOnset[c]) / powerScale[c]);
    return root <= 0 ? 0 : root * root;
}

double rfModel::frequencyErrorPpm(double warp) const {
    const double d = warp - refOscZero;
    return refOscPpmPerStep * d + refOscCurvature * d * d;
}

// E.g. receive point 3, peak 91, value 101: 0.01 x 10 x 10 = 1 dB.
double rfModel::frontEndLossDb(int rxPoint, double value) const {
    const double d = value - frontEndPeak[column(rxPoint)];
    return std::min(frontEndLossPerStep2 * d * d, MOST_FRONT_END_LOSS_DB);
}

// Clamped to the 8-bit range before rounding.
int rfModel::rssiDac(double levelDbm) const {
    const double dac = rssiDacAtReference + rssiDacPerDb * (levelDbm - rssiReferenceDbm);
    return static_cast<int>(std::lround(std::clamp(dac, 0.0, 255.0)));
}

// Clamped to 1..63 before rounding.
int rfModel::autoSquelchValue(double levelDbm) const {
    const double v = squelchValueAtReference + squelchValuePerDb * (levelDbm - squelchReferenceDbm);
    return static_cast<int>(std::lround(std::clamp(v, 1.0, 63.0)));
}

// The inverse of autoSquelchValue before clamping, so a value tuned at a level opens at that
// level; parseRfKey rejects a zero slope.
double rfModel::squelchOpensAtDbm(double value) const {
    return squelchReferenceDbm + (value - squelchValueAtReference) / squelchValuePerDb;
}

// Each key overwrites whatever values it set before.
bool parseRfKey(rfModel& m, std::string_view key, std::string_view value) {
    if (key == "rf_power_max") {
        perPoint(m.powerMaxW, key, value);
    } else if (key == "rf_power_onset") {
        perPoint(m.powerOnset, key, value);
    } else if (key == "rf_power_scale") {
        perPoint(m.powerScale, key, value);
        // powerW divides by each point's scale, so zero is refused; negative scales are allowed.
        if (std::any_of(m.powerScale.begin(), m.powerScale.end(), [](double s) { return s == 0; })) {
            throw std::invalid_argument("rf_power_scale: the scale must not be 0");
        }
    } else if (key == "rf_ref_osc") {
        // Order: zero, ppm per step, curvature.
        const auto v = exactly(key, value, 3);
        m.refOscZero = v[0];
        m.refOscPpmPerStep = v[1];
        m.refOscCurvature = v[2];
    } else if (key == "rf_deviation_factor") {
        perPoint(m.deviationFactor, key, value);
    } else if (key == "rf_audio") {
        // Order: maximum, scale, hiss volts.
        const auto v = exactly(key, value, 3);
        if (v[1] <= 0) {
            throw std::invalid_argument("rf_audio: the scale must be above 0");
        }
        m.audioVolts = {v[0], v[1]};
        m.audioHissVolts = v[2];
    } else if (key == "rf_front_end_peak") {
        perPoint(m.frontEndPeak, key, value);
    } else if (key == "rf_front_end_loss") {
        m.frontEndLossPerStep2 = exactly(key, value, 1)[0];
    } else if (key == "rf_rssi") {
        // Order: reference dBm, DAC at reference, DAC per dB.
        const auto v = exactly(key, value, 3);
        m.rssiReferenceDbm = v[0];
        m.rssiDacAtReference = v[1];
        m.rssiDacPerDb = v[2];
    } else if (key == "rf_squelch_hysteresis") {
        m.squelchHysteresisDb = exactly(key, value, 1)[0];
        if (m.squelchHysteresisDb < 0) {
            throw std::invalid_argument("rf_squelch_hysteresis: the dB must not be below 0");
        }
    } else if (key == "rf_squelch") {
        // Order: reference dBm, value at reference, value per dB.
        const auto v = exactly(key, value, 3);
        if (v[2] == 0) {
            throw std::invalid_argument("rf_squelch: the value per dB must not be 0");
        }
        m.squelchReferenceDbm = v[0];
        m.squelchValueAtReference = v[1];
        m.squelchValuePerDb = v[2];
    } else {
        // Anything not matched above is looked up among the deviation curves; a key found nowhere
        // returns false.
        const auto* it = std::find_if(std::begin(DEVIATION_KEYS), std::end(DEVIATION_KEYS),
                                      [key](const curveKey& k) { return key == k.key; });
        if (it == std::end(DEVIATION_KEYS)) {
            return false;
        }
        curve(m.*(it->member), key, value);
    }
    return true;
}

// Values are joined with single spaces, matching what decimals reads back.
std::string rfModelText(const rfModel& m) {
    std::ostringstream out;
    out << "rf_power_max = " << list(m.powerMaxW) << "\n";
    out << "rf_power_onset = " << list(m.powerOnset) << "\n";
    out << "rf_power_scale = " << list(m.powerScale) << "\n";
    out << "rf_ref_osc = " << number(m.refOscZero) << " " << number(m.refOscPpmPerStep) << " "
        << number(m.refOscCurvature) << "\n";
    for (const auto& k : DEVIATION_KEYS) {
        const saturatingCurve& c = m.*(k.member);
        out << k.key << " = " << number(c.max) << " " << number(c.scale) << "\n";
    }
    out << "rf_deviation_factor = " << list(m.deviationFactor) << "\n";
    out << "rf_audio = " << number(m.audioVolts.max) << " " << number(m.audioVolts.scale) << " "
        << number(m.audioHissVolts) << "\n";
    out << "rf_front_end_peak = " << list(m.frontEndPeak) << "\n";
    out << "rf_front_end_loss = " << number(m.frontEndLossPerStep2) << "\n";
    out << "rf_rssi = " << number(m.rssiReferenceDbm) << " " << number(m.rssiDacAtReference) << " "
        << number(m.rssiDacPerDb) << "\n";
    out << "rf_squelch = " << number(m.squelchReferenceDbm) << " " << number(m.squelchValueAtReference) << " "
        << number(m.squelchValuePerDb) << "\n";
    out << "rf_squelch_hysteresis = " << number(m.squelchHysteresisDb) << "\n";
    return out.str();
}

} // namespace sim
