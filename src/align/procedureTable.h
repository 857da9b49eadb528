// The alignment procedures as rows of data, as the tuning screens are: the
// softpot each tunes (type, row, cells, range, support flag), the points it
// tunes at, the test mode, what the test set measures, and the model rules
// of the screen's menu entry. The limits key is the row's name.
#pragma once

#include "align/alignMeter.h"
#include "model/radioStorage.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace align {

enum class procedureSide { TRANSMIT, RECEIVE };

// Where a procedure tunes: every used point, or the one point its screen uses.
enum class pointChoice {
    EVERY_TX,
    LOWEST_TX,
    MIDDLE_TX,
    HIGHEST_TX,
    MIDDLE_RX,
    RATED_RX, // the carrier squelch rated point: F1 on model groups A to D, else the middle
    EVERY_RX,
    RSSI_LEVELS, // the RSSI screen's points 1..3, all on its one receive channel
};

// The receive code the channel request carries with the tuning point.
enum class receiveCode { SAME_INDEX, F1, HIGHEST_RX };

enum class testModeKind {
    POWER_HIGH,          // (0, 0, b) (129, 0, b)
    POWER_LOW,           // (0, 2, b) (129, 2, b); also the K and M screen's
    REF_OSC,             // (0, 2, b) (129, 2, b)
    VCO_ATTENUATION,     // (0, 2, c) (128, 2, c), c the spacing of the variant in testModeByte
    MOD_BALANCE,         // (14, 2, spacing), VCO attenuation live at 127
    SIGNALLING,          // (testModeByte, 2, b)
    RATED_VOLUME,        // (0, 2, b), b 12.5 kHz on model groups A to D; receive channel only
    RATED_VOLUME_SONARO, // (18, 2, b), b as RATED_VOLUME
    FRONT_END_FILTER,    // (0, 2, b), b 25 kHz on model group I
    SQUELCH,             // (0, 2, c), c the spacing of the variant in testModeByte
    RSSI,                // (0, 2, 2), (0, 2, 0) on model groups A to D
};

// How a point's value is found.
enum class tuningKind {
    SEARCH,    // live writes until the reading meets the window
    KM_PAIR,   // two readings at DAC 1 and DAC 2, K and M computed
    PEAK,      // live writes to the value where the radio's RSSI detector reads the strongest signal
    AUTO_TUNE, // the radio tunes itself to the generator; the test set verifies the result
    CALIBRATE, // the radio calibrates itself at the generator's level; no value is written
};

struct procedureRow {
    const char* name; // the limits key and the --procedures name
    const char* title;
    procedureSide side;
    tuningKind tuning;
    int softpotType;
    int valueSize; // bytes on the wire
    int row;       // SoftpotRow
    int firstColumn;
    int minimum;
    int maximum;
    int flag; // support flag
    pointChoice points;
    receiveCode receive;
    measurement what;
    testModeKind testMode;
    int testModeByte; // SIGNALLING: the mode; VCO_ATTENUATION, SQUELCH: the spacing variant
    bool (*applies)(const radioStorage&); // the model rules of the screen's menu entry
    // The reading's usual change per step (canonical unit), the search's
    // first guess where no point before taught it one; 0: none known.
    double nominalSlope = 0.0;
};

std::span<const procedureRow> procedureTable();
const procedureRow* findProcedure(std::string_view name);

// The largest value the radio takes (high power 255 on model groups E, F, J;
// front end filter 127 on a mobile outside group I).
int maximumFor(const procedureRow& row, const radioStorage& image);

// Why a procedure does not run on this radio, or empty when it does.
std::string_view notSupportedReason(const procedureRow& row, const radioStorage& image);

struct tuningPoint {
    int index = 0; // 1..7 (RSSI: the calibration point 1..3)
    int txCode = 0;
    int rxCode = 0;
    double frequencyHz = 0.0; // of the transmit code (the receive code on the receive side)
};

// The points the procedure tunes at, in order.
std::vector<tuningPoint> pointsFor(const procedureRow& row, const radioStorage& image);

// The signal a receive procedure applies to the antenna connector.
constexpr double RECEIVE_LEVEL_DBM = -47.0;

// The level the generator applies for an RSSI calibration point (1..3):
// minus the level the radio keeps for it; nothing when it keeps none.
std::optional<double> rssiLevelDbm(const radioStorage& image, int point);

// How tables name a point: "F3" for a frequency point, "P2" for an RSSI
// calibration point.
std::string pointLabel(std::string_view procedure, int point);

// The cell of point `index` (1..7; single-value procedures ignore it).
int cellOf(const procedureRow& row, int index);

} // namespace align
