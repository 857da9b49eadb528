// What a port that does not open tells the technician: a heading that names
// what happened, the system's reason, and what to do about it. Only a port
// another program holds keeps the classic heading "COM Port is currently in
// use by another application"; a missing device, a missing permission and a
// first run without a chosen port each have their own, because each has its
// own remedy.
#pragma once

#include "link/LinkErrors.h"
#include "operations/UserMessage.h"

#include <string>

enum class portFailureKind {
    BUSY,          // another program holds the port
    MISSING,       // the device is not there (cable unplugged, wrong device)
    NOT_PERMITTED, // the user may not open the device
    NOT_CHOSEN,    // no port is chosen yet (first run)
    OTHER,         // not a serial device, or another system error
};

// Who reads the advice: the window names its settings, veltra-cli its options.
enum class portAdvice { WINDOW, COMMAND_LINE };

// No port chosen: port number 0 (no com.ini yet) and no device given instead.
portFailureKind classifyPortFailure(int portNumber, const std::string& device, int systemError);

struct portFailureText {
    std::string heading;
    std::string detail; // "/dev/ttyUSB0: No such file or directory"; empty when no port is chosen
    std::string advice;
};

portFailureText describePortFailure(const PortInUseError& error, portAdvice advice);

// The heading, a blank line, the detail and the advice; caption " WARNING".
UserMessage portFailureMessage(const PortInUseError& error, portAdvice advice);
