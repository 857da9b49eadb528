/*
 * Plays a radio at the far end of a serial line for the link tests. A worker thread polls the
 * master side of a pseudo-terminal and cuts the incoming bytes into frames by their announced
 * length. It answers each frame from the queued one-off responses first, then the standing script,
 * and otherwise stays silent. The program reaches the slave side because the constructor maps a
 * COM port number to its path. Test threads queue answers and read the recorded requests under one
 * mutex, and a nonblocking pipe wakes the poll for shutdown and hang-up. Delayed answers wait in a
 * scheduled list that only the worker thread touches.
 */
#include "ScriptedRadio.h"

#include "link/LineResync.h"
#include "link/SBEPReply.h"
#include "link/SerialPortMap.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace linktest {

PtyPair::PtyPair() {
    // O_NOCTTY keeps the test process from taking the new terminal as its controlling terminal.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        throw std::runtime_error("no pseudo-terminal");
    }
    // ptsname returns a static buffer, so the path is copied into the member at once.
    slavePath_ = ::ptsname(master_);
    slaveKeeper_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Raw mode on the slave stops the line discipline from echoing or translating bytes, so binary
    // frames pass through unchanged in both directions.
    termios line{};
    ::tcgetattr(slaveKeeper_, &line);
    ::cfmakeraw(&line);
    ::tcsetattr(slaveKeeper_, TCSANOW, &line);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyPair::~PtyPair() {
    closeMaster();
    if (slaveKeeper_ >= 0) {
        ::close(slaveKeeper_);
    }
}

// Setting -1 makes a repeated call, including the one in the destructor, do nothing, and it makes
// writeAll and run treat the line as gone.
void PtyPair::closeMaster() {
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
}

Bytes frame(int opcode, const Bytes& payload) {
    return sbep::buildFrame(opcode, payload);
}

// The echo stays at its default of on, so handle writes the request back first and then the ACK
// byte and the reply, all in one write.
Response ackWith(const Bytes& reply) {
    Response response;
    response.answer.reserve(reply.size() + 1);
    response.answer.push_back(sbep::ACK_BYTE);
    for (const Byte b : reply) {
        response.answer.push_back(b);
    }
    return response;
}

Response ackOnly() {
    return ackWith({});
}

// With an empty answer and echo off, handle writes nothing at all for the request.
Response silence() {
    Response response;
    response.echo = false;
    return response;
}

ScriptedRadio::ScriptedRadio(int comPort) : comPort_(comPort) {
    int pipe[2];
    // A nonblocking pipe keeps wake writes from ever blocking, and it lets run drain the pipe
    // until the read fails.
    if (::pipe2(pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error("no pipe");
    }
    wakeRead_ = pipe[0];
    wakeWrite_ = pipe[1];
    setComDeviceOverride(comPort_, pty_.slavePath());
    // The thread starts last, once the pty, the pipe and the override all exist, because run uses
    // every one of them.
    thread_ = std::thread([this] { run(); });
}

ScriptedRadio::~ScriptedRadio() {
    // stop_ is set before the wake byte so that the woken worker sees it at the top of its loop
    // and exits. The join comes before the override is cleared and the pipe is closed, so the
    // thread never polls a closed descriptor.
    stop_ = true;
    const char wake = 1;
    (void)::write(wakeWrite_, &wake, 1);
    thread_.join();
    clearComDeviceOverride(comPort_);
    ::close(wakeRead_);
    ::close(wakeWrite_);
}

void ScriptedRadio::respond(Response response) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(response));
}

void ScriptedRadio::respondAlways(Script script) {
    std::lock_guard lock(mutex_);
    always_ = std::move(script);
}

void ScriptedRadio::respondAlways(Response response) {
    // The response is captured by value, so every request gets a copy of the same response, late
    // bytes included.
    respondAlways([response](const Bytes&) { return response; });
}

void ScriptedRadio::inject(const Bytes& bytes) {
    writeAll(bytes);
}

// Only the worker closes the master, since it may be inside poll or read on it. wait releases the
// mutex so the worker can take it, set hungUp_ and notify. A second call returns at once because
// hungUp_ stays true.
void ScriptedRadio::hangUp() {
    std::unique_lock lock(mutex_);
    hangUpRequested_ = true;
    const char wake = 1;
    (void)::write(wakeWrite_, &wake, 1);
    hungUpChanged_.wait(lock, [this] { return hungUp_; });
}

std::vector<Bytes> ScriptedRadio::requests() const {
    std::lock_guard lock(mutex_);
    // A copy is returned so the caller can inspect it while the worker keeps appending.
    return requests_;
}

std::size_t ScriptedRadio::requestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

