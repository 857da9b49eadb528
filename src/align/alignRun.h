// One alignment run: for each chosen procedure the radio supports, its test
// mode, then per point the channel, key-up, the search with live writes and
// readings, dekey; then the stored writes of the values found within limits,
// each read back. Safety throughout: the test set's input is checked before
// the first key-up, the key-up budget is kept, and on any end (done, fault,
// Stop) the radio is dekeyed and reset and the generator switched off.
#pragma once

#include "align/alignLimits.h"
#include "align/alignMeter.h"
#include "align/alignResult.h"
#include "align/keySafety.h"
#include "align/procedureTable.h"
#include "link/EnhancedSBEP.h"
#include "model/radioStorage.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace align {

struct alignOptions {
    // Names of the procedures to run; empty: every procedure.
    std::vector<std::string> procedures;
    bool testOnly = false;           // measure against the limits, change nothing
    std::optional<keyBudget> budget; // default: keyBudgetFor(radio type)
    int maxReadingsPerPoint = 10;
};

// Progress for a caller that shows it; every callback runs on the run's thread.
struct alignEvents {
    std::function<void(const std::string& line)> progress;
    // A point's row as soon as it is measured, and once more when a value
    // found is stored and read back (same procedure and point: replace it).
    // Each reading: the procedure, the point, the value tried, the reading in the limit's unit.
    std::function<void(const std::string& procedure, int point, int value, double reading)> reading;
    std::function<void(const pointResult& point)> pointDone;
};

// Throws std::invalid_argument for an unknown procedure name.
std::vector<const procedureRow*> chooseProcedures(const std::vector<std::string>& names);

// Writes back the old value of every point the run changed (stored writes,
// each read back), procedure by procedure in its own test mode, then resets
// the radio. Returns the points that did not take, as "procedure Fn: why";
// the image takes every value read back. Link errors propagate (after a
// reset attempt).
std::vector<std::string> restoreOldValues(EnhancedSBEP& radio, radioStorage& image,
                                          const alignResult& result);

// Puts the run's new values (or, with `old`, the values before it) into an
// image of the same radio, as the radio now holds them.
void applyResult(radioStorage& image, const alignResult& result, bool old = false);

// Copies the values of the run's points from `radio`, an image read from the
// radio and updated by restoreOldValues: after a restore that did not all
// take, each point shows what the radio holds, old or new.
void takeRadioValues(radioStorage& image, const radioStorage& radio, const alignResult& result);

class alignRun {
public:
    alignRun(EnhancedSBEP& radio, radioStorage& image, alignMeter& meter, const alignLimits& limits,
             alignOptions options, const stopToken& stop, alignEvents events = {});

    // Never throws for a radio, instrument or stop: the result says how the
    // run ended. The image takes every value stored and read back.
    alignResult run();

private:
    struct plannedProcedure {
        const procedureRow* row;
        const procedureLimit* limit;
    };

    std::vector<plannedProcedure> plan(alignResult& result);
    void checkInputPower(const std::vector<plannedProcedure>& planned);
    void runProcedure(const plannedProcedure& p, alignResult& result);
    void runKM(const plannedProcedure& p, const std::vector<tuningPoint>& points, alignResult& result);
    // The receive procedures (receiveRun.cpp).
    void runPeak(const plannedProcedure& p, const std::vector<tuningPoint>& points, alignResult& result);
    void runAutoTune(const plannedProcedure& p, const std::vector<tuningPoint>& points, alignResult& result);
    void runCalibration(const plannedProcedure& p, const std::vector<tuningPoint>& points,
                        alignResult& result);
    // A searched point's row into the result, and among the values to store when it changed.
    void addRow(const pointResult& r, const tuningPoint& point,
                std::vector<std::pair<tuningPoint, std::size_t>>& found, alignResult& result);
    int detectorAt(const procedureRow& row, int value);
    double audioAt(const tuningPoint& point, double levelDbm);
    double readAt(const procedureRow& row, const tuningPoint& point, int value);
    void keyUp(const procedureRow& row);
    void dekey();
    void keepKeyBudget(const procedureRow& row, int value);
    void storeFound(const procedureRow& row, std::vector<std::pair<tuningPoint, pointResult*>>& found);
    // The same for points found by their place in the result table.
    void storeFound(const procedureRow& row, const std::vector<std::pair<tuningPoint, std::size_t>>& found,
                    alignResult& result);
    void shutDown(alignResult& result);
    void say(const std::string& line) const;
    void announce(const pointResult& point, bool toStore) const;

    EnhancedSBEP& radio_;
    radioStorage& image_;
    alignMeter& meter_;
    const alignLimits& limits_;
    alignOptions options_;
    const stopToken& stop_;
    alignEvents events_;
    keyTimer keys_;
    bool keyed_ = false;
};

} // namespace align
