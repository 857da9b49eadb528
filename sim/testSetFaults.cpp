/*
 * Parses test-set fault text of the form "kind:key=value,...", writes it back the same way, and
 * decides for each reading which faults fire. testSetFaultPlan keeps, per fault, how many readings
 * it has seen and how often it fired; nextReading must be called once per reading, and it merges
 * every fault that fires into one result.
 */
#include "sim/testSetFaults.h"

#include "sim/textParsing.h"

#include <stdexcept>

namespace sim {

namespace {

struct kindName {
    testSetFaultKind kind;
    const char* name;
};

constexpr kindName KINDS[] = {
    {testSetFaultKind::DROP, "drop"},     {testSetFaultKind::LOST, "lost"},
    {testSetFaultKind::SILENT, "silent"}, {testSetFaultKind::OVER_RANGE, "over-range"},
    {testSetFaultKind::SLOW, "slow"},
};

// Accepts only a number from least up to one million; anything else throws, naming the key and
// value.
int count(std::string_view key, std::string_view value, int least) {
    const auto n = parseNumber(value);
    if (!n || *n < least || *n > 1000000) {
        throw std::invalid_argument(std::string(key) + "=" + std::string(value) + " is not a count of " +
                                    std::to_string(least) + " or more");
    }
    return static_cast<int>(*n);
}

} // namespace

testSetFault testSetFault::parse(std::string_view text) {
    const auto colon = text.find(':');
    const std::string_view kind = trim(text.substr(0, colon));
    testSetFault f;
    bool known = false;
    for (const auto& k : KINDS) {
        if (kind == k.name) {
            f.kind = k.kind;
            known = true;
        }
    }
    if (!known) {
        throw std::invalid_argument("unknown test set fault \"" + std::string(kind) +
                                    "\" (known: drop, lost, silent, over-range, slow)");
    }
    // Drop and lost default to firing once; the other kinds default to 0, which means no limit.
    f.times = f.kind == testSetFaultKind::DROP || f.kind == testSetFaultKind::LOST ? 1 : 0;
    if (colon == std::string_view::npos) {
        return f;
    }
    // Items after the colon are comma separated; a key given twice keeps its last value.
    for (std::string_view item : split(text.substr(colon + 1), ',')) {
        const auto eq = item.find('=');
        if (eq == std::string_view::npos) {
            throw std::invalid_argument("\"" + std::string(item) + "\" is not key=value");
        }
        const std::string_view key = trim(item.substr(0, eq));
        const std::string_view value = trim(item.substr(eq + 1));
        if (key == "after") {
            f.after = count(key, value, 0);
        } else if (key == "every") {
            f.every = count(key, value, 1);
        } else if (key == "times") {
            // "always" stores 0 and "once" stores 1.
            f.times = value == "always" ? 0 : value == "once" ? 1 : count(key, value, 1);
        } else if (key == "ms") {
            f.delayMs = count(key, value, 0);
        } else {
            throw std::invalid_argument("unknown key \"" + std::string(key) +
                                        "\" (known: after, every, times, ms)");
        }
    }
    return f;
}

std::string testSetFault::toText() const {
    std::string text;
    for (const auto& k : KINDS) {
        if (k.kind == kind) {
            text = k.name;
        }
    }
    // after, every and times are always written; ms only for a slow fault.
    text += ":after=" + std::to_string(after) + ",every=" + std::to_string(every) +
            ",times=" + (times == 0 ? std::string("always") : std::to_string(times));
    if (kind == testSetFaultKind::SLOW) {
        text += ",ms=" + std::to_string(delayMs);
    }
    return text;
}

readingFaults testSetFaultPlan::nextReading() {
    readingFaults r;
    for (auto& e : entries_) {
        const testSetFault& f = e.fault;
        ++e.seen;
        // seen counts every reading, fired or not. With after=2, every=3 and times=2, the fault
        // fires at readings 5 and 8, and is spent after that.
        const int beyond = e.seen - f.after;
        if (beyond <= 0 || beyond % f.every != 0 || (f.times > 0 && e.fired >= f.times)) {
            continue;
        }
        ++e.fired;
        switch (f.kind) {
        case testSetFaultKind::DROP:
            r.drop = true;
            break;
        case testSetFaultKind::LOST:
            r.lost = true;
            break;
        case testSetFaultKind::SILENT:
            r.silent = true;
            break;
        case testSetFaultKind::OVER_RANGE:
            r.overRange = true;
            break;
        case testSetFaultKind::SLOW:
            // Several faults can fire on one reading; for slow, the delay of the last one in the
            // list wins.
            r.delayMs = f.delayMs;
            break;
        }
    }
    return r;
}

} // namespace sim
