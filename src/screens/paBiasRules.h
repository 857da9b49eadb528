// The rules of the PA bias screens that need no window: the value ranges and
// Program limits of the rows, which softpots a row zeroes in the radio when it
// is switched on, and the interlock of the toggle buttons (one row on at a
// time, later biases opened only after the earlier ones were visited).
#pragma once

#include <array>
#include <vector>

enum class paBiasRow : int { VOLTAGE = 0, BIAS_1 = 1, BIAS_2 = 2, BIAS_3 = 3 };
inline constexpr int PA_BIAS_ROWS = 4;
inline constexpr std::array<paBiasRow, PA_BIAS_ROWS> ALL_PA_BIAS_ROWS{paBiasRow::VOLTAGE, paBiasRow::BIAS_1,
                                                                      paBiasRow::BIAS_2, paBiasRow::BIAS_3};

constexpr int rowIndex(paBiasRow row) {
    return static_cast<int>(row);
}
// 1..3 for a bias row, 0 for the voltage row.
constexpr int biasNumber(paBiasRow row) {
    return static_cast<int>(row);
}
constexpr bool isBias(paBiasRow row) {
    return row != paBiasRow::VOLTAGE;
}

// High power, its default screen and receive mode form one family; low power
// and its default screen the other.
enum class paBiasFamily { HIGH_POWER, LOW_POWER };

// Top of the spinner and working field range (the bottom is 0).
int paBiasFieldMaximum(paBiasRow row);
// The largest value Program accepts: bias 2 and 3 go to 255 on a mobile radio
// (radio type 2), everything else stops at 127.
int paBiasProgramLimit(paBiasRow row, int radioType);
// The softpots written 0 live when `row` is switched on, in this order.
std::vector<paBiasRow> paBiasZeroedOnSwitchOn(paBiasFamily family, paBiasRow row);

// Which toggle buttons a screen offers at its opening.
enum class toggleStart {
    VOLTAGE_OR_FIRST_BIAS, // the voltage row when there is one, else the first present bias
    EVERY_BIAS,            // every present bias (the high-power default screen)
};

class paBiasInterlock {
public:
    paBiasInterlock(const std::array<bool, PA_BIAS_ROWS>& present, toggleStart start);

    bool present(paBiasRow row) const { return present_[rowIndex(row)]; }
    bool enabled(paBiasRow row) const { return enabled_[rowIndex(row)]; }
    bool isOn(paBiasRow row) const { return on_[rowIndex(row)]; }
    bool visited(paBiasRow row) const { return visited_[rowIndex(row)]; }

    // A press of the row's toggle: a bias counts as visited whether the press
    // switches it on or off. True when the press is to switch the row on;
    // the other toggles are then disabled at once.
    bool press(paBiasRow row);
    // The radio took the zeroes: the row is on.
    void switchedOn(paBiasRow row) { on_[rowIndex(row)] = true; }
    // The row goes off and the other present rows' toggles come back, except
    // a bias whose predecessors were not visited yet.
    void switchOff(paBiasRow row);

private:
    bool mayEnableAfter(paBiasRow off, paBiasRow other) const;

    std::array<bool, PA_BIAS_ROWS> present_{};
    std::array<bool, PA_BIAS_ROWS> enabled_{};
    std::array<bool, PA_BIAS_ROWS> on_{};
    std::array<bool, PA_BIAS_ROWS> visited_{};
};
