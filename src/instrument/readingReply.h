// The value of a reading taken from the instrument's reply text, in the unit
// the profile gives (conversion to the canonical unit is Measurement's job).
#pragma once

#include "instrument/InstrumentProfile.h"

#include <string_view>

namespace instrument {

// SCPI's over-range and not-a-number value is 9.91E37: anything from 9.9E37 up
// is no reading.
constexpr double OVER_RANGE = 9.9e37;

// Throws InvalidReading when the validity field says so or the value is
// over-range, NotANumber when the field is missing or holds no number.
double readingValue(Measurement what, const MeasurementCommands& commands, std::string_view reply);

// An error queue reply that means "no error": its code (before the first
// comma) is 0 or +0.
bool isNoError(std::string_view errorReply);

} // namespace instrument
