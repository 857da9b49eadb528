/*
 * Picks the folder file dialogs start in and remembers the folder of the last archive used. The
 * remembered folder lives in a function-local static set by rememberArchive and cleared by forget.
 * forDialogs takes it if it is an existing directory the process may write, else the documents
 * location under the same test, else the home folder.
 */
#include "shell/startFolder.h"

#include <QDir>
#include <QStandardPaths>

#include <filesystem>

#include <unistd.h>

namespace {

std::string& lastArchiveFolder() {
    static std::string folder; // the window thread's only
    return folder;
}

bool writableFolder(const std::string& path) {
    std::error_code error;
    // An empty path, a filesystem error or a missing write permission all count as not writable;
    // access checks permission for the process's real user.
    return !path.empty() && std::filesystem::is_directory(path, error) && ::access(path.c_str(), W_OK) == 0;
}

} // namespace

namespace startFolder {

void rememberArchive(const std::string& path) {
    std::error_code error;
    // A relative path is resolved against the current directory now, so "radio.arc" with /home/t
    // current stores /home/t; on an error the previous folder is kept.
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    if (!error)
        lastArchiveFolder() = full.parent_path().string();
}

void forget() {
    lastArchiveFolder().clear();
}

std::string forDialogs() {
    const std::string documents =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    for (const std::string& candidate : {lastArchiveFolder(), documents})
        if (writableFolder(candidate))
            return candidate;
    // Home is the last resort and is returned without the writable check.
    return QDir::homePath().toStdString();
}

} // namespace startFolder
