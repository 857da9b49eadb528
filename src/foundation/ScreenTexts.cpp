/*
 * Builds the shared port-failure message with the remedy worded for a window.
 */
#include "foundation/ScreenTexts.h"

#include "operations/portFailureMessage.h"

namespace screenTexts {

UserMessage portFailure(const PortInUseError& error) {
    return portFailureMessage(error, portAdvice::WINDOW);
}

} // namespace screenTexts
