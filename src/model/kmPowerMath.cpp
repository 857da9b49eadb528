/*
 * Converts between two power readings and the K and M bytes of a transmit point, and reads a power
 * figure from field text. computeKM fits a line through the square roots of the powers against
 * DAC. predictPowers evaluates that line from stored bytes, so the two round-trip up to
 * truncation.
 */
#include "model/kmPowerMath.h"

#include <charconv>
#include <cmath>

namespace {

constexpr unsigned SLOPE_SCALE = 2500;
constexpr float OFFSET_SCALE_GROUP_F = 6.25f;
constexpr float OFFSET_SCALE = 25.0f;
constexpr double OFFSET_BIAS = 128.0;
constexpr double BYTE_LIMIT = 256.0;

// Truncation toward zero, refused outside 0..255; checked before the
// conversion, which is undefined for values an int cannot hold.
std::optional<int> truncatedByte(double v) {
    // A negative power's square root is NaN and fails isfinite; -0.9 still truncates to 0.
    if (!std::isfinite(v) || v <= -1.0 || v >= BYTE_LIMIT)
        return std::nullopt;
    return static_cast<int>(v);
}

} // namespace

kmScales kmScalesFor(bool groupF) {
    return {groupF, SLOPE_SCALE, groupF ? OFFSET_SCALE_GROUP_F : OFFSET_SCALE};
}

std::optional<kmPair> computeKM(double p1, double p2, int d1, int d2, const kmScales& scales) {
    // Equal DACs measure no slope (the division would be by zero).
    if (d1 == d2)
        return std::nullopt;
    const double root1 = std::sqrt(p1);
    // For p1 = 25 W at DAC 200 and p2 = 9 W at DAC 100 on a radio outside group F, the slope is 2
    // / 100 = 0.02. M is then 2500 * 0.02 + 0.5 = 50.5, truncated to 50. K is (5 - 4) * 25 + 128 =
    // 153.
    double slope = (root1 - std::sqrt(p2)) / (d1 - d2);
    if (scales.groupF)
        slope = -slope;
    const double offsetScale = scales.offsetScale;
    const double m = scales.slopeScale * slope + 0.5;
    const double k = scales.groupF ? (root1 + d1 * slope) * offsetScale + 0.5
                                   : (root1 - d1 * slope) * offsetScale + OFFSET_BIAS;
    const auto kByte = truncatedByte(k);
    const auto mByte = truncatedByte(m);
    if (!kByte || !mByte)
        return std::nullopt;
    return kmPair{*kByte, *mByte};
}

kmPrediction predictPowers(int k, int m, int d1, int d2, const kmScales& scales) {
    const float offset = scales.groupF ? static_cast<float>(k) : static_cast<float>(k) - 128.0f;
    const float slope = static_cast<float>(m) / static_cast<float>(scales.slopeScale);
    const float dac1 = static_cast<float>(d1);
    // With K 153 and M 50, s = 0.02 * 200 + 25 / 25 = 5, so power1 is 25 W and power2 is (5 - 2)²
    // = 9 W.
    const float s = scales.groupF ? offset / scales.offsetScale - slope * dac1
                                  : slope * dac1 + offset / scales.offsetScale;
    kmPrediction p;
    p.power1 = s * s;
    const float step = slope * static_cast<float>(d1 - d2);
    const float root = std::sqrt(p.power1);
    const float t = scales.groupF ? root + step : root - step;
    p.power2 = t * t;
    return p;
}

double powerReading(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    // Plain decimal only, whatever the process's locale says.
    double value = 0.0;
    const char* first = text.data() + at;
    // from_chars skips no blanks and takes no '+', hence the manual steps above. It stops at the
    // first unreadable character, so "12.5 W" gives 12.5.
    const auto result = std::from_chars(first, text.data() + text.size(), value, std::chars_format::general);
    if (result.ec != std::errc())
        return 0.0;
    return negative ? -value : value;
}
