/*
 * Turns a failure to open the port into a heading, a detail line and advice, then joins them into
 * one message. classifyPortFailure picks the kind from the chosen port and the system error.
 * describePortFailure builds each part from that kind, and adviceFor words the remedy for the
 * window or for the command line. portFailureMessage lays the parts out for display.
 */
#include "operations/portFailureMessage.h"

#include <cerrno>
#include <cstring>

namespace {

const char* const BUSY_HEADING = "COM Port is currently in use by another application";
const char* const CAPTION = " WARNING";

// "COM3"; a device given directly (veltra-cli --device) has no number of its own.
std::string portName(const PortInUseError& error) {
    // Example: port number 0 with device /dev/ttyUSB0 gives that path; port number 3 gives "COM3"
    // whether or not a device is named.
    if (error.portNumber() < 1 && !error.device().empty())
        return error.device();
    return "COM" + std::to_string(error.portNumber());
}

std::string adviceFor(portFailureKind kind, portAdvice audience) {
    const bool window = audience == portAdvice::WINDOW;
    switch (kind) {
    case portFailureKind::BUSY:
        return "Another program holds the port: close it (a terminal program, another Veltra). "
               "ModemManager may be probing the cable: stop it (sudo systemctl stop ModemManager) "
               "or tell it to leave the device alone.";
    case portFailureKind::MISSING:
        return window ? "Check that the programming cable is plugged in, or choose its device under "
                        "Options / Communication Settings."
                      : "Check that the programming cable is plugged in, or name its device with "
                        "--device PATH (or map the port in serialports.ini).";
    case portFailureKind::NOT_PERMITTED:
        return "Add your user to the dialout group (sudo usermod -aG dialout $USER) and log in again.";
    case portFailureKind::NOT_CHOSEN:
        return window ? "Choose the port of the programming cable under Options / Communication Settings."
                      : "Choose one with --port N or --device PATH, or under Options / Communication "
                        "Settings in the window (veltra), which keeps it for every later run.";
    case portFailureKind::OTHER:
        break;
    }
    // OTHER has no remedy to offer, so its advice stays empty and the message ends after the
    // detail.
    return {};
}

} // namespace

portFailureKind classifyPortFailure(int portNumber, const std::string& device, int systemError) {
    // This is checked before the error number, so a first run is reported as NOT_CHOSEN whatever
    // error the open returned.
    if (portNumber < 1 && device.empty())
        return portFailureKind::NOT_CHOSEN;
    switch (systemError) {
    case EBUSY:
    // EWOULDBLOCK counts as busy; describePortFailure treats it as a lock held by another program.
    case EWOULDBLOCK:
        return portFailureKind::BUSY;
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return portFailureKind::MISSING;
    case EACCES:
    case EPERM:
        return portFailureKind::NOT_PERMITTED;
    default:
        return portFailureKind::OTHER;
    }
}

portFailureText describePortFailure(const PortInUseError& error, portAdvice audience) {
    const portFailureKind kind = classifyPortFailure(error.portNumber(), error.device(), error.systemError());
    const std::string port = portName(error);
    portFailureText text;
    switch (kind) {
    case portFailureKind::BUSY:
        text.heading = BUSY_HEADING;
        break;
    case portFailureKind::MISSING:
        // Without a port number there is no COM name to print, so the heading stays general.
        text.heading = error.portNumber() >= 1 ? "The serial device of " + port + " is not there"
                                               : std::string("The serial device is not there");
        break;
    case portFailureKind::NOT_PERMITTED:
        text.heading = "No permission to open " + port;
        break;
    case portFailureKind::NOT_CHOSEN:
        text.heading = "No COM port is chosen yet";
        break;
    case portFailureKind::OTHER:
        text.heading = port + " could not be opened";
        break;
    }
    if (kind != portFailureKind::NOT_CHOSEN) {
        // A lock held by another program says "try again"; what it means is busy.
        const int shown = error.systemError() == EWOULDBLOCK ? EBUSY : error.systemError();
        // Known kinds with a nonzero error number get the system's own wording; OTHER, or an error
        // of 0, falls back to the error's reason text. Example: ENOENT on /dev/ttyUSB0 gives
        // "/dev/ttyUSB0: No such file or directory".
        const bool plain = kind != portFailureKind::OTHER && shown != 0;
        text.detail = (error.device().empty() ? port : error.device()) + ": " +
                      (plain ? std::string(std::strerror(shown)) : error.reason());
    }
    text.advice = adviceFor(kind, audience);
    return text;
}

UserMessage portFailureMessage(const PortInUseError& error, portAdvice audience) {
    const portFailureText t = describePortFailure(error, audience);
    std::string body = t.heading;
    // This newline plus the one before each part leaves a blank line under the heading; a heading
    // with neither part stands alone.
    if (!t.detail.empty() || !t.advice.empty())
        body += "\n";
    if (!t.detail.empty())
        body += "\n" + t.detail;
    if (!t.advice.empty())
        body += "\n" + t.advice;
    return {body, CAPTION, MessageIcon::Information};
}
