// Errors of the instrument layer. Every failure to talk to a test set, or a
// reading that cannot be trusted, is an InstrumentError; the CLI maps them all
// to exit 7. what() is a complete sentence for the technician.
//
//   InstrumentError
//   ├── BadAddress               the address text cannot be understood
//   ├── ConnectFailed            cannot connect (the system's reason)
//   ├── ConnectionLost           the instrument closed the connection
//   ├── NoAnswer                 no reply within the time-out (the command named)
//   ├── InstrumentReportedError  the error queue was not empty (its text)
//   ├── InvalidReading           over-range (9.9E37 and above) or marked invalid
//   ├── NotANumber               the reply holds no number where one was expected
//   ├── Interrupted              cut short from another thread (a stop)
//   └── NoMatchingProfile        no profile fits the identity, or lacks a measurement
//
// ProfileError (a bad profile file) is a file error, not an InstrumentError.
#pragma once

#include <stdexcept>
#include <string>

namespace instrument {

class InstrumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class BadAddress : public InstrumentError {
public:
    using InstrumentError::InstrumentError;
};

class ConnectFailed : public InstrumentError {
public:
    // reason: the system's text, e.g. "Connection refused".
    ConnectFailed(const std::string& address, const std::string& reason);
    const std::string& reason() const noexcept { return reason_; }

private:
    std::string reason_;
};

class ConnectionLost : public InstrumentError {
public:
    ConnectionLost(const std::string& address, const std::string& command);
};

class NoAnswer : public InstrumentError {
public:
    NoAnswer(const std::string& command, int timeoutMs);
    const std::string& command() const noexcept { return command_; }

private:
    std::string command_;
};

class InstrumentReportedError : public InstrumentError {
public:
    // errorText: the error queue's reply, e.g. -113,"Undefined header".
    InstrumentReportedError(const std::string& errorText, const std::string& afterCommand);
    const std::string& errorText() const noexcept { return errorText_; }

private:
    std::string errorText_;
};

class InvalidReading : public InstrumentError {
public:
    // why: "over-range (no carrier?)" or "the reply marks it invalid".
    InvalidReading(const std::string& measurement, const std::string& reply, const std::string& why);
};

class NotANumber : public InstrumentError {
public:
    NotANumber(const std::string& command, const std::string& reply);
};

class Interrupted : public InstrumentError {
public:
    explicit Interrupted(const std::string& command);
};

class NoMatchingProfile : public InstrumentError {
public:
    using InstrumentError::InstrumentError;
};

// A profile file that cannot be used: what() is "FILE:LINE: problem", or
// "FILE: problem" for a missing key or an unreadable file.
class ProfileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace instrument
