// The folder a file dialog opens in. Never the current directory: Read Radio
// makes the program's directory current, and an installed program's
// directory (/usr/bin) is no place the technician can save in.
#pragma once

#include <string>

namespace startFolder {

// An archive was loaded or saved at path: later dialogs open beside it.
void rememberArchive(const std::string& path);
void forget(); // for tests

// The folder of the archive used last while it is a folder the user can
// write, else the user's documents folder, else the home folder.
std::string forDialogs();

} // namespace startFolder
