// Where Veltra's files are. The program directory is the directory of the
// running executable (the application and tests may set it). From it follow:
// - the data directory (model catalogue, bbo.cfg, the pictures): the program
//   directory itself in the build tree and a portable copy, else
//   <prefix>/share/veltra of an installed or unpacked package;
// - the configuration directory (com.ini, serialports.ini, Veltra.ini): the
//   program directory while the user can write there, else
//   $XDG_CONFIG_HOME/veltra (~/.config/veltra);
// - the manual: <prefix>/share/veltra/manual (a system may drop /usr/share/doc);
// - the automatic backups: $XDG_DATA_HOME/veltra/backups.
#pragma once

#include <filesystem>
#include <string>

// Without a trailing separator, so that callers append "/com.ini" etc.
std::string programDirectory();
void setProgramDirectory(const std::string& directory);

std::string dataDirectory();
std::string dataDirectoryFor(const std::string& programDirectory);

// True while com.ini and its companions stay beside the program.
bool programDirectoryWritable();
// Created (mode 0700) when it is the XDG directory and missing.
std::string configDirectory();
// $XDG_CACHE_HOME/veltra (~/.cache/veltra), created when missing.
std::string cacheDirectory();
// $XDG_DATA_HOME/veltra/backups (~/.local/share/veltra/backups): the archives
// every read keeps, one folder per serial number. Created when missing. It is
// user data, not configuration, so it never lies beside the program.
std::string backupDirectory();
// $XDG_DATA_HOME/veltra (~/.local/share/veltra): the history database and its
// outbox. Created when missing.
std::string dataHomeDirectory();

// A relative file name the program writes into the current directory
// (display.txt): kept while the current directory is writable, else placed in
// the cache directory. Absolute paths are returned unchanged.
std::filesystem::path writableWorkingFile(const std::filesystem::path& name);

// Veltra.ini: in the current directory as a relative name while the program
// directory is writable, else in the configuration directory.
std::filesystem::path recentFilesPath(const std::string& fileName);

// The HTML manual: <prefix>/share/veltra/manual (build/share/veltra/manual
// in the build tree), unless set (tests). /usr/share/doc/veltra only points
// there: minimal systems leave the documentation directory out.
std::string manualDirectory();
void setManualDirectory(const std::string& directory);
