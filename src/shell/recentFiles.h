// The recent-files list of the application, kept in the private profile file
// ".\Veltra.ini" of the current directory: section "MRU", key "Count" with
// the number of entries (written at every start), keys "MRU0".."MRU3" with
// file paths, index 0 the newest. A missing key reads "Default", meaning
// empty. Archives loaded or saved are added in front (the workbench keeps the
// list); an entry that is added again moves to the front.
#pragma once

#include "link/privateProfile.h"

#include <string>
#include <vector>

class recentFilesList {
public:
    static constexpr const char* FILE_NAME = "Veltra.ini";
    static constexpr const char* SECTION = "MRU";

    // Writes "Count" into the file.
    recentFilesList(std::filesystem::path file, int count);

    int count() const { return maximum; }
    // The non-empty entries, newest first.
    std::vector<std::string> entries() const;
    bool countWritten() const { return written; }

    // Puts path in front, dropping its older entry and the oldest beyond the
    // count. False when the file cannot be written.
    bool add(const std::string& path);
    // Drops the entry of path; the later ones move up.
    bool remove(const std::string& path);

private:
    bool store(const std::vector<std::string>& list);

    privateProfile profile;
    int maximum;
    bool written = false;
};
