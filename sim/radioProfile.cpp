/*
 * Reads a radio profile from "key = value" lines taken from a built-in text or a file. parse goes
 * line by line: stripComment drops '#' comments outside quotes, the left side splits into a key
 * and an optional argument, "extends" replaces what was read so far with a built-in profile, and
 * every other line goes to parseLine, which checks ranges and writes one field. A lineParser made
 * for each line holds the origin and line number, so every error is a profileError starting with
 * "origin:line". Later lines override earlier ones, which lets a profile built on another change
 * only a few values.
 */
#include "sim/radioProfile.h"

#include "sim/textParsing.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace sim {

namespace {

// Typed readers for one line's values; every failure goes through fail, so each message carries
// the origin and the line.
class lineParser {
public:
    lineParser(const std::string& origin, int line) : origin_(origin), line_(line) {}

    [[noreturn]] void fail(const std::string& message) const {
        throw profileError(origin_ + ":" + std::to_string(line_) + ": " + message);
    }

    // Only the upper bound is checked here; text parseNumber rejects becomes a "not a number"
    // error.
    std::int64_t number(std::string_view text, std::int64_t max, std::string_view what) const {
        const auto value = parseNumber(text);
        if (!value) {
            fail(std::string(what) + ": \"" + std::string(text) + "\" is not a number");
        }
        if (*value > max) {
            fail(std::string(what) + ": " + std::string(text) + " is above " + std::to_string(max));
        }
        return *value;
    }

    // Splits the text into words, bounds each by max, then checks the count. Example: minCount and
    // maxCount 3 with two words fails with "... needs 3 values, found 2".
    std::vector<std::int64_t> numbers(std::string_view text, std::int64_t max, std::string_view what,
                                      std::size_t minCount, std::size_t maxCount) const {
        std::vector<std::int64_t> values;
        for (std::string_view w : words(text)) {
            values.push_back(number(w, max, what));
        }
        if (values.size() < minCount || values.size() > maxCount) {
            const std::string expected = minCount == maxCount
                                             ? std::to_string(minCount)
                                             : std::to_string(minCount) + " to " + std::to_string(maxCount);
            fail(std::string(what) + " needs " + expected + " values, found " +
                 std::to_string(values.size()));
        }
        return values;
    }

    // Needs exactly N values; callers pass a max that fits T, so the copy does not lose bits.
    template <typename T, std::size_t N>
    void fill(std::array<T, N>& out, std::string_view text, std::int64_t max, std::string_view what) const {
        const auto values = numbers(text, max, what, N, N);
        std::copy(values.begin(), values.end(), out.begin());
    }

    // A quoted value loses its outer quotes and each backslash makes the next character literal;
    // an unquoted one is taken as it stands. With a width, longer text fails and shorter text is
    // padded with spaces: serial "AB" with width 10 becomes AB and 8 spaces.
    std::string text(std::string_view value, std::size_t width, std::string_view what) const {
        std::string result;
        if (!value.empty() && value.front() == '"') {
            if (value.size() < 2 || value.back() != '"') {
                fail(std::string(what) + ": the closing quote is missing");
            }
            value = value.substr(1, value.size() - 2);
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (value[i] == '\\' && i + 1 < value.size()) {
                    ++i;
                }
                result += value[i];
            }
        } else {
            result = std::string(value);
        }
        if (width > 0) {
            if (result.size() > width) {
                fail(std::string(what) + " is longer than " + std::to_string(width) + " characters");
            }
            result.resize(width, ' ');
        }
        return result;
    }

    // Exact, case-sensitive words only; anything else fails.
    bool yesNo(std::string_view value, std::string_view what) const {
        if (value == "yes" || value == "true" || value == "1") {
            return true;
        }
        if (value == "no" || value == "false" || value == "0") {
            return false;
        }
        fail(std::string(what) + " must be yes or no");
    }

private:
    // A reference: the lineParser must not outlive the origin string it was given.
    const std::string& origin_;
    int line_;
};

