/*
 * Runs a software radio on a pseudo-terminal with one serving thread that polls the master side
 * and a wake pipe. Each received byte is echoed, fed to a frame assembler, and each finished frame
 * passes through the fault plan before the radio behaviour answers it. Echoes and answers wait in
 * a time-ordered queue until due, then go out in one write. Every field the thread touches is
 * guarded by one mutex, which the public accessors also take. Fault entries and `stopping_` are
 * set from other threads, and `wake()` cuts a blocking poll short so the thread sees them.
 */
#include "sim/simulatedRadio.h"

#include "sim/stateDump.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <system_error>
#include <unistd.h>

namespace sim {

namespace {

// After the line reports a hang-up, the master is left out of the poll set for this long; polling
// a hung-up master would return at once and spin.
constexpr auto HANGUP_BACKOFF = std::chrono::milliseconds(50);

// The reply announces one byte more than it carries (one less where one
// more would turn the short length into the 16-bit escape).
void misannounceLength(sbep::Bytes& burst) {
    // Needs at least the first byte and the header at index 1; shorter bursts are left as they
    // are.
    if (burst.size() < 3) {
        return;
    }
    sbep::Byte& header = burst[1];
    // A low nibble of 0x0F means the length sits in two bytes after the header: at index 3 when
    // the high nibble is also 0x0F, else at index 2.
    if ((header & 0x0F) == 0x0F) {
        const std::size_t at = (header >> 4) == 0x0F ? 3 : 2;
        if (burst.size() > at + 1) {
            const unsigned length = ((burst[at] << 8) | burst[at + 1]) + 1;
            burst[at] = static_cast<sbep::Byte>(length >> 8);
            burst[at + 1] = static_cast<sbep::Byte>(length);
        }
        return;
    }
    // Example: header 0x35 becomes 0x36, but 0x3E becomes 0x3D, because 0x3F would turn into the
    // escape value.
    const int length = header & 0x0F;
    header = static_cast<sbep::Byte>((header & 0xF0) | (length < 14 ? length + 1 : length - 1));
}

} // namespace

simulatedRadio::simulatedRadio(radioProfile profile, simSettings settings)
    : settings_(std::move(settings)), behaviour_(std::move(profile)) {
    // The pseudo-terminal is opened here, so `devicePath()` is valid before `start()`.
    line_ = std::make_unique<ptyLine>();
    devicePath_ = line_->slavePath();
    int fds[2];
    // Non-blocking, so `wake()` never stalls on a full pipe and the drain loop in `serve()` stops
    // once the pipe is empty.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::system_error(errno, std::generic_category(), "pipe2");
    }
    wakeRead_ = fds[0];
    wakeWrite_ = fds[1];
    // Faults named by the profile are read from the state `behaviour_` built from it, since
    // `profile` was moved into `behaviour_` above.
    for (const faultRule& f : behaviour_.state().radio.faults) {
        faults_.add(f);
    }
}

simulatedRadio::~simulatedRadio() {
    // The thread polls `wakeRead_`, so it must be joined before the pipe ends are closed.
    stop();
    ::close(wakeRead_);
    ::close(wakeWrite_);
}

void simulatedRadio::start() {
    if (thread_.joinable()) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // Cleared so the radio can start again after an earlier `stop()`.
        stopping_ = false;
    }
    // The link is made before the thread starts; if it throws, no thread is running.
    makeLink();
    thread_ = std::thread(&simulatedRadio::serve, this);
}

void simulatedRadio::stop() {
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake();
        thread_.join();
    }
    // Runs even when no thread was started; it does nothing unless a link was made.
    removeLink();
}

void simulatedRadio::wake() {
    const char byte = 1;
    // A full pipe already holds a wake-up; nothing is lost.
    [[maybe_unused]] const auto written = ::write(wakeWrite_, &byte, 1);
}

