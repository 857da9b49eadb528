// A radio test set in software that measures the simulated radio beside it:
// SCPI over a raw TCP socket on loopback (one command per line, replies
// framed by a newline), in one of three dialects. Readings take time and
// carry seeded noise; without a carrier a transmit reading is over-range.
// It serves in a thread of its own and reads the radio's state under the
// radio's lock; its generator is the signal at the radio's antenna.
#pragma once

#include "sim/rfModel.h"
#include "sim/testSetDialect.h"
#include "sim/testSetFaults.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sim {

class simulatedRadio;
class testSetInstrument;

struct testSetSettings {
    testSetDialect dialect = testSetDialect::PLAIN;
    std::string host = "127.0.0.1"; // numeric IPv4 address to listen on
    int port = 0;                   // 0: a free port (port() tells which)
    std::chrono::milliseconds readingTime{40};
    std::chrono::milliseconds resetTime{300}; // *RST
    std::uint32_t noiseSeed = 1;
    double noiseScale = 1.0; // 0: exact readings
    double padLossDb = 0;    // cable and attenuator before the RF input
    std::vector<testSetFault> faults;
};

class simulatedTestSet {
public:
    // Binds and listens (std::system_error when it cannot); connections are
    // taken from start() on.
    simulatedTestSet(simulatedRadio& radio, testSetSettings settings = {});
    ~simulatedTestSet();
    simulatedTestSet(const simulatedTestSet&) = delete;
    simulatedTestSet& operator=(const simulatedTestSet&) = delete;

    void start();
    void stop(); // closes every connection and joins the thread; safe twice

    int port() const { return port_; }
    std::string address() const; // "HOST:PORT"
    testSetDialect dialect() const { return settings_.dialect; }

    // Faults count the readings asked after the call.
    void injectFault(const testSetFault& fault);
    void clearFaults(); // also ends a silence and takes connections again
    void setReadingTime(std::chrono::milliseconds time);

    int readingCount() const;                          // readings asked since the start
    int connectionCount() const;                       // connections accepted since the start
    int abandonedReadings() const;                     // readings whose connection closed before their answer
    std::vector<std::string> receivedCommands() const; // every command, in order
    std::vector<std::string> errorQueue() const;
    rfInput generator() const;
    double analyzerFrequencyHz() const;

private:
    struct connection;
    using clock = std::chrono::steady_clock;

    std::string addressText() const;
    void serve();
    void acceptConnections();
    void receive(connection& c);
    void advance(connection& c, clock::time_point now);
    void send(connection& c);
    void closeConnection(connection& c);
    void applyGenerator();
    int timeoutMs(clock::time_point now) const;

    simulatedRadio& radio_;
    testSetSettings settings_;
    int port_ = 0;
    int listenFd_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;

    mutable std::mutex mutex_;
    std::unique_ptr<testSetInstrument> instrument_;
    testSetFaultPlan faults_;
    std::vector<std::unique_ptr<connection>> connections_;
    std::vector<std::string> received_;
    int readings_ = 0;
    int accepted_ = 0;
    int abandoned_ = 0;
    bool silent_ = false;
    bool gone_ = false;

    std::thread thread_;
    bool stopping_ = false;
    bool stopped_ = false; // a later stop (the destructor's) leaves the radio alone
};

} // namespace sim
