/*
 * Implements the PA bias ranges, Program limits and zeroing lists, plus the toggle interlock. The
 * interlock holds four per-row arrays: present, enabled, on and visited. press marks a bias
 * visited and disables the other toggles, switchedOn records the row as on, and switchOff
 * re-enables the present rows as mayEnableAfter allows.
 */
#include "screens/paBiasRules.h"

namespace {

constexpr int NARROW_MAXIMUM = 127;
constexpr int WIDE_MAXIMUM = 255;
constexpr int MOBILE_RADIO = 2;

bool wideBias(paBiasRow row) {
    return row == paBiasRow::BIAS_2 || row == paBiasRow::BIAS_3;
}

} // namespace

int paBiasFieldMaximum(paBiasRow row) {
    return wideBias(row) ? WIDE_MAXIMUM : NARROW_MAXIMUM;
}

int paBiasProgramLimit(paBiasRow row, int radioType) {
    // BIAS_2 on radio type 2 gives 255, but on any other type it gives 127 even though its field
    // reaches 255.
    return wideBias(row) && radioType == MOBILE_RADIO ? WIDE_MAXIMUM : NARROW_MAXIMUM;
}

// The voltage row zeroes all four softpots. A low-power bias zeroes only bias 1, so (LOW_POWER,
// BIAS_3) returns {BIAS_1}.
std::vector<paBiasRow> paBiasZeroedOnSwitchOn(paBiasFamily family, paBiasRow row) {
    using R = paBiasRow;
    if (row == R::VOLTAGE)
        return {R::VOLTAGE, R::BIAS_1, R::BIAS_2, R::BIAS_3};
    if (family == paBiasFamily::LOW_POWER)
        return {R::BIAS_1};
    return {R::BIAS_1, R::BIAS_2, R::BIAS_3};
}

paBiasInterlock::paBiasInterlock(const std::array<bool, PA_BIAS_ROWS>& present, toggleStart start)
    : present_(present) {
    // An absent bias 1 or 2 does not hold back the biases after it.
    visited_[rowIndex(paBiasRow::BIAS_1)] = !present_[rowIndex(paBiasRow::BIAS_1)];
    visited_[rowIndex(paBiasRow::BIAS_2)] = !present_[rowIndex(paBiasRow::BIAS_2)];

    if (start == toggleStart::EVERY_BIAS) {
        for (paBiasRow row : ALL_PA_BIAS_ROWS)
            enabled_[rowIndex(row)] = isBias(row) && present_[rowIndex(row)];
        return;
    }
    // Only the first present row in VOLTAGE to BIAS_3 order is enabled. If no row is present, none
    // is enabled.
    for (paBiasRow row : ALL_PA_BIAS_ROWS) {
        if (present_[rowIndex(row)]) {
            enabled_[rowIndex(row)] = true;
            return;
        }
    }
}

bool paBiasInterlock::press(paBiasRow row) {
    if (isBias(row))
        visited_[rowIndex(row)] = true;
    // Pressing a row that is on returns false and leaves the enabled flags untouched; the caller
    // then switches the row off.
    if (on_[rowIndex(row)])
        return false;
    for (paBiasRow other : ALL_PA_BIAS_ROWS)
        if (other != row)
            enabled_[rowIndex(other)] = false;
    return true;
}

void paBiasInterlock::switchOff(paBiasRow row) {
    on_[rowIndex(row)] = false;
    // Absent rows are never re-enabled, and the row itself keeps its enabled flag.
    for (paBiasRow other : ALL_PA_BIAS_ROWS)
        if (other != row && present_[rowIndex(other)])
            enabled_[rowIndex(other)] = mayEnableAfter(row, other);
}

bool paBiasInterlock::mayEnableAfter(paBiasRow off, paBiasRow other) const {
    const bool bias1Visited = visited_[rowIndex(paBiasRow::BIAS_1)];
    const bool bias2Visited = visited_[rowIndex(paBiasRow::BIAS_2)];
    // For example, with voltage off, bias 1 visited and bias 2 not, BIAS_2 is enabled and BIAS_3
    // is not. Bias 3's own visit is never checked.
    if (off == paBiasRow::VOLTAGE) {
        if (other == paBiasRow::BIAS_2)
            return bias1Visited;
        if (other == paBiasRow::BIAS_3)
            return bias1Visited && bias2Visited;
    }
    if (off == paBiasRow::BIAS_1 && other == paBiasRow::BIAS_3)
        return bias2Visited;
    return true;
}
