// What a test set measures, and the units readings come in. Every reading
// leaves the instrument layer in one canonical unit per measurement, so that
// callers never convert:
//   Power            W   (forward power at the radio's antenna port: the pad
//                         loss between radio and test set is added back)
//   FrequencyError   Hz  (measured minus expected; ppm is converted with the
//                         frequency the reading was taken at)
//   Deviation        Hz  (FM peak deviation)
//   AudioLevel       V   (RMS; dBm is taken across 600 ohms, 0 dBm = 0.775 V)
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace instrument {

enum class Measurement { Power, FrequencyError, Deviation, AudioLevel };

constexpr std::array<Measurement, 4> ALL_MEASUREMENTS = {Measurement::Power, Measurement::FrequencyError,
                                                         Measurement::Deviation, Measurement::AudioLevel};

// The profile's key prefix and the CLI's name: "power", "frequency_error",
// "deviation", "audio_level".
std::string_view measurementName(Measurement what);
std::optional<Measurement> measurementFromName(std::string_view name);
// "W", "Hz", "Hz", "V".
std::string_view canonicalUnit(Measurement what);

// The units a profile may give for a reply.
enum class Unit { W, mW, dBm, Hz, kHz, ppm, V, mV };

std::string_view unitName(Unit unit);
// Only the units that make sense for the measurement ("dBm" is no unit of
// frequency error).
std::optional<Unit> unitFromName(Measurement what, std::string_view name);

// The reply value in the canonical unit of `what`. freqHz is needed for ppm.
double toCanonical(Measurement what, Unit unit, double value, double freqHz);

} // namespace instrument
