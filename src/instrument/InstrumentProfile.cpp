#include "instrument/InstrumentProfile.h"

#include "instrument/InstrumentErrors.h"
#include "instrument/scpiText.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace instrument {

namespace {

// '#' starts a comment unless it stands inside double quotes.
std::string_view stripComment(std::string_view line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && quoted)
            ++i;
        else if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == '#' && !quoted)
            return line.substr(0, i);
    }
    return line;
}

class lineReader {
public:
    lineReader(const std::string& origin, int line) : origin(origin), line(line) {}

    [[noreturn]] void fail(const std::string& message) const {
        throw ProfileError(origin + ":" + std::to_string(line) + ": " + message);
    }

    // A value in double quotes loses them; \" and \\ stand for " and \.
    std::string text(std::string_view value) const {
        if (!value.starts_with('"'))
            return std::string(value);
        if (value.size() < 2 || !value.ends_with('"'))
            fail("missing closing quote");
        std::string out;
        for (std::size_t i = 1; i + 1 < value.size(); ++i) {
            if (value[i] == '\\' && i + 2 < value.size())
                ++i;
            out += value[i];
        }
        return out;
    }

    int integer(std::string_view value, int low, int high) const {
        int n = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (value.empty() || error != std::errc() || end != value.data() + value.size() || n < low || n > high)
            fail("expected a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                 ", not \"" + std::string(value) + "\"");
        return n;
    }

    double positive(std::string_view value) const {
        double x = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), x);
        if (value.empty() || error != std::errc() || end != value.data() + value.size() || !(x > 0))
            fail("expected a positive number, not \"" + std::string(value) + "\"");
        return x;
    }

    const std::string& origin;
    int line;
};

std::string unitChoices(Measurement what) {
    std::string out;
    for (const Unit u : {Unit::W, Unit::mW, Unit::dBm, Unit::Hz, Unit::kHz, Unit::ppm, Unit::V, Unit::mV})
        if (unitFromName(what, unitName(u)))
            out += (out.empty() ? "" : " | ") + std::string(unitName(u));
    return out;
}

struct measurementDraft {
    MeasurementCommands commands;
    bool hasUnit = false;
    int firstLine = 0;
};

void setMeasurementKey(measurementDraft& draft, Measurement what, std::string_view attribute,
                       std::string_view value, const lineReader& reader) {
    if (draft.firstLine == 0)
        draft.firstLine = reader.line;
    MeasurementCommands& c = draft.commands;
    if (attribute == "setup") {
        c.setup = reader.text(value);
    } else if (attribute == "query") {
        c.query = reader.text(value);
    } else if (attribute == "unit") {
        const auto unit = unitFromName(what, reader.text(value));
        if (!unit)
            reader.fail("unknown unit \"" + std::string(value) + "\" for " + std::string(measurementName(what)) +
                        " (" + unitChoices(what) + ")");
        c.unit = *unit;
        draft.hasUnit = true;
    } else if (attribute == "field") {
        c.field = reader.integer(value, 1, 64);
    } else if (attribute == "valid_field") {
        c.validField = reader.integer(value, 1, 64);
    } else if (attribute == "valid_value") {
        c.validValue = reader.text(value);
    } else {
        reader.fail("unknown key \"" + std::string(measurementName(what)) + "." + std::string(attribute) + "\"");
    }
}

void setKey(InstrumentProfile& p, std::array<measurementDraft, ALL_MEASUREMENTS.size()>& drafts,
            std::string_view key, std::string_view value, const lineReader& reader) {
    if (const auto dot = key.find('.'); dot != std::string_view::npos) {
        const std::string_view group = key.substr(0, dot);
        const std::string_view attribute = key.substr(dot + 1);
        if (const auto what = measurementFromName(group)) {
            setMeasurementKey(drafts[static_cast<std::size_t>(*what)], *what, attribute, value, reader);
            return;
        }
        if (group == "generator" && attribute == "setup") {
            p.generatorSetup = reader.text(value);
            return;
        }
        if (group == "generator" && attribute == "off") {
            p.generatorOff = reader.text(value);
            return;
        }
        reader.fail("unknown key \"" + std::string(key) + "\"");
    }
    if (key == "name") {
        p.name = reader.text(value);
    } else if (key == "match") {
        p.match = reader.text(value);
        try {
            std::regex check(p.match);
        } catch (const std::regex_error& e) {
            reader.fail("match is not a valid regular expression: " + std::string(e.what()));
        }
    } else if (key == "identify") {
        p.identify = reader.text(value);
    } else if (key == "init") {
        p.init = reader.text(value);
    } else if (key == "error_query") {
        p.errorQuery = reader.text(value);
    } else if (key == "timeout_ms") {
        p.timeoutMs = reader.integer(value, 1, 600000);
    } else if (key == "settle_ms") {
        p.settleMs = reader.integer(value, 0, 60000);
    } else if (key == "max_input_w") {
        p.maxInputW = reader.positive(value);
    } else {
        reader.fail("unknown key \"" + std::string(key) + "\"");
    }
}

} // namespace

