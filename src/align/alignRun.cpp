/*
 * Runs alignment procedures on a radio and records each point's reading, verdict and any new
 * value. run plans the procedures that can run on this radio, then refuses before any key-up if
 * the test set's input could be overloaded. It then runs each procedure: search procedures here,
 * other tuning kinds in their own methods. Every reading goes through readAt, with its stop
 * checks, key-up duty cycle and settle wait. Found values are stored only after a procedure's last
 * point and then read back, and the image keeps only what reads back. The free functions copy or
 * restore values after a run.
 */
#include "align/alignRun.h"

#include "align/pointRows.h"
#include "align/pointSearch.h"
#include "align/radioSteps.h"
#include "link/LinkErrors.h"
#include "model/kmPowerMath.h"
#include "model/radiomodel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace align {

namespace {

using clock = std::chrono::steady_clock;

// Added to a point's index less one to give the column of ROW_TX_POWER that caps high power on
// group G radios: point 1 reads column 7, point 3 column 9.
constexpr int LOW_POWER_COLUMN_OF_F1 = 7;

} // namespace

// Every name is checked before any is chosen, so one unknown name rejects the whole list. The
// result follows procedureTable's order, not the order given; a name listed twice is chosen once,
// and an empty list chooses every procedure.
std::vector<const procedureRow*> chooseProcedures(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (findProcedure(name) == nullptr)
            throw std::invalid_argument("unknown procedure '" + name + "'");
    std::vector<const procedureRow*> chosen;
    for (const procedureRow& row : procedureTable()) {
        const bool asked = names.empty() || std::find(names.begin(), names.end(), row.name) != names.end();
        if (asked)
            chosen.push_back(&row);
    }
    return chosen;
}

// keys_ starts from the budget in the options, or else the one for the radio's type; keepKeyBudget
// makes the same choice again.
alignRun::alignRun(EnhancedSBEP& radio, radioStorage& image, alignMeter& meter, const alignLimits& limits,
                   alignOptions options, const stopToken& stop, alignEvents events)
    : radio_(radio), image_(image), meter_(meter), limits_(limits), options_(std::move(options)), stop_(stop),
      events_(std::move(events)), keys_(options_.budget.value_or(keyBudgetFor(image.getRadioType()))) {}

// A point whose value is still to be stored is announced with a provisional note, and storeFound
// announces it again with its final verdict.
void alignRun::announce(const pointResult& point, bool toStore) const {
    if (!events_.pointDone)
        return;
    if (!toStore) {
        events_.pointDone(point);
        return;
    }
    pointResult pending = point;
    pending.note = "found; stored after the last point";
    events_.pointDone(pending);
}

void alignRun::say(const std::string& line) const {
    if (events_.progress)
        events_.progress(line);
}

alignResult alignRun::run() {
    alignResult result;
    result.radioModel = std::string(image_.getModelNumber());
    result.radioSerial = std::string(image_.getSerialNumber());
    result.limitsName = limits_.name();
    result.limitsHash = limits_.hash();
    result.startedAt = utcNow();
    result.testOnly = options_.testOnly;
    // A stop, meter error or link error caught below still leads to shutDown, and the points
    // recorded so far stay in the result.
    try {
        result.instrument = meter_.identity();
        const std::vector<plannedProcedure> planned = plan(result);
        checkInputPower(planned);
        for (const plannedProcedure& p : planned) {
            stop_.check();
            runProcedure(p, result);
        }
        // Judged after each procedure's storeFound, so a refused store or a wrong read-back also
        // makes the run FAILED_POINTS.
        const bool failed = std::any_of(result.points.begin(), result.points.end(),
                                        [](const pointResult& p) { return p.result == verdict::FAIL; });
        result.outcome = failed ? runOutcome::FAILED_POINTS : runOutcome::PASSED;
    } catch (const alignStopped& stop) {
        result.outcome = runOutcome::STOPPED;
        result.message = stop.what();
    } catch (const meterError& error) {
        result.outcome = runOutcome::INSTRUMENT_ERROR;
        result.message = error.what();
    } catch (const Exception& error) { // every link error
        result.outcome = runOutcome::RADIO_ERROR;
        result.message = error.what();
    }
    shutDown(result);
    return result;
}

