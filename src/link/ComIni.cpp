/*
 * Reads and writes the selected COM port number in com.ini under configDirectory(). A missing or
 * unreadable file gives -1, and content without a usable digit gives 0.
 */
#include "link/ComIni.h"

#include "link/ProgramDirectory.h"
#include "link/profileFields.h"

#include <cstdio>

namespace {
constexpr std::size_t READ_LIMIT = 2000;
}

std::string comIniPath() {
    return configDirectory() + "/com.ini";
}

int readComIni(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return -1;
    }
    char text[READ_LIMIT];
    const std::size_t size = std::fread(text, 1, sizeof text, file);
    std::fclose(file);
    const auto field = readProfileField(std::string_view(text, size), 1, 1);
    // Only one character is read. So "COM Port Id :12" gives 1, and a port above 9 cannot be read
    // back.
    if (!field || field->empty() || (*field)[0] < '0' || (*field)[0] > '9') {
        return 0;
    }
    return (*field)[0] - '0';
}

int readComIni() {
    return readComIni(comIniPath());
}

bool writeComIni(const std::string& path, int portNumber) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fprintf(file, "COM Port Id :%d\n ", portNumber) > 0;
    // fclose runs first in this expression, so the file is closed even when fprintf failed.
    return std::fclose(file) == 0 && written;
}

bool writeComIni(int portNumber) {
    return writeComIni(comIniPath(), portNumber);
}
