// The tuning and utility screens the menus open, by command number. One line
// per screen, for example
//     registry.add(CM_REF_OSC_WARP, makeScreen<TRefOscWarpWindow>());
// or, for a command with steps of its own,
//     registry.addOpener(CM_PA_BIAS_HIGH, openPABiasHigh);
// A command whose entry is missing stays disabled in the menus.
#include "foundation/screenRegistry.h"
#include "screens/paBiasScreening.h"
#include "screens/tuningScreens.h"
#include "shell/commandTable.h"
#include "utilities/TSerialProgramWindow.h"
#include "utilities/TTempCompWindow.h"
#include "utilities/basebandUpdateCommand.h"

// Fills the registry the menus consult; each CM_ number below appears exactly once.
void registerScreens(screenRegistry& registry) {
    // Most entries wrap a window class in tuningScreen, which yields the factory that add stores
    // under the command.
    registry.add(CM_REF_OSC_WARP, tuningScreen<TRefOscWarpWindow>());
    registry.add(CM_TX_POWER_HIGH, tuningScreen<TTransmitHighPowerWindow>());
    registry.add(CM_TX_POWER_LOW, tuningScreen<TTransmitLowPowerWindow>());
    registry.add(CM_MOD_BALANCE, tuningScreen<TModulationAttnWindow>());
    registry.add(CM_VCO_125, tuningScreen<TVCOAttn125KHzWindow>());
    registry.add(CM_VCO_20, tuningScreen<TVCOAttn20KHzWindow>());
    registry.add(CM_VCO_25, tuningScreen<TVCOAttnWindow>());
    registry.add(CM_FRONT_END_FILTER, tuningScreen<TFrontEndFilterWindow>());
    registry.add(CM_RATED_VOLUME_CSQ, tuningScreen<TRatedVolumeWindow>());
    registry.add(CM_RATED_VOLUME_SONARO, tuningScreen<TRatedVolumeSonaroWindow>());
    registry.add(CM_DTMF, tuningScreen<TDTMFWindow>());
    registry.add(CM_VYS1200, tuningScreen<TVYS1200Window>());
    registry.add(CM_SELECT5, tuningScreen<TSelect5Window>());
    registry.add(CM_HST, tuningScreen<THSSWindow>());
    registry.add(CM_MPT1327, tuningScreen<TMPT1200Window>());
    registry.add(CM_SQUELCH_125, tuningScreen<TAutoSquelch125KHzWindow>());
    registry.add(CM_SQUELCH_20, tuningScreen<TAutoSquelch20KHzWindow>());
    registry.add(CM_SQUELCH_25, tuningScreen<TAutoSquelch25KHzWindow>());
    registry.add(CM_PA_VOLTAGE_LIMIT, tuningScreen<TPAVoltageLimitWindow>());
    // The two PA bias commands go through addOpener with functions from paBiasScreening.h, while
    // the Rx-mode bias two lines down is an ordinary tuning screen.
    registry.addOpener(CM_PA_BIAS_HIGH, openPABiasHigh);
    registry.addOpener(CM_PA_BIAS_LOW, openPABiasLow);
    registry.add(CM_PA_BIAS_RX_MODE, tuningScreen<TPABiasRxModeWindow>());
    registry.add(CM_KM_TUNING, tuningScreen<TMobilePowerTuneHI>());
    registry.add(CM_DAC, tuningScreen<TTransmitDACWindow>());
    registry.add(CM_BATTERY, tuningScreen<TBatteryVoltageWindow>());
    registry.add(CM_RSSI, tuningScreen<TRSSIWindow>());
    // The utility windows are registered with plain factory functions from their own headers
    // rather than tuningScreen.
    registry.add(CM_PROGRAM_SERIAL, makeSerialProgramWindow);
    // The one utility command here that registers an opener instead of a window factory.
    registry.addOpener(CM_BBO_UPDATE, openBasebandUpdate);
    // CM_TEMP_COMP_READ and CM_TEMP_COMP_WRITE are two commands with separate factories from
    // TTempCompWindow.h.
    registry.add(CM_TEMP_COMP_READ, makeTempCompReadWindow);
    registry.add(CM_TEMP_COMP_WRITE, makeTempCompWriteWindow);
}
