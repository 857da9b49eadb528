/*
 * Builds the parts that every history event shares: a fresh random id, the UTC time, the bench's
 * host and login names, the program version and sanitized radio text. newHistoryEvent joins them
 * and looks the host and user up once per process. The kind names and validHistoryDate serve
 * parsing and the --since check.
 */
#include "history/historyEvent.h"

#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>

#include <pwd.h>
#include <unistd.h>

#ifndef VELTRA_VERSION
#define VELTRA_VERSION "unknown"
#endif

namespace {

// Indexed by the historyKind value, so its order must follow the enum's declaration order.
// historyKindFromName searches this same array, which keeps both directions in step.
constexpr std::array<std::string_view, 5> KIND_NAMES = {"read", "program", "store", "verify", "align"};

std::string hostName() {
    // Zero-filled and passed one byte short, so the name stays terminated even when gethostname
    // cuts it at 255 characters.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return "unknown";
    return name;
}

std::string userName() {
    // The password entry comes first. USER is read only when there is no entry or name, and an
    // empty USER counts as none.
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_name != nullptr)
        return entry->pw_name;
    if (const char* user = std::getenv("USER"); user != nullptr && *user != '\0')
        return user;
    return "unknown";
}

} // namespace

std::string historyText(std::string_view text) {
    // Trailing blanks and NULs are trimmed, but leading ones only as blanks: "  AB\0\0" gives
    // "AB", and a tab left inside would then become '?'.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
        text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e)
            c = '?';
    return out;
}

std::string_view historyKindName(historyKind kind) {
    return KIND_NAMES[static_cast<std::size_t>(kind)];
}

std::optional<historyKind> historyKindFromName(std::string_view name) {
    for (std::size_t i = 0; i < KIND_NAMES.size(); ++i)
        if (KIND_NAMES[i] == name)
            return static_cast<historyKind>(i);
    return std::nullopt;
}

std::string newEventId() {
    // Seeded per thread from the system's entropy: ids from two benches, or
    // two processes on one bench, must never meet.
    thread_local std::mt19937_64 generator = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    std::array<unsigned char, 16> bytes{};
    // Two 64-bit draws fill the 16 bytes, each word laid out low byte first.
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
        const auto word = generator();
        for (std::size_t j = 0; j < 8; ++j)
            bytes[i + j] = static_cast<unsigned char>(word >> (8 * j));
    }
    // Forces the version nibble to 4 and the top two bits of byte 8 to 10, so the id reads as a
    // version 4 UUID with 122 random bits left.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

std::string historyTimeNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

bool validHistoryDate(std::string_view text) {
    // Digits where the pattern has '9', the pattern's own character elsewhere.
    constexpr std::string_view PATTERNS[] = {"9999-99-99", "9999-99-99T99:99", "9999-99-99T99:99:99"};
    // Only the shape is checked, so a month of 13 passes, while a trailing Z or a seconds fraction
    // matches no pattern.
    for (const std::string_view pattern : PATTERNS) {
        if (pattern.size() != text.size())
            continue;
        bool matches = true;
        for (std::size_t i = 0; i < text.size() && matches; ++i)
            matches = pattern[i] == '9' ? std::isdigit(static_cast<unsigned char>(text[i])) != 0
                                        : pattern[i] == text[i];
        if (matches)
            return true;
    }
    return false;
}

historyEvent newHistoryEvent(historyKind kind, std::string_view serial) {
    historyEvent event;
    event.id = newEventId();
    event.time = historyTimeNow();
    // Static, so host and login are looked up on the first event only and kept for the rest of the
    // process.
    static const std::string bench = hostName();
    static const std::string user = userName();
    event.bench = bench;
    event.user = user;
    event.version = VELTRA_VERSION;
    event.kind = kind;
    event.serial = historyText(serial);
    return event;
}
