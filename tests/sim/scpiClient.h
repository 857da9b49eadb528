// A tiny SCPI client over TCP on loopback for the test set's tests: lines
// out, newline-framed lines back, with a deadline.
#pragma once

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

class scpiClient {
public:
    explicit scpiClient(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0 || connectTo(fd_, port) != 0) {
            const int error = errno;
            closeFd();
            throw std::runtime_error("cannot connect to the test set: " + std::to_string(error));
        }
        // Each line goes out at once, as an instrument library sends it.
        const int yes = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    }
    ~scpiClient() { closeFd(); }
    scpiClient(const scpiClient&) = delete;
    scpiClient& operator=(const scpiClient&) = delete;

    // The errno of a connection attempt to `port` (0 when it is taken).
    static int connectError(int port) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int error = connectTo(fd, port) == 0 ? 0 : errno;
        ::close(fd);
        return error;
    }

    void send(const std::string& line) {
        const std::string text = line + "\n";
        if (::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size())) {
            throw std::runtime_error("cannot send to the test set");
        }
    }

    // The next line without its newline; nothing when the deadline passes
    // or the test set closed the connection (closed() tells).
    std::optional<std::string> readLine(std::chrono::milliseconds timeout = std::chrono::milliseconds(3000)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (true) {
            const auto newline = input_.find('\n');
            if (newline != std::string::npos) {
                std::string line = input_.substr(0, newline);
                input_.erase(0, newline + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{fd_, POLLIN, 0};
            if (closed_ || left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
                return std::nullopt;
            }
            char buffer[1024];
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) {
                closed_ = true;
                return std::nullopt;
            }
            input_.append(buffer, static_cast<std::size_t>(n));
        }
    }

    std::string query(const std::string& line) {
        send(line);
        return readLine().value_or("(no reply)");
    }

    bool closed() const { return closed_; }

private:
    static int connectTo(int fd, int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    void closeFd() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

    int fd_ = -1;
    std::string input_;
    bool closed_ = false;
};
