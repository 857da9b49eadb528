/*
 * Computes what the simulated radio sends and hears from a radioState and its profile's rfModel.
 * Every softpot value comes through valueInUse, which prefers a live write in the test mode's bank
 * and otherwise takes the profile's stored value. radioOutput fills the carrier fields only while
 * keyed: the channel frequency, the reference oscillator's ppm error, power at the transmit point,
 * and deviation for the test mode. On the receive side, receivedLevelDbm admits the generator only
 * near the receive channel and subtracts the front end loss, and the squelch, RSSI and audio
 * values all follow from that level. applyInput is where squelchOpen is refreshed, so the
 * squelch's hysteresis needs input changes to go through it.
 */
#include "sim/rfMeasurement.h"

#include <cmath>

namespace sim {

namespace {

// With the default squelch curve, values 1..63 open between -93 and -155 dBm, so this level keeps
// the squelch shut.
constexpr double NOTHING_DBM = -200;
// A generator further than this from the receive channel is not heard.
constexpr double RECEIVE_WINDOW_HZ = 7500;
// A keyed transmitter never puts out exactly nothing.
constexpr double LEAKAGE_W = 0.0001;

// Test modes (first byte) that modulate the carrier, and with what.
enum modulationMode : int {
    MODE_DTMF = 3,
    MODE_SELECT5_VYS1200 = 4,
    MODE_MPT1327 = 5,
    MODE_HST = 7,
    MODE_BALANCE = 14,
    MODE_VCO = 128,
};

// Softpot type numbers whose values feed the rfModel curves, as listed beside those curves.
constexpr int TYPE_VCO = 2;
constexpr int TYPE_BALANCE = 3;
constexpr int TYPE_MPT1327 = 5;
constexpr int TYPE_SQUELCH = 7;
constexpr int TYPE_RATED_VOLUME = 8;
constexpr int TYPE_REF_OSC = 11;
constexpr int TYPE_FRONT_END = 13;
constexpr int TYPE_DTMF = 14;
constexpr int TYPE_SELECT5 = 15;
constexpr int TYPE_HST = 16;
constexpr int TYPE_VYS1200 = 24;

// Falls back to the first point with a nonzero code, then to 1, so callers can use the result
// minus 1 as an index; e.g. rxPoint 0 and rxPoints {0, 0, 37, ...} give 3.
int selectedPoint(const radioState& s, bool tx) {
    const int selected = tx ? s.txPoint : s.rxPoint;
    if (selected != 0) {
        return selected;
    }
    const auto& codes = tx ? s.radio.txPoints : s.radio.rxPoints;
    for (int i = 0; i < POINT_COUNT; ++i) {
        if (codes[static_cast<std::size_t>(i)] != 0) {
            return i + 1;
        }
    }
    return 1;
}

// A channel request's code wins; before any request, the code stored at the selected point is
// used.
double channelHz(const radioState& s, bool tx) {
    const int code = tx ? s.txCode : s.rxCode;
    if (code >= 0) {
        return pointFrequencyHz(s.radio, code);
    }
    const auto& codes = tx ? s.radio.txPoints : s.radio.rxPoints;
    return pointFrequencyHz(s.radio, codes[static_cast<std::size_t>(selectedPoint(s, tx) - 1)]);
}

// The signalling deviation of test mode 4 is Select 5's or VYS1200's:
// whichever was written live last.
int select5OrVys1200(const radioState& s) {
    // When both are live, the later of the two in liveWrites decides.
    const bool select5Live = s.live.count({TYPE_SELECT5, 0, 0}) > 0;
    const bool vysLive = s.live.count({TYPE_VYS1200, 0, 0}) > 0;
    if (select5Live && vysLive) {
        for (auto it = s.liveWrites.rbegin(); it != s.liveWrites.rend(); ++it) {
            if (it->type == TYPE_SELECT5 || it->type == TYPE_VYS1200) {
                return it->type;
            }
        }
    }
    // Only VYS1200 live, or neither live on a radio without Select 5, gives VYS1200; every other
    // case gives Select 5.
    if (vysLive || (!select5Live && !s.radio.supports(TYPE_SELECT5))) {
        return TYPE_VYS1200;
    }
    return TYPE_SELECT5;
}

// Gives 0 until a test mode is set, and 0 for modes that carry no modulation.
double deviationHz(const radioState& s, int txPoint) {
    if (!s.testModeSet) {
        return 0;
    }
    const rfModel& m = s.radio.rf;
    const double factor = m.deviationFactor[static_cast<std::size_t>(txPoint - 1)];
    // Signalling tones follow the channel spacing of the test mode.
    const int spacing = s.testMode[2];
    // Byte 2 of the test mode scales signalling only: 2 gives 1.0, 1 gives 0.8, any other value
    // 0.5. E.g. DTMF value 20 on {4500, 20} is 4500 x tanh(1) = 3427 Hz; at point 4 (factor 1.0)
    // with spacing 1 it becomes 2742 Hz.
    const double spacingFactor = spacing == 2 ? 1.0 : spacing == 1 ? 0.8 : 0.5;
    auto signalling = [&](const saturatingCurve& c, int type) {
        // Signalling softpots are single values, so point 0 is read; VCO and balance below read
        // the transmit point and skip the spacing factor.
        return c.at(valueInUse(s, type, 0)) * factor * spacingFactor;
    };
    switch (s.testMode[0]) {
    case MODE_VCO:
        return m.vcoDeviation.at(valueInUse(s, TYPE_VCO, txPoint)) * factor;
    case MODE_BALANCE:
        return m.balanceDeviation.at(valueInUse(s, TYPE_BALANCE, txPoint)) * factor;
    case MODE_DTMF:
        return signalling(m.dtmfDeviation, TYPE_DTMF);
    case MODE_SELECT5_VYS1200: {
        const int type = select5OrVys1200(s);
        return signalling(type == TYPE_SELECT5 ? m.select5Deviation : m.vys1200Deviation, type);
    }
    case MODE_MPT1327:
        return signalling(m.mpt1327Deviation, TYPE_MPT1327);
    case MODE_HST:
        return signalling(m.hstDeviation, TYPE_HST);
    default:
        return 0; // an unmodulated carrier
    }
}

// Hiss while keyed or while the squelch is closed; otherwise the rated-volume curve, e.g. value
// 200 on the default {4.0, 200} gives 3.05 V.
double audioVolts(const radioState& s) {
    const rfModel& m = s.radio.rf;
    if (s.keyed) {
        return m.audioHissVolts;
    }
    if (!squelchOpenNow(s)) {
        return m.audioHissVolts;
    }
    return m.audioVolts.at(valueInUse(s, TYPE_RATED_VOLUME, 0));
}

} // namespace

// E.g. base 6000 and code 40: 6000 x 25000 + 40 x 5000 = 150.2 MHz.
double pointFrequencyHz(const radioProfile& radio, int code) {
    return radio.frequencyBase * 25000.0 + code * 5000.0;
}

// Unknown types and types with no stored values give 0; the bank comes from the test mode only
// once one has been set.
std::uint32_t valueInUse(const radioState& s, int type, int point) {
    const softpotTypeInfo* info = findSoftpotType(type);
    if (!info) {
        return 0;
    }
    const int bank = bankFor(*info, s.testModeSet ? &s.testMode : nullptr);
    // Single-value types always use point 0, whatever point is passed, so they match live writes
    // keyed with point 0.
    const int p = info->side == softpotSide::NONE ? 0 : point;
    if (const auto live = s.live.find({type, bank, p}); live != s.live.end()) {
        return live->second;
    }
    const auto stored = s.radio.softpots.find(type);
    if (stored == s.radio.softpots.end()) {
        return 0;
    }
    // Point p is stored in column p - 1, and point 0 in column 0.
    return stored->second[static_cast<std::size_t>(bank)][static_cast<std::size_t>(p > 0 ? p - 1 : 0)];
}

radioEmission radioOutput(const radioState& s) {
    // Audio is filled even when unkeyed; the other fields keep their zero defaults.
    radioEmission e;
    e.audioV = audioVolts(s);
    if (!s.keyed) {
        return e;
    }
    const rfModel& m = s.radio.rf;
    const int txPoint = selectedPoint(s, true);
    e.carrier = true;
    e.nominalHz = channelHz(s, true);
    // E.g. warp 261.5 against zero 251.5: 0.02 x 10 + 0.00002 x 100 = 0.202 ppm, about +30 Hz at
    // 150.2 MHz.
    const double ppm = m.frequencyErrorPpm(valueInUse(s, TYPE_REF_OSC, 0));
    e.carrierHz = e.nominalHz * (1 + ppm * 1e-6);
    // Below the power onset the curve gives 0 W, so the floor keeps a small output while keyed.
    e.powerW = std::max(m.powerW(txPoint, valueInUse(s, TYPE_TX_POWER, txPoint)), LEAKAGE_W);
    e.deviationHz = deviationHz(s, txPoint);
    return e;
}

double receivedLevelDbm(const radioState& s) {
    // The generator must be on and within 7.5 kHz of the receive channel.
    if (!s.input.on || std::abs(s.input.frequencyHz - channelHz(s, false)) > RECEIVE_WINDOW_HZ) {
        return NOTHING_DBM;
    }
    const int rxPoint = selectedPoint(s, false);
    // Front end loss applies only on radios that support the front end softpot.
    const double loss = s.radio.supports(TYPE_FRONT_END)
                            ? s.radio.rf.frontEndLossDb(rxPoint, valueInUse(s, TYPE_FRONT_END, rxPoint))
                            : 0;
    return s.input.levelDbm - loss;
}

std::optional<int> rssiDacNow(const radioState& s) {
    if (!s.input.on) {
        return std::nullopt;
    }
    // Off channel this is the DAC at -200 dBm; with the defaults 110 - 1.33 x (-82), rounded to
    // 219.
    return s.radio.rf.rssiDac(receivedLevelDbm(s));
}

bool squelchOpenNow(const radioState& s) {
    const rfModel& m = s.radio.rf;
    const int rxPoint = selectedPoint(s, false);
    // E.g. squelch value 30 with the defaults opens at -118 + (30 - 26) / -1 = -122 dBm.
    const double opensAt = s.radio.supports(TYPE_SQUELCH)
                               ? m.squelchOpensAtDbm(valueInUse(s, TYPE_SQUELCH, rxPoint))
                               : m.squelchReferenceDbm;
    const double level = receivedLevelDbm(s);
    return level >= opensAt || (s.squelchOpen && level >= opensAt - m.squelchHysteresisDb);
}

void applyInput(radioState& s, const rfInput& input) {
    // The first call records how the old input left the squelch, so the second call can apply
    // hysteresis to the new level. E.g. with 3 dB hysteresis and opening at -122, a step from -120
    // to -124 dBm keeps it open.
    s.squelchOpen = squelchOpenNow(s); // what the signal so far left
    s.input = input;
    s.squelchOpen = squelchOpenNow(s);
}

std::optional<int> tunedSquelchNow(const radioState& s) {
    if (!s.input.on) {
        return std::nullopt;
    }
    // E.g. -110 dBm with the defaults tunes to 26 - 8 = 18.
    return s.radio.rf.autoSquelchValue(receivedLevelDbm(s));
}

} // namespace sim
