/*
 * Resolves the directories the program reads and writes, starting from the executable's own
 * directory. That directory is found once through /proc/self/exe and cached under a mutex, unless
 * it was set beforehand. The data and manual locations follow from it by the ../share/veltra
 * layout. Configuration stays beside the program while that directory is writable; otherwise it
 * goes under the XDG base directories, as do the cache, backup and data-home directories, which
 * are created on demand.
 */
#include "link/ProgramDirectory.h"

#include <cstdlib>
#include <mutex>
#include <optional>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
std::mutex directoryMutex;
std::optional<std::string> chosenDirectory;
std::optional<std::string> chosenManual;

constexpr const char* APP_NAME = "veltra";
// A file every data directory holds; its presence beside the program marks a
// build tree or a portable copy.
constexpr const char* DATA_MARKER = "models.catalogue";

std::string executableDirectory() {
    std::error_code error;
    // On any error, or a path without a parent, the current directory "." stands in.
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error || !exe.has_parent_path()) {
        return ".";
    }
    return exe.parent_path().string();
}

// X_OK is checked along with W_OK because creating a file inside a directory needs search
// permission as well as write permission.
bool writable(const fs::path& directory) {
    return ::access(directory.c_str(), W_OK | X_OK) == 0;
}

std::string homeDirectory() {
    // HOME counts only when it is absolute; otherwise the password database entry serves, then
    // /tmp.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
        return home;
    }
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return "/tmp";
}

// The XDG base directory: the variable when it holds an absolute path
// (relative ones are to be ignored), else the default under the home directory.
fs::path xdgBase(const char* variable, const char* underHome) {
    if (const char* value = std::getenv(variable); value != nullptr && *value == '/') {
        return value;
    }
    return fs::path(homeDirectory()) / underHome;
}

// Missing components are created with mode 0700, as the XDG rules ask; an
// existing directory keeps its mode. Failure is left to the write that follows.
std::string ensureDirectory(const fs::path& directory) {
    // Builds the path one component at a time: /home/u/.config/veltra creates /home, /home/u,
    // /home/u/.config, then the leaf. The root alone has no relative path and is skipped, and
    // mkdir failures such as EEXIST are ignored.
    fs::path partial;
    for (const auto& part : directory) {
        partial /= part;
        if (!partial.has_relative_path()) {
            continue;
        }
        ::mkdir(partial.c_str(), 0700);
    }
    return directory.string();
}
} // namespace

std::string programDirectory() {
    std::lock_guard lock(directoryMutex);
    // Looked up on first use only, so a setProgramDirectory call before that prevents the lookup
    // entirely.
    if (!chosenDirectory) {
        chosenDirectory = executableDirectory();
    }
    return *chosenDirectory;
}

void setProgramDirectory(const std::string& directory) {
    std::string trimmed = directory;
    // Trailing slashes go but a lone "/" stays: "/opt/v//" becomes "/opt/v", and an empty string
    // becomes ".".
    while (trimmed.size() > 1 && trimmed.back() == '/') {
        trimmed.pop_back();
    }
    std::lock_guard lock(directoryMutex);
    chosenDirectory = trimmed.empty() ? std::string(".") : trimmed;
}

std::string dataDirectoryFor(const std::string& program) {
    std::error_code error;
    const fs::path shared = fs::path(program) / ".." / "share" / APP_NAME;
    // The share directory is chosen only when the marker file is missing beside the program;
    // filesystem errors count as false, so the program directory is the fallback.
    if (!fs::exists(fs::path(program) / DATA_MARKER, error) && fs::is_directory(shared, error)) {
        return shared.lexically_normal().string();
    }
    return program;
}

std::string dataDirectory() {
    return dataDirectoryFor(programDirectory());
}

bool programDirectoryWritable() {
    return writable(programDirectory());
}

std::string configDirectory() {
    const std::string program = programDirectory();
    if (writable(program)) {
        return program;
    }
    return ensureDirectory(xdgBase("XDG_CONFIG_HOME", ".config") / APP_NAME);
}

std::string cacheDirectory() {
    return ensureDirectory(xdgBase("XDG_CACHE_HOME", ".cache") / APP_NAME);
}

std::string backupDirectory() {
    return ensureDirectory(xdgBase("XDG_DATA_HOME", ".local/share") / APP_NAME / "backups");
}

std::string dataHomeDirectory() {
    return ensureDirectory(xdgBase("XDG_DATA_HOME", ".local/share") / APP_NAME);
}

fs::path writableWorkingFile(const fs::path& name) {
    if (name.is_absolute() || writable(".")) {
        return name;
    }
    return fs::path(cacheDirectory()) / name;
}

fs::path recentFilesPath(const std::string& fileName) {
    if (programDirectoryWritable()) {
        return fileName;
    }
    return fs::path(configDirectory()) / fileName;
}

std::string manualDirectory() {
    {
        // The lock is released before programDirectory is called, because that call takes the same
        // non-recursive mutex.
        std::lock_guard lock(directoryMutex);
        if (chosenManual) {
            return *chosenManual;
        }
    }
    return (fs::path(programDirectory()) / ".." / "share" / APP_NAME / "manual").lexically_normal().string();
}

void setManualDirectory(const std::string& directory) {
    std::lock_guard lock(directoryMutex);
    // An empty string removes the override, so the derived location applies again.
    if (directory.empty()) {
        chosenManual.reset();
    } else {
        chosenManual = directory;
    }
}
