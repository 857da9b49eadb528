#include "instrument/InstrumentErrors.h"
#include "instrument/Transport.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace instrument {

namespace {

using Clock = std::chrono::steady_clock;

int millisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// True when fd became ready for `events` before the deadline.
bool waitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, millisecondsLeft(deadline));
        if (n > 0)
            return true;
        if (n == 0)
            return false;
        if (errno != EINTR)
            return false;
    }
}

// Connects fd (non-blocking) within the deadline; 0 or the errno.
int connectWithin(int fd, const addrinfo& target, Clock::time_point deadline) {
    if (::connect(fd, target.ai_addr, target.ai_addrlen) == 0)
        return 0;
    if (errno != EINPROGRESS)
        return errno;
    if (!waitFor(fd, POLLOUT, deadline))
        return ETIMEDOUT;
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return errno;
    return error;
}

} // namespace

SocketTransport::SocketTransport(const Address& address, std::chrono::milliseconds connectTimeout)
    : address(address), connectTimeout(connectTimeout) {
    connectNow();
}

SocketTransport::~SocketTransport() {
    closeNow();
}

std::string SocketTransport::description() const {
    return address.text();
}

void SocketTransport::connectNow() {
    if (interrupted())
        throw Interrupted("connect to " + address.text());
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(address.port);
    if (const int error = ::getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found); error != 0)
        throw ConnectFailed(address.text(), ::gai_strerror(error));
    const auto deadline = Clock::now() + connectTimeout;
    int lastError = ECONNREFUSED;
    for (const addrinfo* a = found; a != nullptr && !interrupted(); a = a->ai_next) {
        const int candidate =
            ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (candidate < 0) {
            lastError = errno;
            continue;
        }
        // Held in fd while it connects, so that an interrupt can end the wait.
        underInterruptLock([&] { fd = candidate; });
        lastError = connectWithin(candidate, *a, deadline);
        if (lastError == 0)
            break;
        closeNow();
    }
    ::freeaddrinfo(found);
    if (fd < 0) {
        if (interrupted())
            throw Interrupted("connect to " + address.text());
        throw ConnectFailed(address.text(), std::strerror(lastError));
    }
    // A command goes out at once, never held back to be merged with the next.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    received.clear();
    stale = false;
}

void SocketTransport::closeNow() {
    underInterruptLock([this] {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    });
    received.clear();
}

void SocketTransport::cutShort() {
    // shutdown(2) from another thread wakes the poll and recv of the run's
    // thread; the descriptor stays open until that thread closes it.
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
}

[[noreturn]] void SocketTransport::lost(std::string_view line) {
    stale = true;
    if (interrupted())
        throw Interrupted(std::string(line));
    throw ConnectionLost(address.text(), std::string(line));
}

void SocketTransport::reconnect() {
    closeNow();
    connectNow();
}

void SocketTransport::ensureConnected() {
    if (fd < 0 || stale)
        reconnect();
}

// Bytes nobody asked for (the rest of a reply with two lines, an unsolicited
// message) would otherwise be taken as the answer to the next query.
void SocketTransport::discardPending() {
    received.clear();
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0)
            continue;
        if (n == 0)
            stale = true; // closed by the instrument: the send below reports it
        return;
    }
}

void SocketTransport::sendLine(std::string_view line) {
    std::string out(line);
    out += '\n';
    const auto deadline = Clock::now() + connectTimeout;
    std::size_t sent = 0;
    while (sent < out.size()) {
        const ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd, POLLOUT, deadline))
            continue;
        lost(line);
    }
}

void SocketTransport::write(std::string_view line) {
    if (interrupted())
        lost(line);
    ensureConnected();
    sendLine(line);
}

std::string SocketTransport::query(std::string_view line, std::chrono::milliseconds timeout) {
    if (interrupted())
        lost(line);
    ensureConnected();
    discardPending();
    if (stale)
        reconnect();
    sendLine(line);
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (const auto end = received.find('\n'); end != std::string::npos) {
            std::string reply = received.substr(0, end);
            received.erase(0, end + 1);
            if (!reply.empty() && reply.back() == '\r')
                reply.pop_back();
            return reply;
        }
        if (!waitFor(fd, POLLIN, deadline)) {
            // The answer may still come: it must not be read as the next one.
            if (interrupted())
                lost(line);
            stale = true;
            throw NoAnswer(std::string(line), static_cast<int>(timeout.count()));
        }
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            received.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            lost(line);
        }
    }
}

} // namespace instrument
