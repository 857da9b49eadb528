#include "align/pointSearch.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace align {

double limitWindow::distance(double reading) const {
    if (reading < minimum)
        return minimum - reading;
    if (reading > maximum)
        return reading - maximum;
    return 0.0;
}

namespace {

bool usable(std::optional<double> slope) {
    return slope && std::isfinite(*slope) && *slope != 0.0;
}

std::optional<double> slopeBetween(const probe& a, const probe& b) {
    if (a.value == b.value)
        return std::nullopt;
    const double s = (b.reading - a.reading) / static_cast<double>(b.value - a.value);
    return usable(s) ? std::optional<double>(s) : std::nullopt;
}

class searchState {
public:
    searchState(const limitWindow& window, const searchRange& range) : window_(window), range_(range) {}

    std::vector<probe> probes;

    bool probed(int value) const {
        return std::any_of(probes.begin(), probes.end(), [&](const probe& p) { return p.value == value; });
    }
    int clamp(int value) const { return std::clamp(value, range_.minimum, range_.maximum); }

    const probe& closest() const {
        return *std::min_element(probes.begin(), probes.end(), [&](const probe& a, const probe& b) {
            return std::abs(a.reading - window_.target) < std::abs(b.reading - window_.target);
        });
    }

    // True when the last reading missed the target by at most half the
    // least miss before it.
    bool lastHalvedTheMiss() const {
        if (probes.size() < 2)
            return false;
        const auto miss = [&](const probe& p) { return std::abs(p.reading - window_.target); };
        const auto before =
            std::min_element(probes.begin(), probes.end() - 1,
                             [&](const probe& a, const probe& b) { return miss(a) < miss(b); });
        return miss(probes.back()) * 2 <= miss(*before);
    }

    // Two probes next to each other in value whose readings lie on either
    // side of the window; the narrowest such pair.
    std::optional<std::pair<probe, probe>> bracket() const {
        std::vector<probe> sorted = probes;
        std::sort(sorted.begin(), sorted.end(),
                  [](const probe& a, const probe& b) { return a.value < b.value; });
        std::optional<std::pair<probe, probe>> found;
        for (std::size_t i = 1; i < sorted.size(); ++i) {
            const probe& a = sorted[i - 1];
            const probe& b = sorted[i];
            if (a.value == b.value || (a.reading < window_.target) == (b.reading < window_.target))
                continue;
            if (!found || b.value - a.value < found->second.value - found->first.value)
                found = std::make_pair(a, b);
        }
        return found;
    }

    // The middle of the widest stretch of the range not yet probed: where a
    // curve that is not monotonic may still cross the window.
    std::optional<int> widestGap() const {
        std::vector<int> values{range_.minimum - 1, range_.maximum + 1};
        for (const probe& p : probes)
            values.push_back(p.value);
        std::sort(values.begin(), values.end());
        int bestWidth = 1;
        std::optional<int> middle;
        for (std::size_t i = 1; i < values.size(); ++i) {
            const int width = values[i] - values[i - 1];
            if (width > bestWidth) {
                bestWidth = width;
                middle = values[i - 1] + width / 2;
            }
        }
        return middle;
    }

private:
    const limitWindow& window_;
    const searchRange& range_;
};

int rounded(double x) {
    return static_cast<int>(std::lround(std::clamp(x, -1e6, 1e6)));
}

} // namespace

searchOutcome searchPoint(int start, const limitWindow& window, const searchRange& range,
                          std::optional<double> learnedSlope, const readingAt& measure, double nominalSlope) {
    searchState s(window, range);
    searchOutcome out;
    auto take = [&](int value) {
        s.probes.push_back({value, measure(value)});
        return window.contains(s.probes.back().reading);
    };
    auto finish = [&](bool within) {
        out.probes = s.probes;
        out.withinLimits = within;
        const probe& result = within ? s.probes.back() : s.closest();
        out.value = result.value;
        out.reading = result.reading;
        // The next point starts about as far from its window as this one
        // did: the chord from the held value to the result carries the
        // curve's bend over that distance, where the last step's slope
        // knows only the stretch near the window.
        if (s.probes.size() >= 2)
            out.slope = slopeBetween(s.probes.front(), result);
        if (!out.slope && s.probes.size() >= 2)
            out.slope = slopeBetween(s.probes[s.probes.size() - 2], s.probes.back());
        if (!out.slope)
            out.slope = usable(learnedSlope) ? learnedSlope : std::nullopt;
        return out;
    };

    if (take(s.clamp(start)))
        return finish(true);

    std::optional<double> slope = usable(learnedSlope) ? learnedSlope : std::nullopt;
    // A guessed second probe only finds the slope: a reading further from
    // the window after it says which way to go, not that the curve bends.
    bool guessedSecond = false;
    if (!slope) {
        const probe& first = s.probes.front();
        int second = first.value;
        if (usable(nominalSlope))
            second = s.clamp(rounded(first.value + (window.target - first.reading) / nominalSlope));
        if (second == first.value) { // no usual slope, or it points out of the range: a blind step
            const int step = std::max(1, (range.maximum - range.minimum) / 16);
            second = first.value + step <= range.maximum ? first.value + step : s.clamp(first.value - step);
        }
        guessedSecond = range.maxReadings >= 2 && second != first.value;
        if (guessedSecond && take(second))
            return finish(true);
    }

    int previousSpan = 4 * (range.maximum - range.minimum + 2); // the first bracket step is a secant
    while (static_cast<int>(s.probes.size()) < range.maxReadings) {
        std::optional<int> next;
        if (const auto br = s.bracket()) {
            const auto& [a, b] = *br;
            const int span = b.value - a.value;
            if (span <= 1)
                break; // the window lies between two neighbouring values
            // Secant inside the bracket; bisect when the last step halved
            // neither the bracket nor the miss (a curved or noisy stretch).
            // On a saturating curve the secant keeps landing on one side,
            // close in reading but not in value: no reason to bisect.
            int v = rounded(a.value + (window.target - a.reading) * span / (b.reading - a.reading));
            if (span * 2 > previousSpan && !s.lastHalvedTheMiss())
                v = a.value + span / 2;
            next = std::clamp(v, a.value + 1, b.value - 1);
            previousSpan = span;
        } else {
            const probe& from = s.closest();
            std::optional<double> local;
            if (s.probes.size() >= 2)
                local = slopeBetween(s.probes[s.probes.size() - 2], s.probes.back());
            if (!local)
                local = slope;
            if (local) {
                const double step = (window.target - from.reading) / *local;
                int v = rounded(from.value + step);
                if (v == from.value)
                    v += step > 0 ? 1 : -1;
                next = s.clamp(v);
            }
            const bool afterGuess = guessedSecond && s.probes.size() == 2;
            const bool movedAway = s.probes.size() >= 2 && !afterGuess &&
                                   window.distance(s.probes.back().reading) >
                                       window.distance(s.probes[s.probes.size() - 2].reading);
            if (!next || s.probed(*next) || movedAway) {
                // At a range end already read, or the readings do not follow
                // one slope: look where nothing was read yet.
                const bool atEnd =
                    next && s.probed(*next) && (*next == range.minimum || *next == range.maximum);
                // After a guessed step on a nearly flat stretch the slope's
                // sign may be noise: only a predicted step proves the end.
                if (atEnd && !movedAway && !afterGuess && s.probes.size() >= 2)
                    break; // the curve does not reach the window within the range
                next = s.widestGap();
                if (!next)
                    break;
            }
        }
        if (take(*next))
            return finish(true);
    }
    return finish(false);
}

} // namespace align
