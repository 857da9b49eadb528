#include "instrument/InstrumentErrors.h"

namespace instrument {

ConnectFailed::ConnectFailed(const std::string& address, const std::string& reason)
    : InstrumentError("cannot connect to the test set at " + address + ": " + reason), reason_(reason) {}

ConnectionLost::ConnectionLost(const std::string& address, const std::string& command)
    : InstrumentError("the test set at " + address + " closed the connection (after \"" + command + "\")") {}

NoAnswer::NoAnswer(const std::string& command, int timeoutMs)
    : InstrumentError("the test set did not answer \"" + command + "\" within " + std::to_string(timeoutMs) +
                      " ms"),
      command_(command) {}

InstrumentReportedError::InstrumentReportedError(const std::string& errorText,
                                                 const std::string& afterCommand)
    : InstrumentError("the test set reports an error after \"" + afterCommand + "\": " + errorText),
      errorText_(errorText) {}

InvalidReading::InvalidReading(const std::string& measurement, const std::string& reply,
                               const std::string& why)
    : InstrumentError("the " + measurement + " reading is not valid: " + why + " (reply \"" + reply + "\")") {
}

NotANumber::NotANumber(const std::string& command, const std::string& reply)
    : InstrumentError("the reply to \"" + command + "\" is not a number: \"" + reply + "\"") {}

Interrupted::Interrupted(const std::string& command)
    : InstrumentError("\"" + command + "\" was cut short: the run was stopped") {}

} // namespace instrument
