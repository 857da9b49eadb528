// Feeds arbitrary bytes to the instrument profile reader, the address parser
// and the reading parser: a profile a shop writes and a reply a test set
// sends must end in a value or an error, never in a crash.
#include "instrument/Address.h"
#include "instrument/InstrumentErrors.h"
#include "instrument/InstrumentProfile.h"
#include "instrument/readingReply.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace instrument;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const InstrumentProfile p = parseInstrumentProfile(text, "fuzz.profile");
        p.matches(text);
        for (const Measurement what : ALL_MEASUREMENTS)
            if (const auto* c = p.commands(what); c != nullptr && (c->query.empty() || c->field < 1))
                std::abort();
        expandCommand(text, 450012500.0, -47.0);
    } catch (const ProfileError& e) {
        // Every profile error names the file first.
        if (std::string_view(e.what()).substr(0, 12) != "fuzz.profile")
            std::abort();
    }

    try {
        parseAddress(text);
    } catch (const BadAddress&) {
    }

    MeasurementCommands status;
    status.query = "FETC?";
    status.field = 2;
    status.validField = 1;
    for (const MeasurementCommands& c : {MeasurementCommands{}, status}) {
        try {
            const double value = readingValue(Measurement::Power, c, text);
            if (!std::isfinite(value) || std::fabs(value) >= OVER_RANGE)
                std::abort();
        } catch (const InstrumentError&) {
        }
    }
    isNoError(text);
    return 0;
}
