// What the simulated radio puts out and hears at this moment, from its state
// and its profile's RF model: the carrier while keyed (power, frequency,
// deviation of the test mode's modulation), the audio at its speaker, and
// what its receiver makes of the signal the test set applies. A live value
// (write mode 2) counts until a reset drops it; otherwise the stored one.
#pragma once

#include "sim/radioState.h"

#include <optional>

namespace sim {

struct radioEmission {
    bool carrier = false; // keyed
    double nominalHz = 0; // the transmit channel
    double carrierHz = 0; // with the reference oscillator's error
    double powerW = 0;
    double deviationHz = 0; // of the modulation the test mode selects
    double audioV = 0;      // at the speaker (receive)
};

radioEmission radioOutput(const radioState& state);

// The level at the receiver's detector: the applied level less the front
// end filter's loss, or nothing (-200 dBm) off the receive channel.
double receivedLevelDbm(const radioState& state);
// The RSSI DAC value and the squelch an auto-tune finds while the test set's
// generator is on; nothing while it is off (the profile's fixed answers hold).
std::optional<int> rssiDacNow(const radioState& state);
std::optional<int> tunedSquelchNow(const radioState& state);
// Whether the squelch lets the signal through now: from where the squelch
// value opens it, or, when it was open, down to the hysteresis below that.
bool squelchOpenNow(const radioState& state);
// The test set's generator changes what the antenna gets.
void applyInput(radioState& state, const rfInput& input);

// The value of softpot `type` the radio uses now at `point` (0 for single
// values): the live one, else the stored one of the test mode's bank.
std::uint32_t valueInUse(const radioState& state, int type, int point);
// Hz of a point code: base x 25 kHz + code x 5 kHz.
double pointFrequencyHz(const radioProfile& radio, int code);

} // namespace sim
