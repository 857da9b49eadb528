/*
 * Implements the trace behind SerialTrace. A single process-wide TraceFile, created on first use,
 * holds the open file, its path and time origin, and the listener with its own origin, all under
 * one mutex. enable, disable and setListener each recompute on_, the flag that the inline bytes
 * and note check, so it stays true while either a file or a listener exists. writeBytes and
 * writeNote give each event to the listener first, then to the file as one time-stamped line that
 * is flushed at once.
 */
#include "link/SerialTrace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

// Changed only under the trace mutex; read without it by enabled().
std::atomic<bool> SerialTrace::on_{false};

namespace {
struct TraceFile {
    std::mutex mutex;
    std::FILE* file = nullptr;
    std::string path;
    // Origin of the file's time stamps, reset by each enable.
    std::chrono::steady_clock::time_point origin;
    SerialTraceListener* listener = nullptr;
    // Reset by each setListener, so the listener's times and the file's can differ.
    std::chrono::steady_clock::time_point listenerOrigin;
};

double secondsSince(std::chrono::steady_clock::time_point origin) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
}

TraceFile& traceFile() {
    // A function-local static, built on the first call, so it does not depend on the order in
    // which other files' statics are initialised.
    static TraceFile trace;
    return trace;
}

// Callers hold the mutex and have already checked that the file is open.
void stamp(TraceFile& trace, const char* tag) {
    std::fprintf(trace.file, "%12.6f %s", secondsSince(trace.origin), tag);
}
} // namespace

bool SerialTrace::enable(const std::string& path) {
    TraceFile& trace = traceFile();
    std::lock_guard lock(trace.mutex);
    // The new file opens before the old one closes, so a failed open leaves any running trace
    // untouched.
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (file == nullptr) {
        return false;
    }
    if (trace.file != nullptr) {
        std::fclose(trace.file);
    }
    trace.file = file;
    trace.path = path;
    trace.origin = std::chrono::steady_clock::now();
    const std::time_t now = std::time(nullptr);
    char date[64];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    std::fprintf(file, "# Veltra serial trace started %s; times in seconds from here\n", date);
    std::fflush(file);
    on_.store(true);
    return true;
}

void SerialTrace::disable() {
    TraceFile& trace = traceFile();
    std::lock_guard lock(trace.mutex);
    // Tracing stays on while a listener remains.
    on_.store(trace.listener != nullptr);
    if (trace.file != nullptr) {
        std::fclose(trace.file);
        trace.file = nullptr;
    }
}

bool SerialTrace::fileEnabled() {
    TraceFile& trace = traceFile();
    std::lock_guard lock(trace.mutex);
    return trace.file != nullptr;
}

void SerialTrace::setListener(SerialTraceListener* listener) {
    TraceFile& trace = traceFile();
    std::lock_guard lock(trace.mutex);
    trace.listener = listener;
    trace.listenerOrigin = std::chrono::steady_clock::now();
    on_.store(listener != nullptr || trace.file != nullptr);
}

std::string SerialTrace::path() {
    TraceFile& trace = traceFile();
    std::lock_guard lock(trace.mutex);
    // Empty after disable, even though trace.path still holds the last name.
    return trace.file != nullptr ? trace.path : std::string();
}

void SerialTrace::enableFromEnvironment() {
    static std::once_flag once;
    std::call_once(once, [] {
        const char* path = std::getenv("VELTRA_TRACE");
        // Leaves any trace already on, through a file or a listener, alone. A failed open is
        // ignored.
        if (path != nullptr && *path != '\0' && !enabled()) {
            enable(path);
        }
    });
}

void SerialTrace::writeBytes(Direction direction, std::span<const std::uint8_t> data) {
    TraceFile& trace = traceFile();
    std::lock_guard lock(trace.mutex);
    if (trace.listener != nullptr) {
        trace.listener->traceBytes(secondsSince(trace.listenerOrigin), direction, data);
    }
    if (trace.file == nullptr) {
        return;
    }
    stamp(trace, direction == Direction::SENT ? "TX" : "RX");
    for (const std::uint8_t byte : data) {
        std::fprintf(trace.file, " %02X", byte);
    }
    std::fputc('\n', trace.file);
    // Flushed per line: the trace matters most when the program hangs or dies.
    std::fflush(trace.file);
}

void SerialTrace::writeNote(std::string_view text) {
    TraceFile& trace = traceFile();
    std::lock_guard lock(trace.mutex);
    if (trace.listener != nullptr) {
        trace.listener->traceNote(secondsSince(trace.listenerOrigin), text);
    }
    if (trace.file == nullptr) {
        return;
    }
    stamp(trace, "--");
    // %.* prints exactly text.size() characters, since a string_view need not end in a NUL.
    std::fprintf(trace.file, " %.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(trace.file);
}
