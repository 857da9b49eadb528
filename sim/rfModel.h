// The radio's RF behaviour as profile data: how its softpot values turn into
// output power, carrier frequency, FM deviation and audio level, and how it
// answers a signal applied to its receiver. Curves saturate, as a real
// transmitter and modulator do, so that a target beyond them cannot be met.
// Profile keys start with "rf_" (sim/README.md); every profile starts from
// the defaults below, a portable VHF radio.
#pragma once

#include "sim/softpotTypes.h"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sim {

using pointValues = std::array<double, POINT_COUNT>;

// out = max x tanh(value / scale): linear at first, flat near max.
struct saturatingCurve {
    double max = 0;
    double scale = 1;

    double at(double value) const;
    bool operator==(const saturatingCurve&) const = default;
};

struct rfModel {
    // Transmit power per transmit point F1..F7 from the power softpot
    // (type 0, or the DAC value a mobile is keyed with):
    // sqrt(P) = sqrt(max) x tanh((value - onset) / scale), 0 W up to onset;
    // a negative scale makes the power fall as the value rises (a power
    // DAC that works the other way, as in group F mobiles).
    pointValues powerMaxW{7.2, 7.1, 7.0, 6.9, 6.8, 6.7, 6.6};
    pointValues powerOnset{14, 14, 14, 14, 14, 14, 14};
    pointValues powerScale{75, 76, 77, 78, 79, 80, 81};

    // Reference oscillator: error in ppm of the keyed frequency,
    // slope x (warp - zero) + curvature x (warp - zero)^2.
    double refOscZero = 251.5;
    double refOscPpmPerStep = 0.02;
    double refOscCurvature = 0.00002;

    // FM deviation in Hz from the modulation softpots (max, scale per curve).
    saturatingCurve vcoDeviation{5500, 110};    // type 2, tone modulation (test mode 128)
    saturatingCurve balanceDeviation{4000, 60}; // type 3, low-frequency tone (test mode 14)
    saturatingCurve dtmfDeviation{4500, 20};    // type 14 (test mode 3)
    saturatingCurve select5Deviation{4600, 21}; // type 15 (test mode 4)
    saturatingCurve vys1200Deviation{4400, 19}; // type 24 (test mode 4)
    saturatingCurve mpt1327Deviation{4500, 22}; // type 5 (test mode 5)
    saturatingCurve hstDeviation{4300, 20};     // type 16 (test mode 7)
    // Modulator sensitivity across the band, a factor per transmit point.
    pointValues deviationFactor{0.94, 0.96, 0.98, 1.0, 1.02, 1.04, 1.06};

    // Receive side. Audio level in volts from the rated volume (type 8),
    // heard only while the squelch is open.
    saturatingCurve audioVolts{4.0, 200};
    double audioHissVolts = 0.002; // squelch closed, or keyed
    // Front end filter: a signal loses loss x (value - peak)^2 dB (at most
    // 40 dB) on its way to the detector; peak per receive point.
    pointValues frontEndPeak{42, 60, 91, 109, 140, 157, 190};
    double frontEndLossPerStep2 = 0.01;
    // RSSI detector: the DAC value at the reference level, per dB above it.
    double rssiReferenceDbm = -118;
    double rssiDacAtReference = 110;
    double rssiDacPerDb = -1.33;
    // Auto squelch: the value an auto-tune finds at the reference level and
    // per dB above it; a squelch value opens at the level that tunes it.
    double squelchReferenceDbm = -118;
    double squelchValueAtReference = 26;
    double squelchValuePerDb = -1.0;
    // An open squelch closes only this far below where it opens.
    double squelchHysteresisDb = 0;

    bool operator==(const rfModel&) const = default;

    double powerW(int point, double value) const;
    double frequencyErrorPpm(double warp) const;
    double frontEndLossDb(int rxPoint, double value) const;
    int rssiDac(double levelDbm) const;
    int autoSquelchValue(double levelDbm) const;
    double squelchOpensAtDbm(double value) const;
};

// The signal a test set's generator puts on the radio's antenna.
struct rfInput {
    bool on = false;
    double frequencyHz = 0;
    double levelDbm = -140;
};

// Throws std::invalid_argument with the reason; returns false for a key that
// is not an rf_ key.
bool parseRfKey(rfModel& model, std::string_view key, std::string_view value);
// The model as profile lines (only what differs from the defaults).
std::string rfModelText(const rfModel& model);

} // namespace sim
