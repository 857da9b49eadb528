// Shared by the benchmarks that run a radio sequence against the simulated
// radio with the 9600-baud line emulated: a port that counts what the
// sequence puts on the line, so that the protocol floor (the settle pauses
// every request is followed by, and every byte at one character time) is
// taken from what was sent rather than guessed from the frames.
#pragma once

#include "link/EnhancedSBEP.h"
#include "link/LinkTiming.h"
#include "link/Win32CommunicationPort.h"
#include "operations/radioConnection.h"

#include <sys/resource.h>

#include <chrono>
#include <memory>

namespace bench {

constexpr int BENCH_COM_PORT = 8;
constexpr double CHARACTER_TIME = 10.0 / 9600.0;

// What the sequence put on the line, over all its connections.
struct lineCount {
    int shortPauses = 0;
    int longPauses = 0;
    long long bytesSent = 0;
    long long bytesRead = 0; // echoes included

    double pauseSeconds() const {
        const LinkTiming timing = linkTiming();
        return shortPauses * std::chrono::duration<double>(timing.sendPause).count() +
               longPauses * std::chrono::duration<double>(timing.verifiedSendPause).count();
    }
    // Seconds the line needs at least: the pauses and every byte sent. The
    // radio answers within the pause that follows each request, so the
    // answers add nothing.
    double floorSeconds() const { return pauseSeconds() + static_cast<double>(bytesSent) * CHARACTER_TIME; }
};

class countingPort final : public Win32CommunicationPort {
public:
    explicit countingPort(lineCount& count)
        : Win32CommunicationPort(BENCH_COM_PORT, 9600, 0, 8, 0, 0), n(count) {}
    void send(std::span<const Byte> bytes) override {
        ++n.shortPauses;
        n.bytesSent += static_cast<long long>(bytes.size());
        Win32CommunicationPort::send(bytes);
    }
    void sendVerified(std::span<const Byte> bytes) override {
        ++n.longPauses;
        n.bytesSent += static_cast<long long>(bytes.size());
        Win32CommunicationPort::sendVerified(bytes);
    }
    int read(std::span<Byte> dest) override {
        const int got = Win32CommunicationPort::read(dest);
        n.bytesRead += got > 0 ? got : 0;
        return got;
    }

private:
    lineCount& n;
};

class countingConnector final : public radioConnector {
public:
    lineCount count;
    std::unique_ptr<radioConnection> connect() override { return std::make_unique<connection>(count); }

private:
    class connection final : public radioConnection {
    public:
        explicit connection(lineCount& count) : port(count) { sbep.setPort(&port); }
        EnhancedSBEP& protocol() override { return sbep; }

    private:
        countingPort port;
        EnhancedSBEP sbep;
    };
};

inline double threadCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace bench
