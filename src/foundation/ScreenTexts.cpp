#include "foundation/ScreenTexts.h"

#include <cerrno>
#include <cstring>

namespace screenTexts {

UserMessage portFailure(const std::string& device, int systemError, const std::string& reason) {
    UserMessage message = PORT_IN_USE;
    std::string advice;
    switch (systemError) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        advice = "The serial device is missing: check that the programming cable is plugged in, or choose "
                 "its device under Options / Communication Settings.";
        break;
    case EACCES:
    case EPERM:
        advice = "Access to the device is not permitted: add your user to the dialout group "
                 "(sudo usermod -aG dialout $USER) and log in again.";
        break;
    case EBUSY:
    case EWOULDBLOCK:
        advice = "Another program holds the port: close it (a terminal program, another Veltra). "
                 "ModemManager may be probing the cable: stop it (sudo systemctl stop ModemManager) "
                 "or tell it to leave the device alone.";
        break;
    default:
        break;
    }
    // A lock held by another program says "try again"; what it means is busy.
    const int shown = systemError == EWOULDBLOCK ? EBUSY : systemError;
    const std::string cause = advice.empty() || shown == 0 ? reason : std::strerror(shown);
    message.text += "\n\n" + (device.empty() ? std::string("COM port") : device) + ": " + cause;
    if (!advice.empty())
        message.text += "\n" + advice;
    return message;
}

} // namespace screenTexts
