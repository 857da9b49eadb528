// The PA bias High Power and Low Power commands. Before the technician tunes
// the bias at 7.5 V, the radio is screened at 6 V: a radio that then draws
// more than 100 mA gets the default screen of its power level and the help
// topic about it, any other the normal screen. A mobile radio's high-power
// screen opens without the screening.
#pragma once

#include "foundation/ScreenContext.h"

#include <functional>

class QWidget;
class TPABiasScreen;
class screenHost;
struct screenRow;

enum class paBiasLevel { HIGH_POWER, LOW_POWER };

inline constexpr int PA_BIAS_DEFAULT_HELP = 40017;

// Where the screening puts what it opens: `show` takes the screen (opened,
// possibly refused: openScreenId 0) into its frame, `showHelp` opens a help
// context.
struct paBiasScreeningHost {
    std::function<void(TPABiasScreen*)> show;
    std::function<void(int)> showHelp;
};

void runPABiasCommand(paBiasLevel level, const ScreenContext& context, QWidget* parent,
                      const paBiasScreeningHost& host);

// The registry's openers for CM_PA_BIAS_HIGH and CM_PA_BIAS_LOW (the shell has
// checked that no other screen is open).
void openPABiasHigh(screenHost& client, const screenRow& row);
void openPABiasLow(screenHost& client, const screenRow& row);
