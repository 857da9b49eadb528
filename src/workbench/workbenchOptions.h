// The workbench's own settings, kept in options.ini in the configuration
// directory (beside com.ini): section "Options", key "AutomaticBackups"
// ("1" or "0"; on when missing).
#pragma once

#include "link/privateProfile.h"

#include <filesystem>

class workbenchOptions {
public:
    static constexpr const char* FILE_NAME = "options.ini";

    // The file in the configuration directory.
    workbenchOptions();
    explicit workbenchOptions(std::filesystem::path file) : profile(std::move(file)) {}

    bool automaticBackups() const;
    // False when the file cannot be written.
    bool setAutomaticBackups(bool on) const;
    const std::filesystem::path& file() const { return profile.file(); }

private:
    privateProfile profile;
};
