// Faults the simulated test set can be told to show, counted in readings
// (measurement queries): a lost connection, an instrument that stops
// answering, over-range readings, slow readings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sim {

enum class testSetFaultKind {
    DROP,       // close the connection instead of answering the reading
    LOST,       // as DROP, and take no connection any more: the test set is gone
    SILENT,     // from this reading on answer nothing at all, to any command
    OVER_RANGE, // the reading is over-range, carrier or not
    SLOW,       // the reading takes `delayMs` instead of the reading time
};

struct testSetFault {
    testSetFaultKind kind = testSetFaultKind::DROP;
    int after = 0; // readings that pass untouched first
    int every = 1; // then every Nth reading is hit
    int times = 0; // readings hit in all; 0 = always
    int delayMs = 2000;

    // "KIND[:after=N,every=N,times=N|once|always,ms=N]", KIND one of drop,
    // lost, silent, over-range, slow. DROP and LOST fire once by default,
    // the others always. Throws std::invalid_argument naming the problem.
    static testSetFault parse(std::string_view text);
    std::string toText() const;
};

// What the faults make of one reading.
struct readingFaults {
    bool drop = false;
    bool lost = false;
    bool silent = false;
    bool overRange = false;
    int delayMs = -1; // -1: the normal reading time
};

class testSetFaultPlan {
public:
    void add(const testSetFault& fault) { entries_.push_back({fault}); }
    void clear() { entries_.clear(); }
    // Decides the faults of the next reading and counts it.
    readingFaults nextReading();

private:
    struct entry {
        testSetFault fault;
        int seen = 0;
        int fired = 0;
    };
    std::vector<entry> entries_;
};

} // namespace sim
