/*
 * Serves a simulated RF test set on a TCP port, in one thread that polls the listening socket,
 * each connection and a wake pipe. Received lines are split at ';' into commands, queued per
 * connection and run in order through `testSetInstrument`. Replies of one line are joined and sent
 * once the whole line has run. A command that starts a reading keeps its connection busy for the
 * reading time. The measurement is then taken from the radio's current output through `withState`,
 * and generator changes are written into the radio's state the same way. All connection state, the
 * counters and the fault plan share one mutex.
 */
#include "sim/simulatedTestSet.h"

#include "sim/rfMeasurement.h"
#include "sim/simulatedRadio.h"
#include "sim/testSetInstrument.h"

#include <arpa/inet.h>
#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace sim {

namespace {

// Marks the end of a line among the queued commands (a command never holds one).
const std::string END_OF_LINE = "\n";
// A line longer than this without its newline is not SCPI; it is dropped.
constexpr std::size_t LONGEST_LINE = 65536;

// Reads `errno` at the call, so it must follow the failing call directly.
[[noreturn]] void systemFailure(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

void closeFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

} // namespace

struct simulatedTestSet::connection {
    int fd = -1;
    std::string input;                    // received bytes not yet a whole line
    std::deque<std::string> pending;      // commands to execute, END_OF_LINE after each line
    std::vector<std::string> lineReplies; // replies of the line being executed, joined by ';'
    std::string output;
    clock::time_point busyUntil{};
    std::optional<measurement> reading; // due at busyUntil
    bool overRange = false;
};

simulatedTestSet::simulatedTestSet(simulatedRadio& radio, testSetSettings settings)
    : radio_(radio), settings_(std::move(settings)) {
    // The listening socket is non-blocking, so `acceptConnections()` can accept until none is
    // waiting.
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) {
        systemFailure("test set socket");
    }
    const int yes = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 lets the system choose a port; `getsockname` below reads back the one chosen.
    address.sin_port = htons(static_cast<std::uint16_t>(settings_.port));
    // Only a numeric IPv4 address is accepted, with no name lookup.
    if (::inet_pton(AF_INET, settings_.host.c_str(), &address.sin_addr) != 1) {
        closeFd(listenFd_);
        throw std::system_error(std::make_error_code(std::errc::invalid_argument),
                                "test set address " + settings_.host + " (a numeric IPv4 address is needed)");
    }
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 8) != 0) {
        // `errno` is saved before `close`, which could change it.
        const int error = errno;
        closeFd(listenFd_);
        throw std::system_error(error, std::generic_category(), "test set on " + addressText());
    }
    socklen_t length = sizeof address;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        closeFd(listenFd_);
        systemFailure("test set wake pipe");
    }
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
    instrument_ = std::make_unique<testSetInstrument>(
        settings_.dialect, testSetInstrument::noise{settings_.noiseSeed, settings_.noiseScale},
        settings_.resetTime);
    // The instrument is made after the socket succeeded; any earlier throw closes the socket
    // itself.
    instrument_->padLossDb = settings_.padLossDb;
    for (const auto& f : settings_.faults) {
        faults_.add(f);
    }
}

simulatedTestSet::~simulatedTestSet() {
    stop();
    closeFd(wakeRead_);
    closeFd(wakeWrite_);
}

std::string simulatedTestSet::addressText() const {
    // Until the socket is bound `port_` is zero, so the configured port is shown; after binding
    // the chosen port is shown.
    return settings_.host + ":" + std::to_string(port_ != 0 ? port_ : settings_.port);
}

std::string simulatedTestSet::address() const {
    return addressText();
}

void simulatedTestSet::start() {
    if (!thread_.joinable()) {
        thread_ = std::thread([this] { serve(); });
    }
}

void simulatedTestSet::stop() {
    {
        std::lock_guard lock(mutex_);
        // A second call returns at once, which lets the destructor call `stop()` after an explicit
        // one.
        if (stopped_) {
            return;
        }
        stopping_ = true;
    }
    if (wakeWrite_ >= 0) {
        const char byte = 1;
        [[maybe_unused]] auto written = ::write(wakeWrite_, &byte, 1);
    }
    if (thread_.joinable()) {
        thread_.join();
    }
    std::lock_guard lock(mutex_);
    for (auto& c : connections_) {
        closeFd(c->fd);
    }
    connections_.clear();
    closeFd(listenFd_);
    stopped_ = true;
    // The generator goes off with the instrument.
    radio_.withState([](radioState& s) { s.input = rfInput{}; });
}

