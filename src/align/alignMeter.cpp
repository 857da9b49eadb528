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
    }
    return "";
}

const char* canonicalUnit(measurement m) {
    switch (m) {
    case measurement::POWER:
        return "W";
    case measurement::FREQUENCY_ERROR:
    case measurement::DEVIATION:
        return "Hz";
    case measurement::AUDIO_LEVEL:
        return "V";
    }
    return "";
}

} // namespace align
