/*
 * Gives each measurement its name as text and its canonical unit, the unit that meter readings and
 * limit windows use; squelch opening is read in W, as a power. A value outside the enumerators
 * gets an empty string.
 */
#include "align/alignMeter.h"

namespace align {

const char* measurementName(measurement m) {
    switch (m) {
    case measurement::POWER:
        return "power";
    case measurement::FREQUENCY_ERROR:
        return "frequency_error";
    case measurement::DEVIATION:
        return "deviation";
    case measurement::AUDIO_LEVEL:
        return "audio_level";
    case measurement::FILTER_LOSS:
        return "filter_loss";
    case measurement::SQUELCH_OPENING:
        return "squelch_opening";
    case measurement::RSSI_ERROR:
        return "rssi_error";
    }
    return "";
}

const char* canonicalUnit(measurement m) {
    switch (m) {
    case measurement::POWER:
    case measurement::SQUELCH_OPENING:
        return "W";
    case measurement::FREQUENCY_ERROR:
    case measurement::DEVIATION:
        return "Hz";
    case measurement::AUDIO_LEVEL:
        return "V";
    case measurement::FILTER_LOSS:
        return "dB";
    case measurement::RSSI_ERROR:
        return "steps";
    }
    return "";
}

} // namespace align
