// Automatic backups: every successful read keeps the image as an archive in
// <backups>/<serial>/<yyyy-mm-dd_hhmmss>.sfp, so that a radio's values before
// anyone changed them can always be found again. A backup never replaces a
// file (a second one within the same second gets "_2", "_3", ...) and the
// program never deletes one. A backup that cannot be written is a note for
// the technician; the read itself has succeeded.
#pragma once

#include "model/radioStorage.h"
#include "operations/UserMessage.h"
#include "operations/fileModule.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

struct backupResult {
    bool written = false;
    std::filesystem::path path; // the file written, or the one that failed
    std::error_code reason;
};

// The folder of a serial number: the text without its padding blanks, every
// character other than a letter, digit, '-' or '_' replaced by '_' (a serial
// is radio data; it must not climb out of the backup directory). "unknown"
// when nothing is left.
std::string backupFolderName(std::string_view serial);

// "2026-12-13_045501" in local time.
std::string backupStamp(std::chrono::system_clock::time_point when);

// Writes the image under root (the backup directory; created when missing).
backupResult writeBackup(fileModule& files, const radioStorage& image, const std::filesystem::path& root,
                         std::chrono::system_clock::time_point when = std::chrono::system_clock::now());

// "The automatic backup could not be saved: PATH (REASON)", caption "NOTE".
UserMessage backupFailedMessage(const backupResult& result);
