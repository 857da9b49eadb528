// The events Veltra records, built from what an operation ends with. Each
// builder gives a complete event (id, time, bench, user, version) ready for
// historyRecorder::record.
#pragma once

#include "history/historyEvent.h"
#include "model/radioStorage.h"
#include "operations/softpotComparison.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Every softpot value the image holds, named as the history names them:
// the report's group title, then " F<n>" for a point or " byte <n>" for a
// cell of a record ("TRANSMIT HIGH POWER F3", "RSSI THRESHOLDS byte 2").
std::vector<historyValue> softpotValues(const radioStorage& image);

// The radio image an event carries (read, program, verify); nullopt for the
// other kinds and for an image that does not parse.
std::optional<radioStorage> eventImage(const historyEvent& event);

// A complete read, with the backup archive it was kept in (empty: none).
historyEvent readEvent(const radioStorage& image, const std::filesystem::path& backup);

enum class programResult { PROGRAMMED, NOT_TAKEN, FAILED };
// Program All: the image that was sent, and what the read-back found.
historyEvent programEvent(const radioStorage& sent, programResult result,
                          std::span<const softpotDifference> notTaken);

// A radio read and compared with an archive.
historyEvent verifyEvent(const radioStorage& radio, const std::filesystem::path& archive,
                         std::span<const softpotDifference> differences);

// One value stored from a tuning screen.
struct storedValue {
    std::string procedure; // the screen's title
    std::string point;     // "F3 (151.250000 MHz)", or empty
    int oldValue = 0;
    int newValue = 0;
};
historyEvent storeEvent(std::string_view serial, std::string_view model, const storedValue& value);

// An automatic alignment run: its result table as it shows it, the test set
// used and the hash of the limits it worked to.
struct alignmentTable {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
};
historyEvent alignEvent(std::string_view serial, std::string_view model, const alignmentTable& table,
                        std::string_view instrument, std::string_view limitsHash);
