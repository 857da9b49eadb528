// One event of a radio's history: what was done to which radio, when, where
// and by whom. Events are values; a store or the outbox keeps them as they
// are, so an event sent twice is still one event (its id).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class historyKind {
    READ,    // a complete read: identity and every softpot, with its backup archive
    PROGRAM, // Program All: the values sent and what the read-back found
    STORE,   // one value stored from a tuning screen
    VERIFY,  // a radio compared with an archive
    ALIGN,   // an automatic alignment run
};

// "read", "program", "store", "verify", "align".
std::string_view historyKindName(historyKind kind);
std::optional<historyKind> historyKindFromName(std::string_view name);

// One softpot value as the history names it ("TRANSMIT HIGH POWER F3",
// "REFERENCE OSCILLATOR WARP"), kept per event so that one value's course
// over the years is a single indexed query.
struct historyValue {
    std::string name;
    int value = 0;
    bool operator==(const historyValue&) const = default;
};

struct historyEvent {
    std::string id;      // UUID, lower case
    std::string time;    // UTC, "2026-12-13T12:45:46.123Z" (sorts as text)
    std::string bench;   // host name
    std::string user;    // login name
    std::string version; // of the program that recorded it
    historyKind kind = historyKind::READ;
    std::string serial; // without padding blanks
    std::string model;
    std::string summary; // one line for lists: "3 values differ", "F3 120 -> 124"
    std::string payload; // JSON object with what the kind carries
    std::string image;   // the radio image as archive text, when the kind carries one
    std::vector<historyValue> values;

    bool operator==(const historyEvent&) const = default;
};

// Radio data as history text: padding blanks and NULs trimmed, every byte
// outside printable ASCII as '?', so that a radio with a damaged identity
// cannot hold up the outbox with text a server refuses.
std::string historyText(std::string_view radioText);

// A new event of this kind for this serial: a fresh id, the time now, this
// bench, user and program version.
historyEvent newHistoryEvent(historyKind kind, std::string_view serial);

// A random (version 4) UUID.
std::string newEventId();
// The time now in the events' format.
std::string historyTimeNow();
// True for "YYYY-MM-DD" and "YYYY-MM-DDThh:mm[:ss]" (the --since forms).
bool validHistoryDate(std::string_view text);
