// What a screen makes of the answer to the radio's auto-tune request: a value
// is taken only when the radio tuned and the value lies in the softpot's
// range. A refusal (0x86) leaves the value at 0; a 0 is the radio's own word
// for a point it could not tune.
#pragma once

#include <cstdint>

enum class autoTuneOutcome {
    TUNED,        // the value is the softpot's new value
    REFUSED,      // the radio does not auto-tune this softpot
    NOT_POSSIBLE, // 0 or a value outside the range: nothing to take
};

constexpr autoTuneOutcome judgeAutoTune(bool refused, std::uint32_t value, int minimum, int maximum) {
    if (refused)
        return autoTuneOutcome::REFUSED;
    if (value < static_cast<std::uint32_t>(minimum) || value > static_cast<std::uint32_t>(maximum))
        return autoTuneOutcome::NOT_POSSIBLE;
    return autoTuneOutcome::TUNED;
}

// Runs a request whose refusal (0x86) clears `flag` in the image, and sets
// the flag again if it was set: the refusal speaks of the value tried, not of
// the procedure the radio was read with, which would otherwise drop out of
// the menus, Program All and the report. True when the radio refused.
template <class Image, class Flag, class Request>
bool refusedKeepingFlag(Image& image, Flag flag, Request&& request) {
    const bool supported = image.isSupported(flag);
    request();
    const bool refused = !image.isSupported(flag);
    if (supported)
        image.setSupported(flag);
    return refused;
}
