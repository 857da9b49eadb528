// The release of the programs, as --version prints it. CMake reads the
// number from this line (the package's version), so it is kept only here.
#pragma once

inline constexpr const char* VELTRA_RELEASE = "0.1.0";