// '#' starts a comment unless it is inside a quoted text.
std::string_view stripComment(std::string_view line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Inside quotes a backslash skips the next character, so an escaped quote does not end the
        // text and a '#' after it stays.
        if (line[i] == '\\' && quoted) {
            ++i;
        } else if (line[i] == '"') {
            quoted = !quoted;
        } else if (line[i] == '#' && !quoted) {
            return line.substr(0, i);
        }
    }
    return line;
}

// The argument is "type" or "type.bank"; the type must be one findSoftpotType knows, and the bank
// defaults to 0 and must be below the type's bankCount.
void parseSoftpot(radioProfile& p, const lineParser& lp, std::string_view arg, std::string_view value) {
    const auto dot = arg.find('.');
    const int type = static_cast<int>(lp.number(arg.substr(0, dot), 255, "softpot type"));
    const softpotTypeInfo* info = findSoftpotType(type);
    if (!info) {
        lp.fail("softpot type " + std::to_string(type) + " is not one the radio knows");
    }
    int bank = 0;
    if (dot != std::string_view::npos) {
        bank = static_cast<int>(lp.number(arg.substr(dot + 1), MAX_BANKS, "bank"));
        if (bank >= info->bankCount) {
            lp.fail("softpot type " + std::to_string(type) + " has " + std::to_string(info->bankCount) +
                    (info->bankCount == 1 ? " bank" : " banks"));
        }
    }
    // The largest value valueBytes bytes can hold, e.g. 65535 for two bytes.
    const std::int64_t valueMax = (std::int64_t{1} << (8 * info->valueBytes)) - 1;
    auto& banks = p.softpots[type];
    auto& values = banks[static_cast<std::size_t>(bank)];
    const std::string what = "softpot " + std::to_string(type);
    if (info->side != softpotSide::NONE) {
        lp.fill(values, value, valueMax, what);
        return;
    }
    // Non-point types take either one whole value or their value byte by byte; RSSI always needs
    // its three bytes.
    const auto count = static_cast<std::size_t>(type == TYPE_RSSI ? 3 : info->valueBytes);
    const auto list = words(value);
    if (list.size() == 1 && type != TYPE_RSSI) {
        values[0] = static_cast<std::uint32_t>(lp.number(list[0], valueMax, what));
        return;
    }
    // Multi-byte values may be given byte by byte, most significant first;
    // the RSSI thresholds are three separate bytes.
    const auto bytes = lp.numbers(value, 255, what, count, count);
    if (type == TYPE_RSSI) {
        std::copy(bytes.begin(), bytes.end(), values.begin());
        return;
    }
    // Bytes are combined most significant first: valueBytes 2 with "1 2" gives 0x0102, 258.
    std::uint32_t combined = 0;
    for (auto b : bytes) {
        combined = (combined << 8) | static_cast<std::uint32_t>(b);
    }
    values[0] = combined;
}

