// The K and M, transmit DAC, battery threshold and RSSI screens.
#pragma once

#include "screens/TBatteryVoltageWindow.h"
#include "screens/TMobilePowerTuneHI.h"
#include "screens/TRSSIWindow.h"
#include "screens/TTransmitDACWindow.h"
