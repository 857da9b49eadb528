// A history that cannot be opened, read or written: the message says what and
// why in words a technician can act on. Recording never lets it escape
// (historyRecorder); queries pass it on.
#pragma once

#include <stdexcept>

class historyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
