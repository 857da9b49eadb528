/*
 * Keeps the automatic-backups switch through privateProfile in the options file of the
 * configuration directory. Any value but "0", including a missing key, reads as on.
 */
#include "workbench/workbenchOptions.h"

#include "link/ProgramDirectory.h"

namespace {
constexpr const char* SECTION = "Options";
constexpr const char* AUTOMATIC_BACKUPS = "AutomaticBackups";
} // namespace

workbenchOptions::workbenchOptions() : profile(std::filesystem::path(configDirectory()) / FILE_NAME) {}

bool workbenchOptions::automaticBackups() const {
    return profile.getString(SECTION, AUTOMATIC_BACKUPS, "1") != "0";
}

bool workbenchOptions::setAutomaticBackups(bool on) const {
    return profile.writeString(SECTION, AUTOMATIC_BACKUPS, on ? "1" : "0");
}
