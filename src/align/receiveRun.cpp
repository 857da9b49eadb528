// The receive procedures of a run that do not search for a reading: the
// front end filter peaked on the radio's own RSSI detector, the squelch the
// radio tunes itself and the test set verifies, and the RSSI points the radio
// calibrates at the generator's level. The test set's generator is switched
// off after each point; the run's end switches it off on every other way out.
#include "align/alignRun.h"
#include "align/peakSearch.h"
#include "align/pointRows.h"
#include "align/radioSteps.h"
#include "model/rxRSSIData.h"

#include <cmath>
#include <stdexcept>

namespace align {

namespace {

// The front end filter is peaked with the generator here: inside the range
// the radio's RSSI calibration spans, and far enough above the noise that
// the filter's loss away from its peak still moves the detector.
constexpr double FRONT_END_LEVEL_DBM = -80.0;
// The audio level at which the squelch counts as open: the rated volume
// gives volts, a closed squelch a few millivolts of hiss.
constexpr double SQUELCH_OPEN_V = 0.1;
// Bisections of the generator level between "closed" and "open" that
// locate the opening level once the squelch passed its verification.
constexpr int OPENING_BISECTIONS = 2;

double toWatts(double dbm) {
    return std::pow(10.0, dbm / 10.0) / 1000.0;
}

// The straight line through the radio's outermost RSSI calibration points:
// the level a detector reading stands for.
struct detectorScale {
    double levelDbm = 0;
    double dac = 0;
    double dacPerDb = 0;

