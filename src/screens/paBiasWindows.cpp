/*
 * Defines the five constant descriptions that the PA bias screen classes pass to TPABiasScreen.
 * Each is a positional aggregate of a number, two strings, the power family, the voltage-row rule,
 * the toggle start and two flags.
 */
#include "screens/paBiasWindows.h"

namespace paBiasScreens {

using F = paBiasFamily;
using V = voltageRowRule;
using S = toggleStart;

// The receive-mode screen stores 11, the number of the high-power screen.
const paBiasScreenDescription HIGH_POWER{11,
                                         "PA Bias Voltage 1",
                                         "PA Bias Voltage High Power",
                                         F::HIGH_POWER,
                                         V::IF_SUPPORTED,
                                         S::VOLTAGE_OR_FIRST_BIAS,
                                         false,
                                         false};
// Unlike HIGH_POWER, this description has its own number (36), never gets a voltage row, and is
// the only one that starts from EVERY_BIAS. Its last flag is true.
const paBiasScreenDescription HIGH_POWER_DEFAULT{
    36,  "PA Bias Voltage 1", "PA Bias Default (High Power)", F::HIGH_POWER, V::NEVER, S::EVERY_BIAS, false,
    true};
const paBiasScreenDescription RECEIVE_MODE{11,
                                           "PA Bias Rx Mode",
                                           "PA Bias Voltage Rx Mode",
                                           F::HIGH_POWER,
                                           V::IF_SUPPORTED,
                                           S::VOLTAGE_OR_FIRST_BIAS,
                                           false,
                                           false};
// The low-power screen always gets a voltage row, where the high-power one gets it only if the
// radio supports it.
const paBiasScreenDescription LOW_POWER{12,
                                        "PA Bias Voltage 1",
                                        "PA Bias Voltage Low Power",
                                        F::LOW_POWER,
                                        V::ALWAYS,
                                        S::VOLTAGE_OR_FIRST_BIAS,
                                        false,
                                        false};
// Both strings are the same here, and both trailing flags are true, as on no other description. It
// keeps VOLTAGE_OR_FIRST_BIAS, where HIGH_POWER_DEFAULT uses EVERY_BIAS.
const paBiasScreenDescription LOW_POWER_DEFAULT{37,
                                                "PA Bias Default (Low Power)",
                                                "PA Bias Default (Low Power)",
                                                F::LOW_POWER,
                                                V::NEVER,
                                                S::VOLTAGE_OR_FIRST_BIAS,
                                                true,
                                                true};

} // namespace paBiasScreens