// Only softpot, limit, autotune and memory take an argument before '='; every other key fails if
// one is given.
void parseLine(radioProfile& p, const lineParser& lp, std::string_view key, std::string_view arg,
               std::string_view value) {
    auto byteValue = [&](std::string_view what) {
        return static_cast<std::uint8_t>(lp.number(trim(value), 255, what));
    };
    auto needsNoArgument = [&] {
        if (!arg.empty()) {
            lp.fail("\"" + std::string(key) + "\" takes no argument before '='");
        }
    };
    if (key == "softpot") {
        parseSoftpot(p, lp, arg, value);
        return;
    }
    if (key == "limit" || key == "autotune") {
        const int type = static_cast<int>(lp.number(arg, 255, key));
        const softpotTypeInfo* info = findSoftpotType(type);
        if (!info) {
            lp.fail("softpot type " + std::to_string(type) + " is not one the radio knows");
        }
        auto& table = key == "limit" ? p.limits : p.autoTune;
        // "none" removes the type's entry, so the type falls back to what the radio would use
        // without it.
        if (trim(value) == "none") {
            // Takes back what an extended profile set.
            table.erase(type);
            p.autoTunePoints.erase(type);
            return;
        }
        if (key == "autotune") {
            // One value, or one per point of a point type.
            const std::size_t most = info->side == softpotSide::NONE ? 1 : POINT_COUNT;
            const auto values = lp.numbers(value, info->maxValue, key, 1, most);
            // A point type allows up to 7 values, but only 1 or exactly 7 are kept: 3 values fail
            // here.
            if (values.size() != 1 && values.size() != POINT_COUNT) {
                lp.fail("autotune needs 1 or 7 values, found " + std::to_string(values.size()));
            }
            // Both forms are erased first so a type never holds a single value and a point list at
            // once.
            p.autoTune.erase(type);
            p.autoTunePoints.erase(type);
            if (values.size() == 1) {
                p.autoTune[type] = static_cast<std::uint32_t>(values.front());
            } else {
                auto& points = p.autoTunePoints[type];
                std::copy(values.begin(), values.end(), points.begin());
            }
            return;
        }
        // A limit is bounded by the type's own maxValue.
        table[type] = static_cast<std::uint32_t>(lp.number(trim(value), info->maxValue, key));
        return;
    }
    if (key == "memory") {
        // The address and the count are checked separately, then together: 3 bytes at 0xFFFE run
        // past the end and fail.
        const auto address = static_cast<std::size_t>(lp.number(arg, MEMORY_SIZE - 1, "memory address"));
        const auto bytes = lp.numbers(value, 255, "memory", 1, MEMORY_SIZE);
        if (address + bytes.size() > MEMORY_SIZE) {
            lp.fail("memory bytes run past the end of the 64 KiB memory");
        }
        std::copy(bytes.begin(), bytes.end(), p.memory.begin() + static_cast<std::ptrdiff_t>(address));
        return;
    }
    needsNoArgument();
    if (key == "name") {
        p.name = lp.text(value, 0, key);
    } else if (key == "description") {
        p.description = lp.text(value, 0, key);
    } else if (key == "serial") {
        p.serial = lp.text(value, 10, key);
    } else if (key == "model") {
        p.model = lp.text(value, 16, key);
    } else if (key == "uuid") {
        // Dashes may stand anywhere; what remains must be exactly 32 hex digits, read two at a
        // time into the 16 bytes in order.
        std::string digits;
        for (char c : value) {
            if (c != '-') {
                digits += c;
            }
        }
        if (digits.size() != 32 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
            lp.fail("uuid needs 32 hexadecimal digits");
        }
        for (std::size_t i = 0; i < 16; ++i) {
            p.uuid[i] = static_cast<std::uint8_t>(std::stoi(digits.substr(2 * i, 2), nullptr, 16));
        }
    } else if (key == "ic_version") {
        // A quoted value is at most 4 characters, padded with spaces and stored as character
        // codes; otherwise one number per element.
        if (!value.empty() && value.front() == '"') {
            const std::string t = lp.text(value, 4, key);
            std::copy(t.begin(), t.end(), p.icVersion.begin());
        } else {
            lp.fill(p.icVersion, value, 255, key);
        }
    } else if (key == "regional_id") {
        p.regionalId = byteValue(key);
    } else if (key == "power_up_status") {
        p.powerUpStatus = byteValue(key);
    } else if (key == "frequency_base") {
        p.frequencyBase = static_cast<std::uint16_t>(lp.number(trim(value), 0xFFFF, key));
    } else if (key == "spacing_mask") {
        p.spacingMask = static_cast<std::uint8_t>(lp.number(trim(value), 7, key));
    } else if (key == "tx_points") {
        lp.fill(p.txPoints, value, 0xFFFF, key);
    } else if (key == "rx_points") {
        lp.fill(p.rxPoints, value, 0xFFFF, key);
    } else if (key == "dac_defaults") {
        lp.fill(p.dacDefaults, value, 255, key);
    } else if (key == "radio_type") {
        p.radioType = byteValue(key);
    } else if (key == "battery_default") {
        p.batteryDefault = byteValue(key);
    } else if (key == "all_points_read") {
        p.allPointsRead = lp.yesNo(value, key);
    } else if (key == "all_points_write") {
        p.allPointsWrite = lp.yesNo(value, key);
    } else if (key == "unsupported_types" || key == "unsupported_requests") {
        // The set is replaced, not merged; an empty value clears it.
        auto& set = key == "unsupported_types" ? p.unsupportedTypes : p.unsupportedRequests;
        set.clear();
        for (auto v : lp.numbers(value, 255, key, 0, 256)) {
            set.insert(static_cast<int>(v));
        }
    } else if (key == "battery_reading") {
        p.batteryReading = byteValue(key);
    } else if (key == "rssi_calibration") {
        p.rssiCalibration = byteValue(key);
    } else if (key == "rssi_reading") {
        lp.fill(p.rssiReading, value, 255, key);
    } else if (key == "bbo") {
        lp.fill(p.bbo, value, 255, key);
    } else if (key == "codeplug_level") {
        // Sets memory byte 2, the same byte a memory line at address 2 sets; whichever line comes
        // later wins.
        p.memory[2] = byteValue(key);
    } else if (key == "fault") {
        // The fault parser's message is kept and given the line's position.
        try {
            p.faults.push_back(faultRule::parse(value));
        } catch (const std::invalid_argument& e) {
            lp.fail(std::string("fault: ") + e.what());
        }
    } else if (key.starts_with("rf_")) {
        try {
            if (!parseRfKey(p.rf, key, value)) {
                lp.fail("unknown key \"" + std::string(key) + "\"");
            }
        } catch (const std::invalid_argument& e) {
            lp.fail(e.what());
        }
    } else {
        lp.fail("unknown key \"" + std::string(key) + "\"");
    }
}

} // namespace

