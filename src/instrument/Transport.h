// One line-oriented connection to an instrument. A command is one line
// (the transport adds the "\n"); ';' joins several commands on one line.
//
// The rule every transport keeps: a reply is only ever returned to the query
// it answers. After a time-out or a lost connection the transport reconnects
// before the next command, so a reply that comes late is dropped with the old
// connection instead of being taken as the answer to the next query.
#pragma once

#include "instrument/Address.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace instrument {

class Transport {
public:
    virtual ~Transport() = default;

    // Sends one line. Throws ConnectionLost / ConnectFailed.
    virtual void write(std::string_view line) = 0;
    // Sends one line and returns the first reply line (without "\r\n").
    // Throws NoAnswer (naming line) when nothing complete arrives within
    // timeout; ConnectionLost when the instrument closes the connection.
    virtual std::string query(std::string_view line, std::chrono::milliseconds timeout) = 0;
    // Drops the connection and opens a new one now (otherwise that happens
    // lazily before the next command after a time-out).
    virtual void reconnect() = 0;
    // "tcp://HOST:PORT" or "vxi11://HOST", for messages.
    virtual std::string description() const = 0;

    // The one call another thread may make (Stop during a slow reading): the
    // command in progress ends at once with Interrupted, as far as the
    // transport can cut it short, and so does every later one until resume().
    void interrupt();
    // Takes commands again; the next one reconnects.
    void resume();

protected:
    bool interrupted() const;
    // Makes a blocking call return; runs under the interrupt lock.
    virtual void cutShort() {}
    // Changes what cutShort() uses (the socket) under the same lock.
    template <typename F> void underInterruptLock(F&& change) {
        std::lock_guard lock(interruptMutex);
        change();
    }

private:
    mutable std::mutex interruptMutex;
    bool interruptedFlag = false;
};

// Raw SCPI over TCP: POSIX socket, TCP_NODELAY (a command is never held back
// to be merged with the next), replies framed by "\n".
class SocketTransport : public Transport {
public:
    // Connects now; throws ConnectFailed with the system's reason.
    SocketTransport(const Address& address, std::chrono::milliseconds connectTimeout);
    ~SocketTransport() override;
    SocketTransport(const SocketTransport&) = delete;
    SocketTransport& operator=(const SocketTransport&) = delete;

    void write(std::string_view line) override;
    std::string query(std::string_view line, std::chrono::milliseconds timeout) override;
    void reconnect() override;
    std::string description() const override;

private:
    void cutShort() override;
    void connectNow();
    void closeNow();
    void ensureConnected();
    void sendLine(std::string_view line);
    void discardPending();
    [[noreturn]] void lost(std::string_view line);

    Address address;
    std::chrono::milliseconds connectTimeout;
    int fd = -1;          // changed under the interrupt lock: cutShort() shuts it down
    bool stale = false;   // a query timed out or the peer closed: reconnect first
    std::string received; // bytes after the last complete reply line
};

// VXI-11 through liblxi. Each query is one write and one read RPC; the
// instrument's own message framing ends the reply. liblxi cannot cut a read
// RPC short: an interrupt takes effect when the read in progress returns.
class Vxi11Transport : public Transport {
public:
    Vxi11Transport(const Address& address, std::chrono::milliseconds connectTimeout);
    ~Vxi11Transport() override;
    Vxi11Transport(const Vxi11Transport&) = delete;
    Vxi11Transport& operator=(const Vxi11Transport&) = delete;

    void write(std::string_view line) override;
    std::string query(std::string_view line, std::chrono::milliseconds timeout) override;
    void reconnect() override;
    std::string description() const override;

private:
    void connectNow();
    void closeNow();
    void ensureConnected();

    Address address;
    std::chrono::milliseconds connectTimeout;
    int device = -1;
    bool stale = false;
};

// The transport the address names.
std::unique_ptr<Transport> openTransport(const Address& address, std::chrono::milliseconds connectTimeout);

} // namespace instrument