// Only the first reason that applies is recorded: not supported by the radio, then a receive
// procedure without a generator, then no limit line for this radio.
std::vector<alignRun::plannedProcedure> alignRun::plan(alignResult& result) {
    std::vector<plannedProcedure> planned;
    for (const procedureRow* row : chooseProcedures(options_.procedures)) {
        const std::string_view reason = notSupportedReason(*row, image_);
        const procedureLimit* limit = limits_.find(row->name, image_);
        if (!reason.empty())
            result.skipped.push_back({row->name, std::string(reason)});
        else if (row->side == procedureSide::RECEIVE && !meter_.hasGenerator())
            result.skipped.push_back({row->name, "the test set profile has no signal generator"});
        else if (limit == nullptr)
            result.skipped.push_back({row->name, "no limit for it in " + limits_.name()});
        else
            planned.push_back({row, limit});
    }
    return planned;
}

// Example: a search window up to 6.31 W behind a 30 dB pad puts 6.31 x 10^-3, about 0.0063 W, at
// the input, which is compared with the profile's maximum. With no power procedure planned,
// expected stays 0.
void alignRun::checkInputPower(const std::vector<plannedProcedure>& planned) {
    const std::optional<double> maxInput = meter_.maxInputW();
    if (!maxInput)
        return;
    // A search may reach the radio's full output before it comes back into
    // the window, so the rated power counts, not only the limits.
    double expected = 0.0;
    for (const plannedProcedure& p : planned) {
        if (p.row->what != measurement::POWER)
            continue;
        expected = std::max(expected, keyBudgetFor(image_.getRadioType()).ratedPowerW);
        if (p.row->tuning == tuningKind::SEARCH)
            expected = std::max(expected, windowOf(*p.limit, 0.0).maximum);
    }
    const double atInput = expected * std::pow(10.0, -meter_.padLossDb() / 10.0);
    if (atInput > *maxInput)
        throw meterError(
            formatted("refused before the first key-up: the radio may put %.3g W into the test set "
                      "(%.3g W less %.3g dB pad loss), more than its maximum input of %.3g W",
                      atInput, expected, meter_.padLossDb(), *maxInput));
}

// Waits out any rest the duty cycle asks for first. keyed_ and the key-up time are set only once
// the radio has taken the key-up.
void alignRun::keyUp(const procedureRow& row) {
    const auto rest = keys_.restBeforeKeyUp(clock::now());
    if (rest.count() > 0) {
        say(formatted("Resting %.1f s dekeyed (duty cycle)", rest.count() / 1000.0));
        stop_.wait(rest);
    }
    radioSteps(radio_, image_).keyUp(row);
    keyed_ = true;
    keys_.keyedAt(clock::now());
}

void alignRun::dekey() {
    radioSteps(radio_, image_).dekey();
    keyed_ = false;
    keys_.dekeyedAt(clock::now());
}

void alignRun::keepKeyBudget(const procedureRow& row, int value) {
    if (!keys_.continuousSpent(clock::now()))
        return;
    const keyBudget budget = options_.budget.value_or(keyBudgetFor(image_.getRadioType()));
    dekey();
    const auto cool = std::chrono::milliseconds{
        static_cast<long long>(budget.maxContinuous.count() * (1.0 - budget.dutyCycle) / budget.dutyCycle)};
    say(formatted("Key-up limit reached: resting %.1f s dekeyed", cool.count() / 1000.0));
    stop_.wait(cool);
    keyUp(row);
    if (row.tuning == tuningKind::KM_PAIR)
        radioSteps(radio_, image_).liveWriteDAC(value);
    else
        radioSteps(radio_, image_).liveWrite(row, value);
}

// One reading at one value, in this order: stop check, key budget on transmit, live write, settle
// wait, measurement. The settle wait comes after the write so that the reading follows the new
// value.
double alignRun::readAt(const procedureRow& row, const tuningPoint& point, int value) {
    stop_.check();
    if (row.side == procedureSide::TRANSMIT)
        keepKeyBudget(row, value);
    if (row.tuning == tuningKind::KM_PAIR)
        radioSteps(radio_, image_).liveWriteDAC(value);
    else
        radioSteps(radio_, image_).liveWrite(row, value);
    stop_.wait(meter_.settleTime());
    double reading = 0.0;
    try {
        // cut ties Stop to meter_.interrupt() for the measure call below.
        const auto cut = stop_.interruptOnStop([this] { meter_.interrupt(); });
        reading = meter_.measure(row.what, point.frequencyHz);
    } catch (const meterError&) {
        stop_.check(); // a reading that Stop cut short ends the run as stopped
        throw;
    }
    stop_.check();
    return reading;
}