const MeasurementCommands* InstrumentProfile::commands(Measurement what) const {
    const auto& m = measurements[static_cast<std::size_t>(what)];
    return m ? &*m : nullptr;
}

bool InstrumentProfile::matches(std::string_view identity) const {
    if (match.empty())
        return false;
    return std::regex_search(identity.begin(), identity.end(), std::regex(match));
}

InstrumentProfile parseInstrumentProfile(std::string_view text, const std::string& origin) {
    InstrumentProfile p;
    p.origin = origin;
    std::array<measurementDraft, ALL_MEASUREMENTS.size()> drafts;
    std::set<std::string, std::less<>> seen;
    int generatorLine = 0;
    int lineNumber = 0;
    std::size_t from = 0;
    while (from <= text.size()) {
        const auto end = std::min(text.find('\n', from), text.size());
        const std::string_view raw = text.substr(from, end - from);
        from = end + 1;
        ++lineNumber;
        const lineReader reader(origin, lineNumber);
        const std::string_view line = trimBlanks(stripComment(raw));
        if (line.empty())
            continue;
        const auto eq = line.find('=');
        if (eq == std::string_view::npos)
            reader.fail("expected \"key = value\"");
        const std::string_view key = trimBlanks(line.substr(0, eq));
        const std::string_view value = trimBlanks(line.substr(eq + 1));
        if (key.empty())
            reader.fail("expected \"key = value\"");
        if (!seen.emplace(key).second)
            reader.fail("\"" + std::string(key) + "\" is given twice");
        if (key.starts_with("generator.") && generatorLine == 0)
            generatorLine = lineNumber;
        setKey(p, drafts, key, value, reader);
    }
    if (p.name.empty())
        throw ProfileError(origin + ": the profile has no name (name = \"...\")");
    if (p.identify.empty())
        throw ProfileError(origin + ": identify is empty");
    for (const Measurement what : ALL_MEASUREMENTS) {
        measurementDraft& draft = drafts[static_cast<std::size_t>(what)];
        if (draft.firstLine == 0)
            continue;
        const lineReader reader(origin, draft.firstLine);
        const std::string name(measurementName(what));
        if (draft.commands.query.empty())
            reader.fail(name + " has no " + name + ".query");
        if (!draft.hasUnit)
            reader.fail(name + " has no " + name + ".unit (" + unitChoices(what) + ")");
        if (draft.commands.validField && *draft.commands.validField == draft.commands.field)
            reader.fail(name + ".valid_field and " + name + ".field name the same field");
        p.measurements[static_cast<std::size_t>(what)] = std::move(draft.commands);
    }
    if (p.generatorSetup.empty() != p.generatorOff.empty())
        lineReader(origin, generatorLine).fail("generator.setup and generator.off go together");
    return p;
}

InstrumentProfile loadInstrumentProfile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ProfileError(path.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return parseInstrumentProfile(text.str(), path.string());
}

std::vector<InstrumentProfile> loadInstrumentProfiles(const std::filesystem::path& directory) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error))
        if (entry.path().extension() == ".profile")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<InstrumentProfile> profiles;
    for (const auto& f : files)
        profiles.push_back(loadInstrumentProfile(f));
    return profiles;
}

std::filesystem::path instrumentProfileDirectory(const std::filesystem::path& dataDirectory) {
    return dataDirectory / "instruments";
}

const InstrumentProfile* profileForIdentity(std::span<const InstrumentProfile> profiles,
                                            std::string_view identity) {
    for (const auto& p : profiles)
        if (p.matches(identity))
            return &p;
    return nullptr;
}

namespace {

// Plain decimals without trailing zeros: instruments that take SCPI numbers
// all read them, and the trace stays readable.
std::string decimal(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string out = buffer;
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0')
            out.pop_back();
        if (out.back() == '.')
            out.pop_back();
    }
    return out == "-0" ? "0" : out;
}

void replaceAll(std::string& text, std::string_view placeholder, const std::string& value) {
    for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

} // namespace

std::string expandCommand(std::string_view command, double freqHz, double levelDbm) {
    std::string out(command);
    char mhz[64];
    std::snprintf(mhz, sizeof mhz, "%.6f", freqHz / 1e6);
    replaceAll(out, "{freq_hz}", decimal(freqHz, 3));
    replaceAll(out, "{freq_mhz}", mhz);
    replaceAll(out, "{level_dbm}", decimal(levelDbm, 2));
    return out;
}

} // namespace instrument
