// What a run leaves: one row per point with the limits, the reading, the
// value before and after and the verdict, and the run's identity (radio,
// instrument, limits and their hash, date and time). A plain value, so that
// the CLI, the window and the run history take it as it is.
#pragma once

#include <string>
#include <vector>

namespace align {

enum class verdict { PASS, FAIL };

struct pointResult {
    std::string procedure;
    int point = 0; // 1..7
    double frequencyHz = 0.0;
    // In the limit's unit.
    double minimum = 0.0;
    double measured = 0.0;
    double maximum = 0.0;
    std::string unit;
    int oldValue = 0;
    int newValue = 0; // the old value when nothing was stored
    int readings = 0;
    verdict result = verdict::FAIL;
    std::string note; // why a point failed, empty on PASS
};

struct skippedProcedure {
    std::string procedure;
    std::string reason;
};

enum class runOutcome {
    PASSED,           // every point within its limits, stored and read back
    FAILED_POINTS,    // some point could not be brought into its limits
    INSTRUMENT_ERROR, // the test set failed, or refused before the first key-up
    RADIO_ERROR,      // the radio link failed
    STOPPED,          // Stop, or the window closed
};

const char* outcomeText(runOutcome outcome);

struct alignResult {
    std::string radioModel;
    std::string radioSerial;
    std::string instrument;
    std::string limitsName;
    std::string limitsHash;
    std::string startedAt; // UTC, "2026-12-13T14:05:09Z"
    bool testOnly = false;
    std::vector<pointResult> points;
    std::vector<skippedProcedure> skipped;
    runOutcome outcome = runOutcome::PASSED;
    std::string message; // the error or stop that ended the run early

    bool allPassed() const;
};

// One row of text per point under the CSV's column names: the table the
// report and the run history keep.
struct resultTable {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
};
resultTable pointTable(const alignResult& result);

// The table as CSV: a header block of "# key,value" lines, then one line per point.
std::string resultCsv(const alignResult& result);

// "2026-12-13T14:05:09Z" now.
std::string utcNow();

} // namespace align