void simulatedTestSet::injectFault(const testSetFault& fault) {
    std::lock_guard lock(mutex_);
    faults_.add(fault);
}

void simulatedTestSet::clearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
    // This also ends a silence a fault caused, so the instrument answers again.
    silent_ = false;
}

void simulatedTestSet::setReadingTime(std::chrono::milliseconds time) {
    std::lock_guard lock(mutex_);
    settings_.readingTime = time;
}

int simulatedTestSet::readingCount() const {
    std::lock_guard lock(mutex_);
    return readings_;
}

int simulatedTestSet::connectionCount() const {
    std::lock_guard lock(mutex_);
    return accepted_;
}

int simulatedTestSet::abandonedReadings() const {
    std::lock_guard lock(mutex_);
    return abandoned_;
}

std::vector<std::string> simulatedTestSet::receivedCommands() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::vector<std::string> simulatedTestSet::errorQueue() const {
    std::lock_guard lock(mutex_);
    return instrument_->errors();
}

rfInput simulatedTestSet::generator() const {
    std::lock_guard lock(mutex_);
    return instrument_->generator();
}

double simulatedTestSet::analyzerFrequencyHz() const {
    std::lock_guard lock(mutex_);
    return instrument_->analyzerFrequencyHz();
}

void simulatedTestSet::serve() {
    std::vector<pollfd> fds;
    while (true) {
        int timeout = -1;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                return;
            }
            const auto now = clock::now();
            for (auto& c : connections_) {
                // Overdue work runs before polling: queued commands, finished readings and their
                // replies.
                advance(*c, now);
                if (c->fd >= 0 && !c->output.empty()) {
                    send(*c);
                }
            }
            // Closed connections are removed only here, before the poll set is rebuilt, so the
            // indices used after `poll` stay valid.
            std::erase_if(connections_, [](const auto& c) { return c->fd < 0; });
            fds.clear();
            fds.push_back({wakeRead_, POLLIN, 0});
            // With the listener closed by a lost-reading fault, its fd is -1, which `poll` skips.
            fds.push_back({listenFd_, static_cast<short>(listenFd_ >= 0 ? POLLIN : 0), 0});
            for (const auto& c : connections_) {
                fds.push_back({c->fd, static_cast<short>(POLLIN | (c->output.empty() ? 0 : POLLOUT)), 0});
            }
            // The timeout is the time until the earliest busy connection has work, or -1 to wait
            // for a socket or a wake-up.
            timeout = timeoutMs(now);
        }
        if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) {
            return;
        }
        std::lock_guard lock(mutex_);
        if (fds[0].revents != 0) {
            char drain[64];
            while (::read(wakeRead_, drain, sizeof drain) > 0) {
            }
        }
        if (fds[1].revents != 0 && listenFd_ >= 0) {
            acceptConnections();
        }
        // Connections are added only behind the ones polled, so indices hold.
        for (std::size_t i = 2; i < fds.size(); ++i) {
            connection& c = *connections_[i - 2];
            if (c.fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                receive(c);
            }
            if (c.fd >= 0 && (fds[i].revents & POLLOUT) != 0) {
                send(c);
            }
        }
    }
}

void simulatedTestSet::acceptConnections() {
    while (true) {
        // Accepts until the queue is empty, when `accept4` fails with EAGAIN.
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            return;
        }
        // Replies go out at once, as an instrument's do.
        const int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        auto c = std::make_unique<connection>();
        c->fd = fd;
        connections_.push_back(std::move(c));
        ++accepted_;
    }
}

void simulatedTestSet::receive(connection& c) {
    char buffer[4096];
    const ssize_t n = ::read(c.fd, buffer, sizeof buffer);
    // End of stream or a real error closes the connection. EAGAIN and EINTR only mean there is
    // nothing to read now.
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        closeConnection(c);
        return;
    }
    if (n < 0 || silent_) {
        return; // a silent instrument takes bytes and does nothing with them
    }
    c.input.append(buffer, static_cast<std::size_t>(n));
    std::size_t end = 0;
    while ((end = c.input.find('\n')) != std::string::npos) {
        std::string line = c.input.substr(0, end);
        c.input.erase(0, end + 1);
        // A CR before the newline is dropped, so CRLF lines work too.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::size_t start = 0;
        // Using `<=` yields a command for every ';'-separated part, empty ones included. "A;B"
        // gives "A", "B"; "A;" gives "A", ""; an empty line gives one empty command.
        while (start <= line.size()) {
            const auto semicolon = std::min(line.find(';', start), line.size());
            std::string command = line.substr(start, semicolon - start);
            received_.push_back(command);
            c.pending.push_back(std::move(command));
            start = semicolon + 1;
        }
        c.pending.push_back(END_OF_LINE);
    }
    // Only the unfinished tail is dropped; lines already taken from it stay queued.
    if (c.input.size() > LONGEST_LINE) {
        c.input.clear();
    }
}