void alignRun::runProcedure(const plannedProcedure& p, alignResult& result) {
    const procedureRow& row = *p.row;
    const procedureLimit& limit = *p.limit;
    say(std::string(row.title) + (options_.testOnly ? ": testing" : ": aligning"));
    radioSteps steps(radio_, image_);
    // Test mode is entered once per procedure. The other tuning kinds return from their own
    // methods, and only SEARCH goes on below.
    steps.enterTestMode(row);
    const std::vector<tuningPoint> points = pointsFor(row, image_);
    switch (row.tuning) {
    case tuningKind::KM_PAIR:
        runKM(p, points, result);
        return;
    case tuningKind::PEAK:
        runPeak(p, points, result);
        return;
    case tuningKind::AUTO_TUNE:
        runAutoTune(p, points, result);
        return;
    case tuningKind::CALIBRATE:
        runCalibration(p, points, result);
        return;
    case tuningKind::SEARCH:
        break;
    }
    // The slope one point's search finds seeds the next point's search; the first point starts
    // without one, and searchPoint also gets the row's nominal slope.
    std::optional<double> slope;
    std::vector<std::pair<tuningPoint, std::size_t>> found;
    for (const tuningPoint& point : points) {
        stop_.check();
        const limitWindow window = windowOf(limit, point.frequencyHz);
        const int old = static_cast<int>(heldValue(image_, row, point.index));
        searchRange range{row.minimum, maximumFor(row, image_),
                          options_.testOnly ? 1 : options_.maxReadingsPerPoint};
        if (row.testMode == testModeKind::POWER_HIGH) {
            // The radio refuses a high power above the highest power it
            // keeps for the point, and group G radios one above the low power.
            if (image_.isSupported(FLAG_TX_POWER_MAX))
                range.maximum = std::min(range.maximum, image_.getSoftpot(ROW_TX_POWER_MAX, point.index - 1));
            if (radiomodel().isModelGroupG(image_))
                range.maximum = std::min(
                    range.maximum, image_.getSoftpot(ROW_TX_POWER, LOW_POWER_COLUMN_OF_F1 + point.index - 1));
        }
        // A receive point has the generator on at RECEIVE_LEVEL_DBM, and a transmit point keeps
        // the radio keyed, for the whole search.
        steps.selectChannel(row, point);
        const bool receive = row.side == procedureSide::RECEIVE;
        if (receive)
            meter_.generatorOn(point.frequencyHz, RECEIVE_LEVEL_DBM);
        else
            keyUp(row);
        // Events get each reading in the limit's unit, as the table shows it.
        const auto measureAt = [&](int value) {
            const double reading = readAt(row, point, value);
            if (events_.reading)
                events_.reading(row.name, point.index, value, inLimitUnit(limit, reading, point.frequencyHz));
            return reading;
        };
        const searchOutcome outcome = searchPoint(old, window, range, slope, measureAt, row.nominalSlope);
        // A point that keeps its old value is left using it, not the last
        // value tried, for the procedures that follow on this channel.
        if (!outcome.withinLimits && !outcome.probes.empty() && outcome.probes.back().value != old)
            steps.liveWrite(row, old);
        if (receive)
            meter_.generatorOff();
        else
            dekey();
        if (outcome.slope)
            slope = outcome.slope;

        pointResult r = startRow(row, limit, point, old);
        r.measured = inLimitUnit(limit, outcome.reading, point.frequencyHz);
        r.readings = static_cast<int>(outcome.probes.size());
        r.result = outcome.withinLimits ? verdict::PASS : verdict::FAIL;
        if (!outcome.withinLimits)
            r.note = options_.testOnly
                         ? "outside the limits"
                         : formatted("cannot reach the limits; closest reading at value %d, old value kept",
                                     outcome.value);
        // found keeps the point's index in result.points rather than a pointer, because the
        // push_back below may move earlier rows.
        if (outcome.withinLimits && !options_.testOnly && outcome.value != old) {
            r.newValue = outcome.value;
            found.emplace_back(point, result.points.size());
        }
        result.points.push_back(r);
        announce(result.points.back(), r.newValue != r.oldValue);
    }
    storeFound(row, found, result);
}

