/*
 * Reads a limits text into sections of procedure limits, picks the line that applies to a radio,
 * and converts between a limit's unit and the canonical units readings come in. parse walks the
 * text line by line. Each bracketed header opens a new section, and each PROCEDURE = line goes
 * into the latest one, so lines before any header go into the unscoped section that parse always
 * creates first. load and defaults only fetch the text for parse. find scores every section that
 * applies and keeps the best-ranked line, and windowOf and inLimitUnit convert in opposite
 * directions for the same units.
 */
#include "align/alignLimits.h"

#include "align/contentHash.h"
#include "align/procedureTable.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace align {

namespace {

// Compared with image.getRadioType() for the [portable] and [mobile] sections.
constexpr int PORTABLE = 1;
constexpr int MOBILE = 2;

struct unitName {
    const char* text;
    limitUnit unit;
    measurement what;
};

constexpr unitName UNITS[] = {
    {"W", limitUnit::W, measurement::POWER},
    {"mW", limitUnit::MILLIWATT, measurement::POWER},
    {"dBm", limitUnit::DBM, measurement::POWER},
    {"Hz", limitUnit::HZ, measurement::FREQUENCY_ERROR},
    {"kHz", limitUnit::KHZ, measurement::FREQUENCY_ERROR},
    {"ppm", limitUnit::PPM, measurement::FREQUENCY_ERROR},
    {"V", limitUnit::V, measurement::AUDIO_LEVEL},
    {"mV", limitUnit::MILLIVOLT, measurement::AUDIO_LEVEL},
    {"dB", limitUnit::DB, measurement::FILTER_LOSS},
    {"steps", limitUnit::STEPS, measurement::RSSI_ERROR},
};

// Deviation takes only Hz or kHz and squelch opening only dBm, because no UNITS row names those
// measurements. Every other measurement takes just the units whose row lists it, so ppm fits
// frequency error but not deviation.
bool unitFits(limitUnit unit, measurement what) {
    if (what == measurement::DEVIATION)
        return unit == limitUnit::HZ || unit == limitUnit::KHZ;
    if (what == measurement::SQUELCH_OPENING)
        return unit == limitUnit::DBM;
    for (const unitName& u : UNITS)
        if (u.unit == unit)
            return u.what == what;
    return false;
}

// Carriage returns are stripped as well, so a file with CRLF line endings parses, and an all-blank
// line becomes empty.
std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto start = s.find_first_not_of(" \t", i);
        if (start == std::string_view::npos)
            break;
        const auto end = s.find_first_of(" \t", start);
        out.push_back(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        i = end == std::string_view::npos ? s.size() : end;
    }
    return out;
}

// Accepts an optional leading '+', which from_chars alone rejects. Fails on trailing characters,
// an empty string, or an infinite or NaN result, so '5.0W' and 'inf' are not numbers.
bool number(std::string_view text, double& value) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// dBm to W: 37 dBm gives 10^3.7 / 1000, about 5.01 W.
double toWatts(double dbm) {
    return std::pow(10.0, dbm / 10.0) / 1000.0;
}

} // namespace

const char* unitText(limitUnit unit) {
    for (const unitName& u : UNITS)
        if (u.unit == unit)
            return u.text;
    return "";
}

limitWindow windowOf(const procedureLimit& l, double frequencyHz) {
    auto scaled = [&](double factor) {
        return limitWindow{(l.target - l.tolerance) * factor, l.target * factor,
                           (l.target + l.tolerance) * factor};
    };
    switch (l.unit) {
    case limitUnit::MILLIWATT:
    case limitUnit::MILLIVOLT:
        return scaled(1e-3);
    case limitUnit::KHZ:
        return scaled(1e3);
    case limitUnit::PPM:
        return scaled(frequencyHz * 1e-6);
    case limitUnit::DBM:
        return {toWatts(l.target - l.tolerance), toWatts(l.target), toWatts(l.target + l.tolerance)};
    default:
        return scaled(1.0);
    }
}

// Without a carrier frequency a ppm reading shows as 0. A reading of 0 W or less has no logarithm
// and shows as -200 dBm.
double inLimitUnit(const procedureLimit& l, double canonical, double frequencyHz) {
    switch (l.unit) {
    case limitUnit::MILLIWATT:
    case limitUnit::MILLIVOLT:
        return canonical * 1e3;
    case limitUnit::KHZ:
        return canonical * 1e-3;
    case limitUnit::PPM:
        return frequencyHz > 0 ? canonical / frequencyHz * 1e6 : 0.0;
    case limitUnit::DBM:
        return canonical > 0 ? 10.0 * std::log10(canonical * 1000.0) : -200.0;
    default:
        return canonical;
    }
}

