/*
 * Turns a run's result into text: the outcome wording, a table of string rows with one row per
 * point, and a CSV. The CSV puts the run's identity in '#' header lines above that table.
 * resultCsv builds its rows through pointTable, so the CSV and other users of the table share the
 * same columns and formatting.
 */
#include "align/alignResult.h"

#include "align/procedureTable.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sstream>

namespace align {

namespace {

// Quotes a field only when it holds a comma, a double quote or a newline, and doubles each quote:
// a"b becomes "a""b".
std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\n") == std::string::npos)
        return text;
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

void writeCsvLine(std::ostream& out, const std::vector<std::string>& cells) {
    const char* separator = "";
    for (const std::string& cell : cells) {
        out << separator << csvField(cell);
        separator = ",";
    }
    out << "\n";
}

// Six significant digits: 0.000123456789 prints as 0.000123457, and 1234567 as 1.23457e+06.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

} // namespace

const char* outcomeText(runOutcome outcome) {
    switch (outcome) {
    case runOutcome::PASSED:
        return "passed";
    case runOutcome::FAILED_POINTS:
        return "failed points";
    case runOutcome::INSTRUMENT_ERROR:
        return "instrument error";
    case runOutcome::RADIO_ERROR:
        return "radio error";
    case runOutcome::STOPPED:
        return "stopped";
    }
    return "";
}

// False for any outcome but PASSED, even if every point passed. True for a PASSED run with no
// points.
bool alignResult::allPassed() const {
    return outcome == runOutcome::PASSED &&
           std::all_of(points.begin(), points.end(),
                       [](const pointResult& p) { return p.result == verdict::PASS; });
}

resultTable pointTable(const alignResult& r) {
    resultTable table{{"procedure", "point", "frequency_mhz", "min", "measured", "max", "unit", "old_value",
                       "new_value", "readings", "result", "note"},
                      {}};
    for (const pointResult& p : r.points) {
        char mhz[32];
        // Hz to MHz with six decimals, so 450012500 Hz prints as 450.012500.
        std::snprintf(mhz, sizeof mhz, "%.6f", p.frequencyHz / 1e6);
        table.rows.push_back({p.procedure, pointLabel(p.procedure, p.point), mhz, number(p.minimum),
                              number(p.measured), number(p.maximum), p.unit, std::to_string(p.oldValue),
                              std::to_string(p.newValue), std::to_string(p.readings),
                              p.result == verdict::PASS ? "PASS" : "FAIL", p.note});
    }
    return table;
}

std::string resultCsv(const alignResult& r) {
    std::ostringstream out;
    out << "# radio model," << csvField(r.radioModel) << "\n"
        << "# radio serial," << csvField(r.radioSerial) << "\n"
        << "# instrument," << csvField(r.instrument) << "\n"
        << "# limits," << csvField(r.limitsName) << "\n"
        << "# limits hash," << r.limitsHash << "\n"
        << "# started," << r.startedAt << "\n"
        << "# mode," << (r.testOnly ? "test only" : "align") << "\n"
        << "# outcome," << outcomeText(r.outcome) << (r.message.empty() ? "" : ": ") << csvField(r.message)
        << "\n";
    // Skipped procedures follow the outcome line, one header line each, before the column names.
    for (const skippedProcedure& s : r.skipped)
        out << "# skipped," << s.procedure << ": " << csvField(s.reason) << "\n";
    const resultTable table = pointTable(r);
    writeCsvLine(out, table.columns);
    for (const std::vector<std::string>& row : table.rows)
        writeCsvLine(out, row);
    return out.str();
}

// gmtime_r is a POSIX call; it gives UTC whatever the local time zone is.
std::string utcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

} // namespace align