    double levelOf(int reading) const { return levelDbm + (reading - dac) / dacPerDb; }
    // +1 when a larger reading is a stronger signal.
    int stronger() const { return dacPerDb > 0 ? 1 : -1; }
};

std::optional<detectorScale> detectorScaleOf(const radioStorage& image) {
    std::vector<std::pair<double, double>> points; // level, detector value
    for (int p = 1; p <= rxRSSIData::calibrationPoints(image); ++p)
        if (const auto level = rssiLevelDbm(image, p))
            points.emplace_back(*level, image.getSoftpot(ROW_RSSI, p - 1));
    if (points.size() < 2)
        return std::nullopt;
    const auto& [level1, dac1] = points.front();
    const auto& [level2, dac2] = points.back();
    if (level1 == level2 || dac1 == dac2)
        return std::nullopt;
    return detectorScale{level1, dac1, (dac2 - dac1) / (level2 - level1)};
}

struct detectorRefused : std::runtime_error {
    detectorRefused() : std::runtime_error("the radio refuses to read its RSSI detector") {}
};

} // namespace

void alignRun::addRow(const pointResult& r, const tuningPoint& point,
                      std::vector<std::pair<tuningPoint, std::size_t>>& found, alignResult& result) {
    if (r.newValue != r.oldValue)
        found.emplace_back(point, result.points.size());
    result.points.push_back(r);
    announce(result.points.back(), r.newValue != r.oldValue);
}

int alignRun::detectorAt(const procedureRow& row, int value) {
    stop_.check();
    radioSteps steps(radio_, image_);
    steps.liveWrite(row, value);
    stop_.wait(meter_.settleTime());
    const std::optional<int> reading = steps.readDetector();
    if (!reading)
        throw detectorRefused();
    stop_.check();
    return *reading;
}

double alignRun::audioAt(const tuningPoint& point, double levelDbm) {
    stop_.check();
    // Each level is approached from below, with the squelch closed first:
    // a squelch closes a little below where it opens, and it is the opening
    // that is judged.
    meter_.generatorOff();
    stop_.wait(meter_.settleTime());
    meter_.generatorOn(point.frequencyHz, levelDbm);
    stop_.wait(meter_.settleTime());
    const double volts = meter_.measure(measurement::AUDIO_LEVEL, point.frequencyHz);
    stop_.check();
    return volts;
}

void alignRun::runPeak(const plannedProcedure& p, const std::vector<tuningPoint>& points,
                       alignResult& result) {
    const procedureRow& row = *p.row;
    const procedureLimit& limit = *p.limit;
    const std::optional<detectorScale> scale = detectorScaleOf(image_);
    if (!scale) {
        result.skipped.push_back(
            {row.name, "the radio's RSSI calibration gives no scale to read its detector"});
        return;
    }
    radioSteps steps(radio_, image_);
    std::vector<std::pair<tuningPoint, std::size_t>> found;
    for (const tuningPoint& point : points) {
        stop_.check();
        const int old = static_cast<int>(heldValue(image_, row, point.index));
        // The filter's loss: the applied level less the level the detector
        // reads, through the radio's own calibration.
        const auto lossAt = [&](double reading) {
            return FRONT_END_LEVEL_DBM - scale->levelOf(static_cast<int>(reading));
        };
        const searchRange range{row.minimum, maximumFor(row, image_),
                                options_.testOnly ? 1 : 3 * options_.maxReadingsPerPoint};
        steps.selectChannel(row, point);
        meter_.generatorOn(point.frequencyHz, FRONT_END_LEVEL_DBM);
        pointResult r = startRow(row, limit, point, old);
        try {
            const peakOutcome peak = searchPeak(old, range, scale->stronger(), [&](int value) {
                const int reading = detectorAt(row, value);
                if (events_.reading)
                    events_.reading(row.name, point.index, value, lossAt(reading));
                return static_cast<double>(reading);
            });
            const double loss = lossAt(peak.reading);
            r.measured = inLimitUnit(limit, loss, point.frequencyHz);
            r.readings = static_cast<int>(peak.probes.size());
            const bool within = windowOf(limit, point.frequencyHz).contains(loss);
            r.result = within ? verdict::PASS : verdict::FAIL;
            if (!within)
                r.note = options_.testOnly
                             ? "outside the limits"
                             : formatted("the filter loses %.1f dB at its best value %d; old value kept",
                                         loss, peak.value);
            // The value kept stays in use for the squelch and RSSI that follow,
            // whatever the search tried last.
            const int keep = within && !options_.testOnly ? peak.value : old;
            if (peak.probes.back().value != keep)
                steps.liveWrite(row, keep);
            r.newValue = keep;
        } catch (const detectorRefused& refused) {
            r.result = verdict::FAIL;
            r.note = std::string(refused.what()) + "; old value kept";
        }
        meter_.generatorOff();
        addRow(r, point, found, result);
    }
    storeFound(row, found, result);
}

void alignRun::runAutoTune(const plannedProcedure& p, const std::vector<tuningPoint>& points,
                           alignResult& result) {
    const procedureRow& row = *p.row;
    const procedureLimit& limit = *p.limit;
    const double target = limit.target;
    const double tolerance = std::abs(limit.tolerance);
    radioSteps steps(radio_, image_);
    std::vector<std::pair<tuningPoint, std::size_t>> found;
    for (const tuningPoint& point : points) {
        stop_.check();
        const int old = static_cast<int>(heldValue(image_, row, point.index));
        pointResult r = startRow(row, limit, point, old);
        steps.selectChannel(row, point);
        meter_.generatorOn(point.frequencyHz, target);
        int value = old;
        if (!options_.testOnly) {
            const std::optional<std::uint32_t> tuned = steps.autoTune(row);
            if (!tuned) {
                meter_.generatorOff();
                if (&point == &points.front()) {
                    result.skipped.push_back({row.name, "the radio refuses its automatic squelch tuning"});
                    return;
                }
                r.result = verdict::FAIL;
                r.note = "the radio refused the auto tune; old value kept";
                addRow(r, point, found, result);
                continue;
            }
            value = static_cast<int>(*tuned);
            if (value < row.minimum || value > maximumFor(row, image_)) {
                meter_.generatorOff();
                r.result = verdict::FAIL;
                r.note = formatted("the radio's auto tune found %d, outside %d-%d; old value kept", value,
                                   row.minimum, maximumFor(row, image_));
                addRow(r, point, found, result);
                continue;
            }
            steps.liveWrite(row, value);
        }
        // Verify with the test set: closed a little below the target, open
        // a little above; then narrow down where it opens.
        double open = target + tolerance;
        double closed = target - tolerance;
        const bool staysClosed = audioAt(point, closed) < SQUELCH_OPEN_V;
        const bool opens = audioAt(point, open) >= SQUELCH_OPEN_V;
        r.readings = 2;
        double opening = opens ? closed : open;
        if (opens && staysClosed) {
            for (int i = 0; i < OPENING_BISECTIONS; ++i) {
                const double middle = (open + closed) / 2;
                (audioAt(point, middle) >= SQUELCH_OPEN_V ? open : closed) = middle;
                ++r.readings;
            }
            opening = (open + closed) / 2;
        }
        meter_.generatorOff();
        r.measured = inLimitUnit(limit, toWatts(opening), point.frequencyHz);
        const bool within = opens && staysClosed;
        r.result = within ? verdict::PASS : verdict::FAIL;
        if (!within) {
            const std::string where = opens ? formatted("the squelch is already open at %.1f dBm", closed)
                                            : formatted("the squelch is still closed at %.1f dBm", open);
            r.note = options_.testOnly ? where : where + formatted(" with value %d; old value kept", value);
            // The value under test must not stay in use.
            if (value != old)
                steps.liveWrite(row, old);
        }
        if (events_.reading)
            events_.reading(row.name, point.index, value, r.measured);
        if (within && value != old)
            r.newValue = value;
        addRow(r, point, found, result);
    }
    storeFound(row, found, result);
}

void alignRun::runCalibration(const plannedProcedure& p, const std::vector<tuningPoint>& points,
                              alignResult& result) {
    const procedureRow& row = *p.row;
    const procedureLimit& limit = *p.limit;
    radioSteps steps(radio_, image_);
    for (const tuningPoint& point : points) {
        stop_.check();
        const int old = static_cast<int>(heldValue(image_, row, point.index));
        pointResult r = startRow(row, limit, point, old);
        const std::optional<double> level = rssiLevelDbm(image_, point.index);
        if (!level) {
            r.result = verdict::FAIL;
            r.note = "the radio keeps no signal level for this point";
            result.points.push_back(r);
            announce(result.points.back(), false);
            continue;
        }
        steps.selectChannel(row, point);
        meter_.generatorOn(point.frequencyHz, *level);
        stop_.wait(meter_.settleTime());
        std::optional<int> reading = steps.readDetector();
        r.readings = 1;
        // A detector at the end of its range would calibrate the point at a
        // level it cannot tell from others.
        const bool saturated = reading && (*reading <= 0 || *reading >= 255);
        if (!options_.testOnly && reading && !saturated) {
            if (!steps.calibrateRSSI(point.index)) {
                r.note = "the radio refused the calibration; the old one is kept";
            } else {
                steps.readRSSI();
                r.newValue = static_cast<int>(heldValue(image_, row, point.index));
                reading = steps.readDetector();
                ++r.readings;
            }
        }
        meter_.generatorOff();
        stop_.check();
        if (!reading) {
            r.result = verdict::FAIL;
            r.note = "the radio refuses to read its RSSI detector";
        } else if (saturated) {
            r.result = verdict::FAIL;
            r.note = formatted("the detector reads %d at %.0f dBm, the end of its range; not calibrated",
                               *reading, *level);
        } else {
            const double error = *reading - static_cast<int>(heldValue(image_, row, point.index));
            r.measured = inLimitUnit(limit, error, point.frequencyHz);
            const bool within = windowOf(limit, point.frequencyHz).contains(error);
            r.result = within && r.note.empty() ? verdict::PASS : verdict::FAIL;
            if (!within)
                r.note = options_.testOnly || r.newValue == r.oldValue
                             ? "outside the limits"
                             : formatted("calibrated, but the detector reads %d against the new %d", *reading,
                                         r.newValue);
        }
        if (events_.reading && reading)
            events_.reading(row.name, point.index, r.newValue, r.measured);
        result.points.push_back(r);
        announce(result.points.back(), false);
    }
}

} // namespace align
