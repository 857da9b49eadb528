/*
 * Builds the backup path from the image's serial number and the local time of the read. It creates
 * the folder and writes the archive through fileModule::create, numbering the name when that name
 * is already taken.
 */
#include "operations/radioBackup.h"

#include <cstdio>
#include <ctime>

namespace {

// More backups of one radio within one second than this means something else
// is wrong; the note then tells.
constexpr int MAX_SAME_SECOND = 100;

bool folderCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

} // namespace

std::string backupFolderName(std::string_view serial) {
    // Trailing blanks and NULs go first, then leading blanks. Example: "  AB/12 " plus a trailing
    // NUL becomes "AB/12", then "AB_12".
    while (!serial.empty() && (serial.back() == ' ' || serial.back() == '\0'))
        serial.remove_suffix(1);
    while (!serial.empty() && serial.front() == ' ')
        serial.remove_prefix(1);
    std::string name;
    for (const char c : serial)
        name += folderCharacter(c) ? c : '_';
    return name.empty() ? "unknown" : name;
}

std::string backupStamp(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    ::localtime_r(&t, &local);
    char text[32];
    // The 32-byte buffer holds the 17 characters of a stamp such as "2026-12-13_045501" with room
    // to spare.
    std::strftime(text, sizeof text, "%Y-%m-%d_%H%M%S", &local);
    return text;
}

backupResult writeBackup(fileModule& files, const radioStorage& image, const std::filesystem::path& root,
                         std::chrono::system_clock::time_point when) {
    backupResult result;
    const auto folder = root / backupFolderName(image.getSerialNumber());
    const std::string stamp = backupStamp(when);
    result.path = folder / (stamp + ".sfp");
    std::filesystem::create_directories(folder, result.reason);
    if (result.reason)
        return result;
    for (int n = 1; n <= MAX_SAME_SECOND; ++n) {
        result.path = folder / (n == 1 ? stamp + ".sfp" : stamp + "_" + std::to_string(n) + ".sfp");
        result.written = files.create(result.path, image, result.reason);
        // Only file_exists moves on to the next number; success or any other error ends the
        // search. After MAX_SAME_SECOND taken names, the last path is returned unwritten with its
        // file_exists reason.
        if (result.written || result.reason != std::errc::file_exists)
            return result;
    }
    return result;
}

UserMessage backupFailedMessage(const backupResult& result) {
    return {"The automatic backup could not be saved: " + result.path.string() + " (" +
                result.reason.message() + ")",
            "NOTE", MessageIcon::Information};
}