// At 9600 baud this is 10,000,000,000 ns / 9600 = 1,041,666 ns, about 1.04 ms. A baud of zero or
// below counts as 1, giving ten seconds.
simulatedRadio::clock::duration simulatedRadio::characterTime() const {
    // Ten bits per character: start, eight data bits, stop.
    return std::chrono::duration_cast<clock::duration>(std::chrono::nanoseconds(10'000'000'000LL) /
                                                       std::max(settings_.baud, 1));
}

void simulatedRadio::serve() {
    // Starts at the epoch, so the back-off has long passed on the first pass.
    clock::time_point hangupAt{};
    while (true) {
        pollfd fds[2] = {{wakeRead_, POLLIN, 0}, {-1, POLLIN, 0}};
        nfds_t count = 1;
        std::optional<clock::time_point> deadline;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                return;
            }
            const auto now = clock::now();
            if (line_->isOpen()) {
                if (now - hangupAt >= HANGUP_BACKOFF) {
                    fds[1].fd = line_->master();
                    count = 2;
                } else {
                    deadline = hangupAt + HANGUP_BACKOFF;
                }
            }
            // The deadline is the earliest of the back-off end, the first queued output and the
            // idle-reset time of a partial frame. With none of them, `ppoll` blocks until a byte
            // or a wake-up arrives.
            auto earliest = [&](clock::time_point t) { deadline = deadline ? std::min(*deadline, t) : t; };
            if (!outgoing_.empty()) {
                earliest(outgoing_.begin()->first);
            }
            if (!assembler_.empty()) {
                earliest(lastByte_ + settings_.idleReset);
            }
        }
        timespec ts{};
        timespec* timeout = nullptr;
        if (deadline) {
            // A deadline already passed gives a zero timeout, so `ppoll` returns at once.
            const auto wait = std::max(clock::duration::zero(), *deadline - clock::now());
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
            ts.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
            ts.tv_nsec = static_cast<long>(ns % 1'000'000'000);
            timeout = &ts;
        }
        const int ready = ::ppoll(fds, count, timeout, nullptr);
        // EINTR only means a signal came in; the loop runs again. Any other poll error ends the
        // thread.
        if (ready < 0 && errno != EINTR) {
            return;
        }
        std::lock_guard lock(mutex_);
        if (stopping_) {
            return;
        }
        char drain[64];
        while (::read(wakeRead_, drain, sizeof drain) > 0) {
        }
        const auto now = clock::now();
        // `count == 2` ensures `fds[1]` really held the master on this pass.
        if (count == 2 && line_->isOpen()) {
            if (fds[1].revents & POLLIN) {
                receive(now);
            } else if (fds[1].revents & (POLLHUP | POLLERR)) {
                hangupAt = now;
            }
        }
        // The partial frame went quiet for `idleReset`. `next(true)` is asked for frames until it
        // yields none, and any echo bytes the assembler held are sent.
        if (!assembler_.empty() && now - lastByte_ >= settings_.idleReset) {
            while (auto frame = assembler_.next(true)) {
                onFrame(std::move(*frame), now);
            }
            scheduleEcho(assembler_.takeDroppedEcho(), now);
            behaviour_.state().discardedBytes = assembler_.discarded() + ignoredBytes_;
        }
        // Called on every pass, including wake-ups and timeouts, so due output is written without
        // waiting for input.
        flushDue(clock::now());
    }
}

void simulatedRadio::receive(clock::time_point now) {
    sbep::Byte buffer[256];
    // At most 16 reads of 256 bytes (4096 bytes) per pass, so queued output is flushed between
    // batches. The `isOpen` checks stop the loop once a pull fault closed the line inside
    // `onByte`.
    for (int reads = 0; reads < 16 && line_->isOpen(); ++reads) {
        const ssize_t n = ::read(line_->master(), buffer, sizeof buffer);
        if (n <= 0) {
            return;
        }
        for (ssize_t i = 0; i < n && line_->isOpen(); ++i) {
            onByte(buffer[i], now);
        }
    }
}

void simulatedRadio::onByte(sbep::Byte value, clock::time_point now) {
    radioState& state = behaviour_.state();
    // Updated even while unplugged, so ignored bytes still put off the idle reset.
    lastByte_ = now;
    if (state.unplugged) {
        ++ignoredBytes_;
        state.discardedBytes = assembler_.discarded() + ignoredBytes_;
        return;
    }
    // When a lost-echo fault may match the coming frame, the byte's echo is held in the assembler
    // until the frame's fault decision is known.
    const bool held = faults_.lostEchoPossible();
    assembler_.push(value, held);
    if (!held) {
        scheduleEcho({value}, now);
    }
    // Stops as soon as a frame unplugs the radio, so the later bytes of the batch are ignored.
    while (line_->isOpen() && !state.unplugged) {
        auto frame = assembler_.next();
        if (!frame) {
            break;
        }
        onFrame(std::move(*frame), now);
    }
    scheduleEcho(assembler_.takeDroppedEcho(), now);
    state.discardedBytes = assembler_.discarded() + ignoredBytes_;
}

