/*
 * Runs a scripted SCPI instrument on a loopback TCP port in a background thread. The constructor
 * binds a free port, opens a stop pipe and starts serve. serve polls the stop pipe, the listening
 * socket and the one current client. Received bytes are split into lines, which are recorded under
 * the mutex for lines() and connections(). Each line is then cut at ';' and passed command by
 * command to the script, whose answer is sent, delayed, or turned into a closed connection. The
 * destructor writes to the pipe so the thread ends before any descriptor is closed.
 */
#include "loopbackScpiServer.h"

#include <cerrno>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace instrumenttest {

namespace {

int listenOnLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port is still zero from the value-initialisation, so the kernel picks a free port;
    // getsockname then reads it back. The fd check comes first, so bind and listen are never
    // called on a failed socket.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    socklen_t length = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    port = ntohs(a.sin_port);
    return fd;
}

void sendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL keeps a peer that has already closed from raising SIGPIPE in the test
        // process.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return; // the client went away; a real instrument would not notice either
        sent += static_cast<std::size_t>(n);
    }
}

} // namespace

scpiAnswer reply(const std::string& text) {
    return scpiAnswer{{text + "\n"}};
}

scpiAnswer silence() {
    return scpiAnswer{};
}

scpiAnswer hangUp() {
    scpiAnswer answer;
    answer.closeConnection = true;
    return answer;
}

int closedPort() {
    int port = 0;
    ::close(listenOnLoopback(port));
    return port;
}

loopbackScpiServer::loopbackScpiServer(scpiScript script) : script(std::move(script)) {
    listenFd = listenOnLoopback(port_);
    if (::pipe(stopPipe) != 0)
        throw std::runtime_error("pipe");
    // The thread starts only after the listening socket and the pipe exist, because serve polls
    // both.
    thread = std::thread([this] { serve(); });
}

loopbackScpiServer::~loopbackScpiServer() {
    (void)!::write(stopPipe[1], "x", 1);
    thread.join();
    ::close(listenFd);
    ::close(stopPipe[0]);
    ::close(stopPipe[1]);
}

std::vector<std::string> loopbackScpiServer::lines() const {
    std::lock_guard lock(mutex);
    return received;
}

int loopbackScpiServer::connections() const {
    std::lock_guard lock(mutex);
    return accepted;
}

void loopbackScpiServer::serve() {
    int client = -1;
    std::string pending;
    for (;;) {
        pollfd fds[3] = {{stopPipe[0], POLLIN, 0}, {listenFd, POLLIN, 0}, {client, POLLIN, 0}};
        // The count leaves out the client entry while there is no connection. EINTR lets the loop
        // go round again; any other poll error ends the thread.
        if (::poll(fds, client >= 0 ? 3 : 2, -1) < 0 && errno != EINTR)
            break;
        if (fds[0].revents != 0)
            break;
        // A new connection replaces the old one: the old socket is closed, its half-received line
        // is dropped and the accept is counted. The continue skips any readiness left over from
        // the socket just closed.
        if (fds[1].revents & POLLIN) {
            if (client >= 0)
                ::close(client);
            client = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            pending.clear();
            std::lock_guard lock(mutex);
            ++accepted;
            continue;
        }
        if (client < 0 || fds[2].revents == 0)
            continue;
        char buffer[1024];
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        // A result of zero means the peer closed its end, and a negative result means a read
        // error; either way the client is dropped and polling carries on with the listener only.
        if (n <= 0) {
            ::close(client);
            client = -1;
            continue;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        // The loop also stops once serveLine has closed the client through hangUp; lines still
        // pending are never answered.
        for (auto end = pending.find('\n'); end != std::string::npos && client >= 0;
             end = pending.find('\n')) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            // A trailing carriage return is removed, so CRLF line endings are recorded the same as
            // LF.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            {
                std::lock_guard lock(mutex);
                // Each line is recorded before it is answered, so lines() also shows a command
                // that made the server hang up.
                received.push_back(line);
            }
            serveLine(client, line);
        }
    }
    if (client >= 0)
        ::close(client);
}

void loopbackScpiServer::serveLine(int& client, const std::string& line) {
    std::size_t from = 0;
    // Using <= lets the segment after the last ';' be served. For example, "*RST;*CLS" gives
    // "*RST" and then "*CLS", after which from is 10, beyond the length of 9. Empty segments, such
    // as those from ";;", are skipped.
    while (from <= line.size() && client >= 0) {
        const auto semicolon = std::min(line.find(';', from), line.size());
        const std::string command = line.substr(from, semicolon - from);
        from = semicolon + 1;
        if (command.empty())
            continue;
        const scpiAnswer answer = script(command);
        // Closing the connection through the reference also stops serve's line loop, and the
        // remaining commands on the line go unanswered.
        if (answer.closeConnection) {
            ::close(client);
            client = -1;
            return;
        }
        if (answer.delay.count() > 0)
            std::this_thread::sleep_for(answer.delay);
        // Each packet is its own send, with betweenPackets of pause before every packet after the
        // first.
        for (std::size_t i = 0; i < answer.packets.size(); ++i) {
            if (i > 0)
                std::this_thread::sleep_for(answer.betweenPackets);
            sendAll(client, answer.packets[i]);
        }
    }
}

} // namespace instrumenttest
