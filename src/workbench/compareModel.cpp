/*
 * Turns two radio images into what the compare window shows: table rows from compareIdentity and
 * then compareArchives, one curve per charted softpot section sampled from each image, and CSV
 * text built from the rows. The functions share no state. integerTicks works only on plain
 * numbers, so any value axis can use it.
 */
#include "workbench/compareModel.h"

#include "operations/softpotComparison.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int POINTS = 7;

// Text with no comma, quote or newline is returned as it is. Otherwise it is wrapped in quotes and
// each quote is doubled, so a"b,c becomes "a""b,c".
std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// An image without the section gives an empty list. Points run from 1 to count, and a point for
// which sectionPointMHz gives no frequency is left out, so a curve can hold fewer than count
// pairs.
std::vector<std::pair<double, double>> curve(const softpotSection& s, const radioStorage& image) {
    std::vector<std::pair<double, double>> points;
    if (!s.present(image))
        return points;
    for (int n = 1; n <= s.count; ++n)
        if (const auto mhz = sectionPointMHz(s, image, n))
            points.emplace_back(*mhz, static_cast<double>(sectionValue(s, image, n)));
    return points;
}

} // namespace

std::vector<compareRow> compareRows(const radioStorage& a, const radioStorage& b) {
    std::vector<compareRow> rows;
    // Identity rows come first, with an empty point and the identity flag set.
    for (const identityDifference& d : compareIdentity(a, b))
        rows.push_back({d.field, "", d.first, d.second, true});
    // "-" marks the side with no value: onlyInActual blanks the first image's column and missing
    // blanks the second's. These rows keep identity false.
    for (const softpotDifference& d : compareArchives(a, b))
        rows.push_back({d.group, d.where, d.onlyInActual ? "-" : std::to_string(d.expected),
                        d.missing ? "-" : std::to_string(d.actual)});
    return rows;
}

std::vector<groupCurves> sevenPointCurves(const radioStorage& a, const radioStorage& b) {
    std::vector<groupCurves> groups;
    for (const softpotSection& s : softpotSections()) {
        // Only sections of exactly seven points whose layout is neither SINGLE nor BYTES are
        // charted.
        if (s.count != POINTS || s.layout == sectionLayout::SINGLE || s.layout == sectionLayout::BYTES)
            continue;
        groupCurves g{s.title, curve(s, a), curve(s, b)};
        // A group that neither image carries is dropped, so indexes into the result do not match
        // positions in softpotSections.
        if (!g.a.empty() || !g.b.empty())
            groups.push_back(std::move(g));
    }
    return groups;
}

std::size_t firstDifferingGroup(const std::vector<groupCurves>& groups) {
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (groups[i].a != groups[i].b)
            return i;
    // When every pair matches, and also when the list is empty, the result is 0, so a caller must
    // check for an empty list before indexing.
    return 0;
}

std::vector<int> integerTicks(double low, double high, int count) {
    if (high < low)
        std::swap(low, high);
    // The floors of 1 on the range and on count keep log10 away from zero. For example, low 100,
    // high 237 and count 5 give a raw step of 137 / 5 = 27.4.
    const double raw = std::max(high - low, 1.0) / std::max(count, 1);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = 10 * magnitude;
    // With raw 27.4 the magnitude is 10; factors 1 and 2 give 10 and 20, both below 27.4, so 5
    // picks a step of 50. If no factor reaches raw, the step stays at 10 times the magnitude.
    for (const double factor : {1.0, 2.0, 5.0})
        if (factor * magnitude >= raw) {
            step = factor * magnitude;
            break;
        }
    // Rounding with a floor of 1 keeps steps whole even when raw is below 1. In the example, first
    // is floor(100/50)*50 = 100 and last is ceil(237/50)*50 = 250, giving ticks 100, 150, 200 and
    // 250.
    const long whole = std::max(1L, std::lround(step));
    long first = static_cast<long>(std::floor(low / static_cast<double>(whole))) * whole;
    long last = static_cast<long>(std::ceil(high / static_cast<double>(whole))) * whole;
    // Equal ends that fall on one multiple would leave a single tick, so the axis is stretched by
    // one step.
    if (last == first)
        last += whole;
    std::vector<int> ticks;
    for (long v = first; v <= last; v += whole)
        ticks.push_back(static_cast<int>(v));
    return ticks;
}

std::string compareCsv(const std::vector<compareRow>& rows, const std::string& labelA,
                       const std::string& labelB) {
    // The two labels are quoted like any other field.
    std::string csv = "Group,Point," + csvField(labelA) + "," + csvField(labelB) + "\n";
    for (const compareRow& r : rows)
        csv += csvField(r.group) + "," + csvField(r.point) + "," + csvField(r.a) + "," + csvField(r.b) + "\n";
    return csv;
}