// The first bad line throws limitsError prefixed with name:line, which ends the parse. The hash is
// taken of the whole text, comments included.
alignLimits alignLimits::parse(std::string_view text, const std::string& name) {
    alignLimits limits;
    limits.name_ = name;
    limits.hash_ = contentHash(text);
    limits.sections_.push_back({});
    int lineNumber = 0;
    std::size_t pos = 0;
    // Runs while pos <= size so that a last line without '\n' is still read; once no newline is
    // left, pos jumps to size + 1.
    while (pos <= text.size()) {
        const auto end = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end == std::string_view::npos ? text.size() + 1 : end + 1;
        ++lineNumber;
        const std::string where = name + ":" + std::to_string(lineNumber);
        auto fail = [&](const std::string& reason) { throw limitsError(where + ": " + reason); };
        if (const auto hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        line = trim(line);
        if (line.empty())
            continue;
        if (line.front() == '[') {
            if (line.back() != ']')
                fail("a section header ends with ']'");
            // Blanks inside the brackets are ignored, so '[ model  T21 ]' gives the prefix T21.
            const auto w = words(line.substr(1, line.size() - 2));
            section s;
            if (w.size() == 1 && w[0] == "portable") {
                s.kind = scope::RADIO_TYPE;
                s.radioType = PORTABLE;
            } else if (w.size() == 1 && w[0] == "mobile") {
                s.kind = scope::RADIO_TYPE;
                s.radioType = MOBILE;
            } else if (w.size() == 2 && w[0] == "model") {
                s.kind = scope::MODEL_PREFIX;
                s.prefix = std::string(w[1]);
            } else {
                fail("unknown section '" + std::string(line) + "' (portable, mobile or model PREFIX)");
            }
            limits.sections_.push_back(std::move(s));
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string_view::npos)
            fail("expected PROCEDURE = TARGET TOLERANCE UNIT");
        const std::string procedure(trim(line.substr(0, equals)));
        const procedureRow* row = findProcedure(procedure);
        if (row == nullptr)
            fail("unknown procedure '" + procedure + "'");
        const auto w = words(line.substr(equals + 1));
        if (w.size() != 3)
            fail("expected TARGET TOLERANCE UNIT after '" + procedure + " ='");
        procedureLimit l;
        l.procedure = procedure;
        l.origin = where;
        if (!number(w[0], l.target))
            fail("target '" + std::string(w[0]) + "' is not a number");
        // The tolerance must be above zero; the target may be any finite number, negative
        // included.
        if (!number(w[1], l.tolerance) || l.tolerance <= 0)
            fail("tolerance '" + std::string(w[1]) + "' is not a number above 0");
        bool known = false;
        // Unit names match case-sensitively, so 'mw' is an unknown unit.
        for (const unitName& u : UNITS)
            if (w[2] == u.text) {
                l.unit = u.unit;
                known = true;
            }
        if (!known)
            fail("unknown unit '" + std::string(w[2]) + "'");
        if (!unitFits(l.unit, row->what))
            fail("unit " + std::string(w[2]) + " does not fit " + procedure + " (" +
                 measurementName(row->what) + ")");
        auto& current = limits.sections_.back().limits;
        for (const procedureLimit& other : current)
            if (other.procedure == procedure)
                fail(procedure + " is already set in this section at " + other.origin);
        current.push_back(std::move(l));
    }
    return limits;
}

alignLimits alignLimits::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw limitsError(path + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), path);
}

alignLimits alignLimits::defaults(const std::string& dataDirectory) {
    const std::string path = dataDirectory + "/align.limits";
    // Only whether the file opens is checked here. A file that opens but fails to parse throws
    // instead of falling back to the built-in text.
    if (std::ifstream(path).good())
        return load(path);
    return builtIn();
}

alignLimits alignLimits::builtIn() {
    return parse(builtInText(), "built-in limits");
}

// Each section that applies gets a rank: unscoped 0, radio type 1, model prefix 2 plus its length.
// So '[model T21]' ranks 5 and beats '[model T2]' at 4. Because the test is '>=', a later section
// of equal rank wins a tie.
const procedureLimit* alignLimits::find(std::string_view procedure, const radioStorage& image) const {
    const procedureLimit* best = nullptr;
    int bestRank = -1;
    const std::string_view model = image.getModelNumber();
    for (const section& s : sections_) {
        int rank = 0;
        if (s.kind == scope::RADIO_TYPE) {
            if (s.radioType != image.getRadioType())
                continue;
            rank = 1;
        } else if (s.kind == scope::MODEL_PREFIX) {
            if (!model.starts_with(s.prefix))
                continue;
            rank = 2 + static_cast<int>(s.prefix.size());
        }
        for (const procedureLimit& l : s.limits)
            if (l.procedure == procedure && rank >= bestRank) {
                best = &l;
                bestRank = rank;
            }
    }
    return best;
}

} // namespace align
