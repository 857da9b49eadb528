/*
 * Holds the fixed table of softpot types the simulated radio knows and answers two questions from
 * it: which entry describes a type number, and which value bank a request for that type works on
 * after the last test-mode command. Both are pure lookups with no state.
 */
#include "sim/softpotTypes.h"

#include <algorithm>

namespace sim {

namespace {

// Value ranges are those the tuning screens allow; a write above them is
// refused with "not supported", as a radio refuses an out-of-range softpot.
constexpr softpotTypeInfo TYPES[] = {
    {0, softpotSide::TX, 1, 255, bankRule::POWER_LEVEL, 2},
    {1, softpotSide::NONE, 4, 0xFFFFFFFF, bankRule::NONE, 1},
    {2, softpotSide::TX, 1, 127, bankRule::SPACING, 3},
    {3, softpotSide::TX, 1, 63, bankRule::NONE, 1},
    {5, softpotSide::NONE, 1, 31, bankRule::NONE, 1},
    {6, softpotSide::TX, 1, 127, bankRule::NONE, 1},
    {7, softpotSide::RX, 1, 63, bankRule::SPACING, 3},
    {8, softpotSide::NONE, 1, 255, bankRule::VOLUME_VARIANT, 2},
    {10, softpotSide::NONE, 2, 255, bankRule::NONE, 1},
    {11, softpotSide::NONE, 2, 511, bankRule::NONE, 1},
    {13, softpotSide::RX, 1, 255, bankRule::NONE, 1},
    {14, softpotSide::NONE, 1, 31, bankRule::NONE, 1},
    {15, softpotSide::NONE, 1, 31, bankRule::NONE, 1},
    {16, softpotSide::NONE, 1, 31, bankRule::NONE, 1},
    {17, softpotSide::TX, 2, 0xFFFF, bankRule::NONE, 1},
    {18, softpotSide::NONE, 1, 127, bankRule::BIAS_VOLTAGE, 2},
    {20, softpotSide::NONE, 1, 127, bankRule::BIAS_VOLTAGE, 2},
    {24, softpotSide::NONE, 1, 31, bankRule::NONE, 1},
    {25, softpotSide::NONE, 3, 0xFFFFFF, bankRule::NONE, 1},
    {26, softpotSide::NONE, 1, 255, bankRule::NONE, 1},
    {27, softpotSide::NONE, 1, 127, bankRule::BIAS_VOLTAGE, 2},
    {28, softpotSide::TX, 1, 255, bankRule::NONE, 1},
};

} // namespace

// Linear search for the first entry with this type number; an unlisted number gives null, which
// callers answer as not supported.
const softpotTypeInfo* findSoftpotType(int type) {
    const auto* it = std::find_if(std::begin(TYPES), std::end(TYPES),
                                  [type](const softpotTypeInfo& info) { return info.type == type; });
    return it == std::end(TYPES) ? nullptr : it;
}

std::span<const softpotTypeInfo> softpotTypes() {
    return TYPES;
}

// With no test mode set, every type works on bank 0; otherwise the type's bank rule reads the
// stored test-mode bytes.
int bankFor(const softpotTypeInfo& info, const testModeBytes* mode) {
    if (mode == nullptr) {
        return 0;
    }
    const testModeBytes& m = *mode;
    switch (info.rule) {
    case bankRule::NONE:
        return 0;
    case bankRule::POWER_LEVEL:
        return m[1] == 2 ? 1 : 0;
    case bankRule::SPACING:
        // Spacing reads only the third byte: 1 gives bank 1, 0 gives bank 2, and any other value,
        // 2 included, falls to bank 0.
        return m[2] == 1 ? 1 : m[2] == 0 ? 2 : 0;
    case bankRule::VOLUME_VARIANT:
        return m[0] == 18 ? 1 : 0;
    case bankRule::BIAS_VOLTAGE:
        // Only the test mode (9, 2, x) selects bank 1, whatever x is.
        return m[0] == 9 && m[1] == 2 ? 1 : 0;
    }
    return 0;
}

} // namespace sim
