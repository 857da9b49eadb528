#include "foundation/recentFiles.h"

#include <algorithm>

// A relative name is taken in the directory current at start: Read Radio and
// Program All change the current directory, and the list must not change with it.
recentFilesList::recentFilesList(std::filesystem::path file, int count)
    : profile(std::filesystem::absolute(file)), maximum(count) {
    written = profile.writeString(SECTION, "Count", std::to_string(count));
}

std::vector<std::string> recentFilesList::entries() const {
    std::vector<std::string> list;
    for (int i = 0; i < maximum; ++i) {
        auto value = profile.getString(SECTION, std::string(SECTION) + std::to_string(i), "Default");
        if (!value.empty() && value != "Default")
            list.push_back(std::move(value));
    }
    return list;
}

bool recentFilesList::add(const std::string& path) {
    auto list = entries();
    std::erase(list, path);
    list.insert(list.begin(), path);
    return store(list);
}

bool recentFilesList::remove(const std::string& path) {
    auto list = entries();
    std::erase(list, path);
    return store(list);
}

// Every slot is written, an unused one empty, so that no older entry shows
// through.
bool recentFilesList::store(const std::vector<std::string>& list) {
    bool ok = true;
    for (int i = 0; i < maximum; ++i) {
        const auto index = static_cast<std::size_t>(i);
        ok = profile.writeString(SECTION, std::string(SECTION) + std::to_string(i),
                                 index < list.size() ? list[index] : std::string()) &&
             ok;
    }
    return ok;
}
