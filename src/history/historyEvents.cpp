/*
 * Turns the outcome of a read, Program All, verify, single store or alignment run into a history
 * event, with a summary line and a hand-built JSON payload. The kinds that carry an image go
 * through imageEvent, which stores the encoded archive as lowercase hex and lists the named
 * softpot values. eventImage reverses that hex and parses the archive back. Store and align events
 * carry no image or values.
 */
#include "history/historyEvents.h"

#include "history/historyJson.h"
#include "operations/archiveFormat.h"
#include "operations/fileModule.h"

namespace {

std::string differencesJson(std::span<const softpotDifference> differences, const char* expectedKey,
                            const char* actualKey) {
    std::string out = "[";
    for (const softpotDifference& d : differences) {
        // The size test puts a comma before every element but the first, since an empty array is
        // still just "[".
        if (out.size() > 1)
            out += ",";
        out += "{\"group\":" + historyJsonString(d.group) + ",\"point\":" + historyJsonString(d.where) + ",";
        if (d.missing || d.onlyInActual)
            out += std::string("\"") + (d.missing ? actualKey : expectedKey) + "\":null}";
        else
            out += std::string("\"") + expectedKey + "\":" + std::to_string(d.expected) + ",\"" + actualKey +
                   "\":" + std::to_string(d.actual) + "}";
    }
    return out + "]";
}

// The archive text is scrambled bytes, not text: kept as hex, so that every
// engine stores it as it stores any text.
std::string hexText(std::string_view bytes) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += DIGITS[byte >> 4];
        out += DIGITS[byte & 0x0f];
    }
    return out;
}

std::optional<std::string> fromHex(std::string_view hex) {
    // Accepts only lowercase digit pairs, as hexText writes them. An odd length or any other
    // character gives nullopt rather than a partial image.
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int byte = 0;
        for (const char c : hex.substr(i, 2)) {
            const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (digit < 0)
                return std::nullopt;
            byte = byte * 16 + digit;
        }
        out += static_cast<char>(byte);
    }
    return out;
}

historyEvent imageEvent(historyKind kind, const radioStorage& image) {
    historyEvent event = newHistoryEvent(kind, image.getSerialNumber());
    event.model = historyText(image.getModelNumber());
    // A failed encode leaves the image empty, which eventImage later reports as nullopt.
    event.image = hexText(encodeArchive(image, 0).value_or(""));
    event.values = softpotValues(image);
    return event;
}

std::string countText(std::size_t n, const char* what) {
    return std::to_string(n) + " " + what;
}

} // namespace

std::optional<radioStorage> eventImage(const historyEvent& event) {
    const auto bytes = fromHex(event.image);
    // An empty image yields nullopt here, since empty hex would otherwise decode to an empty
    // string and reach the parser.
    if (event.image.empty() || !bytes)
        return std::nullopt;
    radioStorage image;
    bool tuningAllowed = false;
    if (fileModule::parse(*bytes, image, tuningAllowed) != archiveLoadResult::Loaded)
        return std::nullopt;
    return image;
}

std::vector<historyValue> softpotValues(const radioStorage& image) {
    std::vector<historyValue> values;
    for (const softpotSection& section : softpotSections()) {
        if (!section.present(image))
            continue;
        // The count comes from countFor when a section supplies one, otherwise from its fixed
        // count; points are numbered from 1.
        const int count = section.countFor != nullptr ? section.countFor(image) : section.count;
        for (int n = 1; n <= count; ++n) {
            std::string name = section.title;
            switch (section.layout) {
            case sectionLayout::TX_POINTS:
            case sectionLayout::RX_POINTS:
            case sectionLayout::KM_PAIRS:
                // A point layout skips a point when sectionPointMHz is false for it, yet the names
                // keep their index: skipping point 2 leaves F1 and F3.
                if (!sectionPointMHz(section, image, n))
                    continue;
                name += " F" + std::to_string(n);
                break;
            case sectionLayout::BYTES:
                name += " byte " + std::to_string(n);
                break;
            case sectionLayout::SINGLE:
                break;
            }
            values.push_back({name, static_cast<int>(sectionValue(section, image, n))});
        }
    }
    return values;
}

