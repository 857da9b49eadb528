/*
 * Loads and saves the Instrument section of an ini file through privateProfile and validates the
 * loss value. load reads Address, Profile and LossDb as strings. A LossDb that parseLossDb rejects
 * leaves lossDb at 0 and records the reason in problem, while an empty or missing one silently
 * stays 0.
 */
#include "link/instrumentSettings.h"

#include "link/ProgramDirectory.h"
#include "link/privateProfile.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {
constexpr const char* SECTION = "Instrument";
constexpr const char* ADDRESS = "Address";
constexpr const char* PROFILE = "Profile";
constexpr const char* LOSS_DB = "LossDb";
constexpr double MAX_LOSS_DB = 60.0;
} // namespace

std::optional<double> parseLossDb(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    // from_chars must consume the whole text: "0.6" gives 0.6. Text with a trailing " dB" or a
    // leading space is rejected, as are empty text, inf, nan, negatives and anything above 60.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value) || value < 0 ||
        value > MAX_LOSS_DB)
        return std::nullopt;
    return value;
}

instrumentSettings instrumentSettings::load() {
    return load(std::filesystem::path(configDirectory()) / FILE_NAME);
}

instrumentSettings instrumentSettings::load(const std::filesystem::path& file) {
    const privateProfile ini(file);
    instrumentSettings s;
    s.address = ini.getString(SECTION, ADDRESS, "");
    s.profile = ini.getString(SECTION, PROFILE, "");
    const std::string loss = ini.getString(SECTION, LOSS_DB, "");
    if (!loss.empty()) {
        if (const auto value = parseLossDb(loss))
            s.lossDb = *value;
        else
            s.problem = file.string() + ": [Instrument] LossDb=" + loss + " is not a loss from 0 to 60 dB; 0 is used";
    }
    return s;
}

bool instrumentSettings::save(const std::filesystem::path& file) const {
    const privateProfile ini(file);
    char loss[32];
    // %g writes 0.6 as "0.6" and 0 as "0", both of which parseLossDb reads back.
    std::snprintf(loss, sizeof loss, "%g", lossDb);
    // && stops at the first failed write, so any later keys are left unwritten.
    return ini.writeString(SECTION, ADDRESS, address) && ini.writeString(SECTION, PROFILE, profile) &&
           ini.writeString(SECTION, LOSS_DB, loss);
}