// Lines are numbered from 1, counting blank and comment lines, so error positions match the text.
radioProfile radioProfile::parse(std::string_view text, const std::string& origin) {
    radioProfile p;
    int lineNumber = 0;
    for (std::string_view rawLine : split(text, '\n')) {
        ++lineNumber;
        const lineParser lp(origin, lineNumber);
        const std::string_view line = trim(stripComment(rawLine));
        if (line.empty()) {
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) {
            lp.fail("expected \"key = value\"");
        }
        const auto left = words(line.substr(0, eq));
        const std::string_view value = trim(line.substr(eq + 1));
        if (left.empty() || left.size() > 2) {
            lp.fail("expected \"key = value\" or \"key argument = value\"");
        }
        const std::string_view key = left[0];
        const std::string_view arg = left.size() > 1 ? left[1] : std::string_view{};
        // Everything read before extends is lost except a name already set, so extends belongs
        // before the keys it should keep.
        if (key == "extends") {
            // A profile built on another starts from all of its values.
            const std::string base = lp.text(value, 0, key);
            if (builtInText(base).empty()) {
                lp.fail("extends: no built-in profile \"" + base + "\"");
            }
            const std::string name = p.name;
            p = builtIn(base);
            p.name = name.empty() ? p.name : name;
            continue;
        }
        parseLine(p, lp, key, arg, value);
    }
    // A profile without a name takes its origin as name.
    if (p.name.empty()) {
        p.name = origin;
    }
    return p;
}

// An unknown name throws with the list of known names; the text is parsed with origin
// "name.profile", so a built-in may itself extend another.
radioProfile radioProfile::builtIn(std::string_view name) {
    const std::string_view text = builtInText(name);
    if (text.empty()) {
        std::string known;
        for (const auto& n : builtInNames()) {
            known += (known.empty() ? "" : ", ") + n;
        }
        throw profileError("no built-in profile \"" + std::string(name) + "\" (known: " + known + ")");
    }
    return parse(text, std::string(name) + ".profile");
}

// Built-in names are tried first, so a file named like a built-in profile is not read; the file is
// read whole in binary mode.
radioProfile radioProfile::load(const std::string& nameOrPath) {
    if (!builtInText(nameOrPath).empty()) {
        return builtIn(nameOrPath);
    }
    std::ifstream file(nameOrPath, std::ios::binary);
    if (!file) {
        throw profileError("cannot open profile \"" + nameOrPath + "\" (not a built-in profile name either)");
    }
    std::ostringstream content;
    content << file.rdbuf();
    return parse(content.str(), nameOrPath);
}

// The profile's limit for the type, or the type's maxValue when none is set.
std::uint32_t radioProfile::limitFor(const softpotTypeInfo& info) const {
    const auto it = limits.find(info.type);
    return it == limits.end() ? info.maxValue : it->second;
}

} // namespace sim