void simulatedTestSet::advance(connection& c, clock::time_point now) {
    // While silent, queued commands and a reading in progress are discarded on each pass, so no
    // reply is ever made.
    if (silent_) {
        c.pending.clear();
        c.reading.reset();
        return;
    }
    // Runs until the connection is busy, closed or has nothing left to do.
    while (c.fd >= 0 && now >= c.busyUntil) {
        if (c.reading) {
            // The reading measures the radio as it is when the reading ends, not as it was when
            // the command arrived.
            const radioEmission emission = radio_.withState([](radioState& s) { return radioOutput(s); });
            c.lineReplies.push_back(instrument_->read(*c.reading, emission, c.overRange));
            c.reading.reset();
            continue;
        }
        if (c.pending.empty()) {
            return;
        }
        const std::string command = std::move(c.pending.front());
        c.pending.pop_front();
        if (command == END_OF_LINE) {
            // Example: replies "1" and "2" to "A?;B?" become "1;2\n". A line without replies sends
            // nothing.
            if (!c.lineReplies.empty()) {
                std::string line;
                for (const auto& reply : c.lineReplies) {
                    line += (line.empty() ? "" : ";") + reply;
                }
                c.output += line + "\n";
                c.lineReplies.clear();
            }
            continue;
        }
        const commandOutcome outcome = instrument_->execute(command);
        if (outcome.generatorChanged) {
            applyGenerator();
        }
        if (outcome.reply) {
            c.lineReplies.push_back(*outcome.reply);
        }
        // Each command's busy time delays the commands after it on this connection.
        c.busyUntil = now + outcome.busy;
        if (!outcome.reading) {
            continue;
        }
        ++readings_;
        const readingFaults f = faults_.nextReading();
        if (f.lost) {
            // A lost reading also closes the listener, so no new connection can be made.
            closeFd(listenFd_);
        }
        // The reading is not stored yet, so this close does not count as abandoned.
        if (f.drop || f.lost) {
            closeConnection(c);
            return;
        }
        if (f.silent) {
            silent_ = true;
            for (auto& other : connections_) {
                other->pending.clear();
            }
            return;
        }
        c.reading = outcome.reading;
        c.overRange = f.overRange;
        // A fault delay of zero or more replaces the configured reading time.
        c.busyUntil = now + (f.delayMs >= 0 ? std::chrono::milliseconds(f.delayMs) : settings_.readingTime);
    }
}

void simulatedTestSet::send(connection& c) {
    while (!c.output.empty()) {
        // MSG_NOSIGNAL makes a peer that has gone raise an error here, not SIGPIPE.
        const ssize_t n = ::send(c.fd, c.output.data(), c.output.size(), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno != EAGAIN && errno != EINTR) {
                closeConnection(c);
            }
            // On EAGAIN the rest stays in `output`; `serve()` asks for POLLOUT while it is not
            // empty.
            return;
        }
        c.output.erase(0, static_cast<std::size_t>(n));
    }
}

void simulatedTestSet::closeConnection(connection& c) {
    // Counted only when a reading was under way.
    if (c.reading) {
        ++abandoned_;
    }
    // The object stays in `connections_` with fd -1 until `serve()` erases it.
    closeFd(c.fd);
    c.pending.clear();
    c.reading.reset();
    c.output.clear();
}

void simulatedTestSet::applyGenerator() {
    const rfInput generator = instrument_->generator();
    radio_.withState([&](radioState& s) { applyInput(s, generator); });
}

int simulatedTestSet::timeoutMs(clock::time_point now) const {
    std::optional<clock::time_point> next;
    for (const auto& c : connections_) {
        const bool waiting = c->reading || !c->pending.empty();
        // Connections already due are left out; `advance` handled them before this call.
        if (waiting && c->busyUntil > now && (!next || c->busyUntil < *next)) {
            next = c->busyUntil;
        }
    }
    if (!next) {
        return -1;
    }
    // Rounded up, so poll never wakes before the reading ends: 0.3 ms remaining becomes 1 ms, not
    // 0.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - now);
    return static_cast<int>(wait.count());
}

} // namespace sim