void simulatedRadio::onFrame(frameAssembler::assembled frame, clock::time_point now) {
    radioState& state = behaviour_.state();
    const faultDecision d = faults_.apply(frame.frame);
    requestRecord record{frame.frame, {}, describeRequest(frame.frame), d.applied};
    // A pulled or unplugged radio sends nothing for this frame, not even its held echo. The
    // request is still logged, and waiters are notified so `waitForRequests` can see the pull.
    if (d.pull || d.unplug) {
        (d.pull ? state.pulled : state.unplugged) = true;
        state.requests.push_back(std::move(record));
        if (d.pull) {
            closeLine();
        }
        requestArrived_.notify_all();
        return;
    }
    if (!d.lostEcho) {
        scheduleEcho(frame.heldEcho, now);
    }
    // A refused or unheard request changes nothing in the radio.
    sbep::Bytes burst;
    // Only one answer kind applies, in this order: NAK, the unsupported answer, silence, then the
    // normal answer.
    if (d.nak) {
        burst = {NAK_BYTE};
    } else if (d.unsupported) {
        burst = radioBehaviour::unsupportedAnswer(frame.frame);
    } else if (!d.silence) {
        burst = behaviour_.answer(frame.frame);
    }
    // A burst of one byte, such as the NAK, is never corrupted. The checksum fault flips every bit
    // of the last byte.
    if (burst.size() > 1 && d.badChecksum) {
        burst.back() ^= 0xFF;
    }
    if (burst.size() > 1 && d.wrongLength) {
        misannounceLength(burst);
    }
    // The log keeps the answer as it was sent, corruption included.
    record.answer = burst;
    state.requests.push_back(std::move(record));
    if (!burst.empty()) {
        scheduleBurst(std::move(burst), now, std::chrono::milliseconds(d.delayMs));
    }
    requestArrived_.notify_all();
}

void simulatedRadio::scheduleEcho(const sbep::Bytes& bytes, clock::time_point now) {
    const auto step = settings_.lineTime ? characterTime() : clock::duration::zero();
    for (sbep::Byte b : bytes) {
        // Each echo follows the previous one by one character time. Example at 9600 baud with line
        // time: three bytes arriving at t are echoed at t+1.04, t+2.08 and t+3.13 ms. Without line
        // time the step is zero and all three share one time, keeping their order in the multimap.
        lastEchoDue_ = std::max(now, lastEchoDue_) + step;
        outgoing_.emplace(lastEchoDue_, sbep::Bytes{b});
    }
}

void simulatedRadio::scheduleBurst(sbep::Bytes burst, clock::time_point now,
                                   std::chrono::milliseconds delay) {
    const auto transmission =
        settings_.lineTime ? characterTime() * static_cast<long>(burst.size()) : clock::duration::zero();
    // The radio starts answering once the request's last byte is through.
    const auto sent = std::max(now, lastEchoDue_) + transmission;
    // Later echoes queue behind the burst's transmission.
    lastEchoDue_ = sent;
    // The radio works through its requests one at a time: an answer never
    // overtakes a late one before it.
    lastAnswerDue_ = std::max(sent + delay, lastAnswerDue_);
    outgoing_.emplace(lastAnswerDue_, std::move(burst));
}