// This runs on the calling thread, for inject as well as for the worker. On EAGAIN it waits up to
// 100 ms for room and tries again. A zero-byte write, any other error or a closed master drops the
// rest of the bytes.
void ScriptedRadio::writeAll(const Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size() && pty_.master() >= 0) {
        const ssize_t written = ::write(pty_.master(), bytes.data() + done, bytes.size() - done);
        if (written > 0) {
            done += static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EAGAIN) {
            pollfd wait{pty_.master(), POLLOUT, 0};
            ::poll(&wait, 1, 100);
        } else {
            return;
        }
    }
}

// This switch only turns on; nothing turns it off again.
void ScriptedRadio::answerResyncs() {
    std::lock_guard lock(mutex_);
    answerResyncs_ = true;
}

std::size_t ScriptedRadio::resyncCount() const {
    std::lock_guard lock(mutex_);
    return resyncs_;
}

// A request that is taken here is echoed at once and counted, but it is not kept in requests_. The
// ACK plus the reply frame is scheduled for the latest due time already pending. For example, with
// a late answer due in 200 ms, the reply is also due then, and because it is appended after it,
// run writes it second.
bool ScriptedRadio::answerResync(const Bytes& request) {
    const int selector = sbep::identitySelector(request);
    {
        std::lock_guard lock(mutex_);
        const auto& sync = sbep::SYNC_SELECTORS;
        if (!answerResyncs_ || std::find(std::begin(sync), std::end(sync), selector) == std::end(sync)) {
            return false;
        }
        ++resyncs_;
    }
    writeAll(request);
    // In order: behind every late answer still due.
    auto due = std::chrono::steady_clock::now();
    for (const Scheduled& s : scheduled_) {
        due = std::max(due, s.due);
    }
    Bytes answer{sbep::ACK_BYTE};
    const Bytes reply = frame(0x83, {static_cast<Byte>(selector), 0x00});
    answer.insert(answer.end(), reply.begin(), reply.end());
    scheduled_.push_back({due, answer});
    return true;
}

// A resync request is claimed before anything is recorded. Every other request is recorded before
// its response is picked. The bytes are written outside the lock so test threads are not held up
// while writeAll waits.
void ScriptedRadio::handle(const Bytes& request) {
    if (answerResync(request)) {
        return;
    }
    Response response;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        if (!queue_.empty()) {
            response = std::move(queue_.front());
            queue_.pop_front();
        } else if (always_) {
            response = always_(request);
        } else {
            response = silence();
        }
    }
    Bytes out;
    if (response.echo) {
        out = request;
    }
    out.insert(out.end(), response.answer.begin(), response.answer.end());
    writeAll(out);
    if (!response.late.empty()) {
        // The delay counts from after the echo and answer have been written.
        scheduled_.push_back({std::chrono::steady_clock::now() + response.lateDelay, response.late});
    }
}

// Each pass first writes the scheduled bytes that are due, in list order, and shrinks the poll
// timeout to the nearest future due time, at most 1000 ms. The time is rounded up so the thread
// does not wake early and spin: 2.3 ms left gives 3.
void ScriptedRadio::run() {
    Bytes pending;
    while (!stop_) {
        int timeoutMs = 1000;
        const auto now = std::chrono::steady_clock::now();
        for (auto it = scheduled_.begin(); it != scheduled_.end();) {
            if (it->due <= now) {
                writeAll(it->bytes);
                it = scheduled_.erase(it);
            } else {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(it->due - now).count();
                timeoutMs = std::min<int>(timeoutMs, static_cast<int>(left));
                ++it;
            }
        }
        pollfd fds[2] = {{pty_.master(), POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        const int ready = ::poll(fds, 2, timeoutMs);
        if (fds[1].revents & POLLIN) {
            char drain[16];
            // Draining every wake byte keeps the next poll from returning at once on an old wake.
            while (::read(wakeRead_, drain, sizeof drain) > 0) {
            }
            std::lock_guard lock(mutex_);
            if (hangUpRequested_ && !hungUp_) {
                pty_.closeMaster();
                hungUp_ = true;
                hungUpChanged_.notify_all();
            }
        }
        // After a hang-up the master is -1, which poll ignores, so the loop still serves the
        // scheduled writes and wake-ups.
        if (ready <= 0 || pty_.master() < 0 || !(fds[0].revents & POLLIN)) {
            continue;
        }
        Byte chunk[256];
        const ssize_t got = ::read(pty_.master(), chunk, sizeof chunk);
        if (got <= 0) {
            continue;
        }
        // Bytes gather across reads because one read may hold part of a frame or several frames.
        pending.insert(pending.end(), chunk, chunk + got);
        // A request is complete once its header's length is in.
        for (;;) {
            const std::size_t length = sbep::announcedFrameLength(pending);
            // A length of 0 is taken as no length known yet, so the loop waits for more bytes.
            if (length == 0 || pending.size() < length) {
                break;
            }
            const Bytes request(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(length));
            pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(length));
            handle(request);
        }
    }
}

} // namespace linktest