historyEvent readEvent(const radioStorage& image, const std::filesystem::path& backup) {
    historyEvent event = imageEvent(historyKind::READ, image);
    event.summary = countText(event.values.size(), "values read");
    // The payload records the backup path (empty when none was kept), the radio type and the IC
    // version text.
    event.payload = "{\"backup\":" + historyJsonString(backup.string()) +
                    ",\"radioType\":" + std::to_string(image.getRadioType()) +
                    ",\"icVersion\":" + historyJsonString(image.getICVersionText()) + "}";
    return event;
}

historyEvent programEvent(const radioStorage& sent, programResult result,
                          std::span<const softpotDifference> notTaken) {
    historyEvent event = imageEvent(historyKind::PROGRAM, sent);
    // Any result other than PROGRAMMED or NOT_TAKEN is named "failed".
    const char* resultName = result == programResult::PROGRAMMED  ? "programmed"
                             : result == programResult::NOT_TAKEN ? "not taken"
                                                                  : "failed";
    // Only a not-taken result counts the differences; a programmed one counts the values sent,
    // e.g. "57 values programmed".
    event.summary = result == programResult::NOT_TAKEN ? countText(notTaken.size(), "values not taken")
                    : result == programResult::FAILED  ? "Program All failed"
                                                       : countText(event.values.size(), "values programmed");
    event.payload = "{\"result\":" + historyJsonString(resultName) +
                    ",\"notTaken\":" + differencesJson(notTaken, "sent", "readBack") + "}";
    return event;
}

historyEvent verifyEvent(const radioStorage& radio, const std::filesystem::path& archive,
                         std::span<const softpotDifference> differences) {
    historyEvent event = imageEvent(historyKind::VERIFY, radio);
    // Both "equal" in the payload and the summary follow from whether the difference list is
    // empty.
    event.summary =
        differences.empty() ? "equal to the archive" : countText(differences.size(), "values differ");
    event.payload = "{\"archive\":" + historyJsonString(archive.string()) +
                    ",\"equal\":" + (differences.empty() ? "true" : "false") +
                    ",\"differences\":" + differencesJson(differences, "archive", "radio") + "}";
    return event;
}

historyEvent storeEvent(std::string_view serial, std::string_view model, const storedValue& value) {
    historyEvent event = newHistoryEvent(historyKind::STORE, serial);
    event.model = historyText(model);
    // With procedure "TX", point "F3 (151.250000 MHz)" and values 120 then 124, the summary is "TX
    // F3 (151.250000 MHz): 120 -> 124". An empty point drops the blank as well.
    event.summary = value.procedure + (value.point.empty() ? "" : " " + value.point) + ": " +
                    std::to_string(value.oldValue) + " -> " + std::to_string(value.newValue);
    event.payload = "{\"procedure\":" + historyJsonString(value.procedure) +
                    ",\"point\":" + historyJsonString(value.point) +
                    ",\"old\":" + std::to_string(value.oldValue) +
                    ",\"new\":" + std::to_string(value.newValue) + "}";
    return event;
}

historyEvent alignEvent(std::string_view serial, std::string_view model, const alignmentTable& table,
                        std::string_view instrument, std::string_view limitsHash) {
    historyEvent event = newHistoryEvent(historyKind::ALIGN, serial);
    event.model = historyText(model);
    // Writes a JSON array of strings: columns {"Level","Pass"} give ["Level","Pass"], and the rows
    // become an array of such arrays.
    const auto list = [](const std::vector<std::string>& cells) {
        std::string out = "[";
        for (const std::string& cell : cells)
            out += (out.size() > 1 ? "," : "") + historyJsonString(cell);
        return out + "]";
    };
    std::string rows = "[";
    for (const auto& row : table.rows)
        rows += (rows.size() > 1 ? "," : "") + list(row);
    rows += "]";
    event.summary = countText(table.rows.size(), "alignment results");
    event.payload = "{\"instrument\":" + historyJsonString(instrument) +
                    ",\"limitsHash\":" + historyJsonString(limitsHash) +
                    ",\"columns\":" + list(table.columns) + ",\"rows\":" + rows + "}";
    return event;
}