// Every due entry is gathered first. When the line is closed they are discarded, since they were
// already erased from the queue.
void simulatedRadio::flushDue(clock::time_point now) {
    if (outgoing_.empty() || outgoing_.begin()->first > now) {
        return;
    }
    sbep::Bytes out;
    while (!outgoing_.empty() && outgoing_.begin()->first <= now) {
        const auto& bytes = outgoing_.begin()->second;
        out.insert(out.end(), bytes.begin(), bytes.end());
        outgoing_.erase(outgoing_.begin());
    }
    if (!line_->isOpen()) {
        return;
    }
    // One write, so that a burst reaches the PC in one piece.
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::write(line_->master(), out.data() + done, out.size() - done);
        // An interrupted write is retried; a partial write continues from `done`.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // Nobody reads the line and its buffer is full: bytes are lost, as on a wire.
            droppedOutput_ += out.size() - done;
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

void simulatedRadio::closeLine() {
    // Answers still queued for the closed line are dropped. `lastAnswerDue_` is reset so later
    // answers are not held behind them.
    outgoing_.clear();
    lastAnswerDue_ = {};
    line_->close();
}

void simulatedRadio::makeLink() {
    // Without a link path, or with a link already made, there is nothing to do.
    if (settings_.linkPath.empty() || linkMade_) {
        return;
    }
    namespace fs = std::filesystem;
    const fs::path link(settings_.linkPath);
    std::error_code ec;
    // A link left over from before is replaced. A real file or directory at that path is refused.
    if (fs::is_symlink(fs::symlink_status(link, ec))) {
        fs::remove(link, ec);
    } else if (fs::exists(fs::symlink_status(link, ec))) {
        throw std::runtime_error(settings_.linkPath + " exists and is not a symbolic link; not replacing it");
    }
    // The throwing overload is used, so `linkMade_` is set only after the link exists.
    fs::create_symlink(devicePath_, link);
    linkMade_ = true;
}

void simulatedRadio::removeLink() {
    if (!linkMade_) {
        return;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    // The link is removed only while it still points to this device, so a link pointing elsewhere
    // is kept.
    if (fs::read_symlink(settings_.linkPath, ec) == fs::path(devicePath_)) {
        fs::remove(settings_.linkPath, ec);
    }
    linkMade_ = false;
}

void simulatedRadio::injectFault(const faultRule& fault) {
    std::lock_guard lock(mutex_);
    faults_.add(fault);
}

void simulatedRadio::clearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

std::vector<faultPlan::entry> simulatedRadio::faults() const {
    std::lock_guard lock(mutex_);
    return faults_.entries();
}

void simulatedRadio::setLineTime(bool on) {
    std::lock_guard lock(mutex_);
    settings_.lineTime = on;
}

radioState simulatedRadio::snapshot() const {
    std::lock_guard lock(mutex_);
    return behaviour_.state();
}

std::uint32_t simulatedRadio::storedValue(int type, int point, int bank) const {
    std::lock_guard lock(mutex_);
    return behaviour_.storedValue(type, point, bank);
}

std::vector<liveWrite> simulatedRadio::liveWrites() const {
    std::lock_guard lock(mutex_);
    return behaviour_.state().liveWrites;
}

bool simulatedRadio::keyed() const {
    std::lock_guard lock(mutex_);
    return behaviour_.state().keyed;
}

int simulatedRadio::resetCount() const {
    std::lock_guard lock(mutex_);
    return behaviour_.state().resets;
}

std::vector<sbep::Bytes> simulatedRadio::receivedRequests() const {
    std::lock_guard lock(mutex_);
    std::vector<sbep::Bytes> frames;
    for (const auto& r : behaviour_.state().requests) {
        frames.push_back(r.frame);
    }
    return frames;
}

std::vector<requestRecord> simulatedRadio::requestLog() const {
    std::lock_guard lock(mutex_);
    return behaviour_.state().requests;
}

void simulatedRadio::clearRequestLog() {
    std::lock_guard lock(mutex_);
    behaviour_.state().requests.clear();
}

bool simulatedRadio::pulled() const {
    std::lock_guard lock(mutex_);
    return behaviour_.state().pulled;
}

bool simulatedRadio::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // The wait also ends on a pull, because a pulled radio takes no further requests. The result
    // is still true only when `count` requests arrived.
    return requestArrived_.wait_for(lock, timeout, [&] {
        return behaviour_.state().requests.size() >= count || behaviour_.state().pulled;
    }) && behaviour_.state().requests.size() >= count;
}

std::string simulatedRadio::dumpText() const {
    std::lock_guard lock(mutex_);
    return stateText(behaviour_.state(), faults_.entries());
}

std::string simulatedRadio::dumpJson() const {
    std::lock_guard lock(mutex_);
    return stateJson(behaviour_.state(), faults_.entries());
}

} // namespace sim
