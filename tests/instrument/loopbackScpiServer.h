// A small SCPI instrument on 127.0.0.1 for the instrument tests, scripted per
// command: what it answers, in how many packets, how late, or that it closes
// the connection or stays silent. One connection is served at a time; a new
// one replaces the old (as a client reconnects), so a reply that comes late
// goes to the connection it was asked on.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace instrumenttest {

struct scpiAnswer {
    std::vector<std::string> packets;   // sent one by one, each with its own send()
    std::chrono::milliseconds delay{0}; // before the first packet
    std::chrono::milliseconds betweenPackets{5};
    bool closeConnection = false; // instead of answering
};

// Called for each command (one header; a line with ';' is split first).
using scpiScript = std::function<scpiAnswer(const std::string& command)>;

class loopbackScpiServer {
public:
    explicit loopbackScpiServer(scpiScript script);
    ~loopbackScpiServer();
    loopbackScpiServer(const loopbackScpiServer&) = delete;
    loopbackScpiServer& operator=(const loopbackScpiServer&) = delete;

    int port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    // Every line received, in order.
    std::vector<std::string> lines() const;
    int connections() const;

private:
    void serve();
    void serveLine(int& client, const std::string& line);

    scpiScript script;
    int listenFd = -1;
    int stopPipe[2] = {-1, -1};
    int port_ = 0;
    mutable std::mutex mutex;
    std::vector<std::string> received;
    int accepted = 0;
    std::thread thread;
};

// An answer of one line in one packet.
scpiAnswer reply(const std::string& text);
// No answer at all.
scpiAnswer silence();
// The connection closed instead of an answer.
scpiAnswer hangUp();

// A port on 127.0.0.1 where nothing listens (bound, then closed).
int closedPort();

} // namespace instrumenttest