void alignRun::runKM(const plannedProcedure& p, const std::vector<tuningPoint>& points, alignResult& result) {
    const procedureRow& row = *p.row;
    const procedureLimit& limit = *p.limit;
    // K and M come from two power readings, one at each DAC value the image holds, taken in a
    // single key-up.
    const kmScales scales = kmScalesFor(radiomodel().isModelGroupF(image_));
    const int d1 = image_.getSoftpot(ROW_MOBILE_KM, COL_KM_DAC_1);
    const int d2 = image_.getSoftpot(ROW_MOBILE_KM, COL_KM_DAC_2);
    radioSteps steps(radio_, image_);
    std::vector<std::pair<tuningPoint, std::size_t>> found;
    for (const tuningPoint& point : points) {
        stop_.check();
        const std::uint32_t old = heldValue(image_, row, point.index);
        steps.selectChannel(row, point);
        keyUp(row);
        const double p1 = readAt(row, point, d1);
        const double p2 = readAt(row, point, d2);
        dekey();
        if (events_.reading) {
            events_.reading(row.name, point.index, d1, p1);
            events_.reading(row.name, point.index, d2, p2);
        }
        pointResult r = startRow(row, limit, point, static_cast<int>(old));
        r.readings = 2;
        std::optional<kmPair> km;
        // The pair is built from the old value's high and low byte (0x1234 gives 0x12 and 0x34),
        // so the old K and M are judged in place of new ones.
        if (options_.testOnly)
            km = kmPair{static_cast<int>(old >> 8), static_cast<int>(old & 0xFF)};
        else
            km = computeKM(p1, p2, d1, d2, scales);
        if (!km) {
            r.result = verdict::FAIL;
            r.note =
                formatted("the readings %.3g W and %.3g W give no K and M in range; old value kept", p1, p2);
        } else {
            const kmPrediction predicted = predictPowers(km->k, km->m, d1, d2, scales);
            // The worse of the two prediction errors, in W, is what the limit window judges.
            const double error = std::max(std::abs(predicted.power1 - p1), std::abs(predicted.power2 - p2));
            r.measured = inLimitUnit(limit, error, point.frequencyHz);
            const bool within = windowOf(limit, point.frequencyHz).contains(error);
            r.result = within ? verdict::PASS : verdict::FAIL;
            if (!within)
                r.note = "K and M do not predict the readings within the limits";
            // A new wire value is kept only when it predicts within the limits and differs from
            // the old one.
            if (within && !options_.testOnly && km->wireValue() != r.oldValue)
                r.newValue = km->wireValue();
        }
        result.points.push_back(r);
        if (r.newValue != r.oldValue)
            found.emplace_back(point, result.points.size() - 1);
        announce(result.points.back(), r.newValue != r.oldValue);
    }
    storeFound(row, found, result);
}

// The recorded indices become pointers only here, after the procedure's last push_back, so the
// pointers stay valid while the rows are updated.
void alignRun::storeFound(const procedureRow& row,
                          const std::vector<std::pair<tuningPoint, std::size_t>>& found,
                          alignResult& result) {
    std::vector<std::pair<tuningPoint, pointResult*>> toStore;
    for (const auto& [point, index] : found)
        toStore.emplace_back(point, &result.points[index]);
    storeFound(row, toStore);
}

// A refused store fails the point and puts newValue back to the old value. The read-back pass
// skips failed points but still announces them, and only a value that reads back equal goes into
// the image.
void alignRun::storeFound(const procedureRow& row, std::vector<std::pair<tuningPoint, pointResult*>>& found) {
    radioSteps steps(radio_, image_);
    // Stored writes first, then the read-back of each, as Program All checks.
    for (auto& [point, r] : found) {
        stop_.check();
        steps.selectChannel(row, point);
        if (!steps.store(row, static_cast<std::uint32_t>(r->newValue))) {
            r->result = verdict::FAIL;
            r->note = formatted("the radio refused the value %d; old value kept", r->newValue);
            r->newValue = r->oldValue;
        }
    }
    for (auto& [point, r] : found) {
        if (r->result == verdict::PASS) {
            steps.selectChannel(row, point);
            const std::optional<std::uint32_t> back = steps.readBack(row);
            if (!back || static_cast<int>(*back) != r->newValue) {
                r->result = verdict::FAIL;
                r->note = back ? formatted("stored %d but the radio reads back %d", r->newValue,
                                           static_cast<int>(*back))
                               : formatted("stored %d but the radio refuses the read-back", r->newValue);
            } else {
                keepValue(image_, row, point.index, *back);
            }
        }
        if (events_.pointDone)
            events_.pointDone(*r);
    }
}

