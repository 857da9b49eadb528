#include "align/peakSearch.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>

namespace align {

namespace {

class peakState {
public:
    peakState(const searchRange& range, int stronger, const readingAt& measure)
        : range_(range), stronger_(stronger), measure_(measure) {}

    // The reading at a value, read once; nothing when the budget is spent.
    std::optional<double> at(int value) {
        if (const auto known = readings_.find(value); known != readings_.end())
            return known->second;
        if (static_cast<int>(probes.size()) >= std::max(1, range_.maxReadings))
            return std::nullopt;
        const double reading = measure_(value);
        probes.push_back({value, reading});
        readings_[value] = reading;
        return reading;
    }
    bool better(double a, double b) const { return stronger_ * (a - b) > 0; }
    int clamp(int value) const { return std::clamp(value, range_.minimum, range_.maximum); }

    double best() const {
        double b = readings_.begin()->second;
        for (const auto& [value, reading] : readings_)
            if (better(reading, b))
                b = reading;
        return b;
    }
    // The lowest and highest value read with the best reading.
    std::pair<int, int> bestStretch() const {
        const double b = best();
        int low = range_.maximum;
        int high = range_.minimum;
        for (const auto& [value, reading] : readings_)
            if (!better(b, reading)) {
                low = std::min(low, value);
                high = std::max(high, value);
            }
        return {low, high};
    }
    // The nearest value read beyond `edge` (direction -1 or +1) with a weaker
    // reading, or the first value outside the range.
    int weakerBeyond(int edge, int direction) const {
        const double b = best();
        for (int v = edge + direction; v >= range_.minimum && v <= range_.maximum; v += direction)
            if (const auto known = readings_.find(v); known != readings_.end() && better(b, known->second))
                return v;
        return direction < 0 ? range_.minimum - 1 : range_.maximum + 1;
    }

    bool allEqual() const {
        const double b = best();
        return std::none_of(readings_.begin(), readings_.end(),
                            [&](const auto& r) { return better(b, r.second); });
    }
    int nearestBest(int value) const {
        const double b = best();
        int nearest = value;
        int distance = -1;
        for (const auto& [v, reading] : readings_)
            if (!better(b, reading) && (distance < 0 || std::abs(v - value) < distance)) {
                nearest = v;
                distance = std::abs(v - value);
            }
        return nearest;
    }

    std::vector<probe> probes;

private:
    const searchRange& range_;
    int stronger_;
    const readingAt& measure_;
    std::map<int, double> readings_;
};

} // namespace

peakOutcome searchPeak(int start, const searchRange& range, int stronger, const readingAt& measure) {
    peakState s(range, stronger < 0 ? -1 : 1, measure);
    int best = s.clamp(start);
    s.at(best);
    // Climb: try a step either side, move to the stronger one, halve the
    // step when neither is stronger.
    for (int step = std::max(1, (range.maximum - range.minimum) / 16); step >= 1;) {
        bool moved = false;
        for (int v : {s.clamp(best - step), s.clamp(best + step)}) {
            if (v == best)
                continue;
            const auto reading = s.at(v);
            if (!reading)
                break;
            if (s.better(*reading, *s.at(best))) {
                best = v;
                moved = true;
            }
        }
        if (!moved)
            step /= 2;
        if (static_cast<int>(s.probes.size()) >= range.maxReadings)
            break;
    }
    // The flat top: bisect towards the weaker reading beyond each edge until
    // the edge is found, then take the middle.
    bool budgetLeft = true;
    for (int side : {-1, 1}) {
        while (budgetLeft) {
            const auto [low, high] = s.bestStretch();
            const int edge = side < 0 ? low : high;
            const int weaker = s.weakerBeyond(edge, side);
            if (std::abs(weaker - edge) <= 1)
                break;
            const auto reading = s.at(edge + (weaker - edge) / 2);
            budgetLeft = reading.has_value();
        }
    }
    // The middle, unless the readings were not one peak (or the budget ran
    // out before it was read): then the best value read nearest to it.
    const auto [low, high] = s.bestStretch();
    const int middle = low + (high - low) / 2;
    const auto atMiddle = s.at(middle);
    peakOutcome out;
    out.value = atMiddle && !s.better(s.best(), *atMiddle) ? middle : s.nearestBest(middle);
    // Readings that never change say nothing about where the peak is.
    if (s.allEqual())
        out.value = best;
    out.reading = *s.at(out.value);
    out.probes = s.probes;
    return out;
}

} // namespace align
