// Where the history lives. Without a choice it is the SQLite file
// $XDG_DATA_HOME/veltra/history.sqlite3 (~/.local/share/veltra/), created on
// first use; a shop names its server in options.ini in the configuration
// directory:
//     [Options]
//     history = postgresql://veltra@historyhost/veltra
// and --history URL overrides both for one command. Every event goes first
// into the outbox, an SQLite file beside the default history.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

enum class historyEngine { SQLITE, POSTGRESQL };

struct historyLocation {
    historyEngine engine = historyEngine::SQLITE;
    std::string connection; // for the engine: a file path, or a libpq URL
    std::string display;    // for messages: the path, or the URL without its password
};

// "postgresql://user[:password]@host[:port]/database[?...]" (also
// "postgres://"), "sqlite:PATH", or a file path. Throws historyError for any
// other scheme and for an empty text.
historyLocation historyLocationFrom(std::string_view url);

std::filesystem::path defaultHistoryFile();
std::filesystem::path historyOutboxFile();

// The value of the "history" key (any case) in the [Options] section of the
// options file; nullopt when the file or the key is missing or empty.
std::optional<std::string> configuredHistoryUrl(const std::filesystem::path& optionsFile);
// options.ini in the configuration directory.
std::filesystem::path historyOptionsFile();

// The command line's URL, else the configured one, else the default file.
historyLocation chooseHistoryLocation(const std::optional<std::string>& commandLine);