// Procedures not in the table are skipped. With old set, an RSSI calibration keeps the value the
// image already holds.
void applyResult(radioStorage& image, const alignResult& result, bool old) {
    for (const pointResult& p : result.points)
        if (const procedureRow* row = findProcedure(p.procedure)) {
            // The radio keeps a new RSSI calibration whatever is restored.
            if (old && row->tuning == tuningKind::CALIBRATE)
                continue;
            keepValue(image, *row, p.point, static_cast<std::uint32_t>(old ? p.oldValue : p.newValue));
        }
}

// Copies into the image the value that the other storage holds for each point in the result.
void takeRadioValues(radioStorage& image, const radioStorage& radio, const alignResult& result) {
    for (const pointResult& p : result.points)
        if (const procedureRow* row = findProcedure(p.procedure))
            keepValue(image, *row, p.point, heldValue(radio, *row, p.point));
}

// Restores changed points procedure by procedure in table order, and returns one line for each
// point it could not restore. A point whose index is not among the procedure's current points is
// passed over without a line.
std::vector<std::string> restoreOldValues(EnhancedSBEP& radio, radioStorage& image,
                                          const alignResult& result) {
    std::vector<std::string> notTaken;
    radioSteps steps(radio, image);
    try {
        for (const procedureRow& row : procedureTable()) {
            std::vector<const pointResult*> changed;
            for (const pointResult& p : result.points)
                if (p.procedure == row.name && p.newValue != p.oldValue)
                    changed.push_back(&p);
            if (changed.empty())
                continue;
            if (row.tuning == tuningKind::CALIBRATE) {
                // The radio calibrates RSSI only at a signal it receives; the old
                // thresholds cannot be written back.
                for (const pointResult* p : changed)
                    notTaken.push_back(std::string(row.name) + " " + pointLabel(row.name, p->point) + ": " +
                                       "an RSSI calibration cannot be written back; calibrate again");
                continue;
            }
            steps.enterTestMode(row);
            const std::vector<tuningPoint> points = pointsFor(row, image);
            for (const pointResult* p : changed) {
                const auto point = std::find_if(points.begin(), points.end(),
                                                [&](const tuningPoint& t) { return t.index == p->point; });
                if (point == points.end())
                    continue;
                steps.selectChannel(row, *point);
                const auto old = static_cast<std::uint32_t>(p->oldValue);
                const bool stored = steps.store(row, old);
                const std::optional<std::uint32_t> back = stored ? steps.readBack(row) : std::nullopt;
                // The image takes the old value only when the read-back matches it.
                if (back && *back == old)
                    keepValue(image, row, p->point, old);
                else
                    notTaken.push_back(std::string(row.name) + " " + pointLabel(row.name, p->point) + ": " +
                                       (stored ? "the read-back differs" : "the radio refused the value"));
            }
        }
    } catch (const Exception&) {
        // On a link error the radio is still reset, a failed reset is ignored, and the first error
        // is thrown on.
        try {
            steps.reset();
        } catch (const Exception&) {
        }
        throw;
    }
    steps.reset();
    return notTaken;
}

void alignRun::shutDown(alignResult& result) {
    // Each step on its own: a radio that does not answer the dekey may still
    // take the reset, and the generator goes off whatever the radio does.
    radioSteps steps(radio_, image_);
    try {
        steps.dekey();
        // keyed_ is cleared only when the dekey went through.
        keyed_ = false;
        keys_.dekeyedAt(clock::now());
    } catch (const Exception&) {
    }
    try {
        steps.reset();
    } catch (const Exception& error) {
        // A reset failure is reported only when no message already explains how the run ended.
        if (result.message.empty())
            result.message = std::string("the radio did not take the reset: ") + error.what();
    }
    try {
        meter_.generatorOff();
    } catch (const meterError&) {
    }
}

} // namespace align
