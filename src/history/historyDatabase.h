// One history store over SOCI: the SQLite file or the shop's PostgreSQL
// server, with the same SQL. Opening brings the schema up to date (a table
// holds its version, migrations run under a lock, so two benches starting at
// once do not both migrate); a schema newer than this program knows is
// refused and left as it is. The outbox is a store of its own on SQLite.
// Every failure is a historyError with a message that names the store.
#pragma once

#include "history/historyEvent.h"
#include "history/historyLocation.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace soci {
class session;
}

// One point of a value's course: the value an event recorded.
struct historyCoursePoint {
    std::string time;
    std::string eventId;
    historyKind kind = historyKind::READ;
    int value = 0;
};

class historyDatabase {
public:
    static constexpr int SCHEMA_VERSION = 1;

    // Connects (an SQLite file and its directory are created when missing)
    // and migrates.
    explicit historyDatabase(historyLocation where);
    ~historyDatabase();
    historyDatabase(const historyDatabase&) = delete;
    historyDatabase& operator=(const historyDatabase&) = delete;

    const historyLocation& location() const { return where; }

    // Writes, all or none, the events whose id is not there yet; returns how
    // many were new. An event sent again is not written twice.
    std::size_t insert(std::span<const historyEvent> events);
    // The events of one serial, oldest first, without image and values.
    std::vector<historyEvent> eventsOf(std::string_view serial);
    // Every event at or after time ("YYYY-MM-DD" or a full time), oldest first.
    std::vector<historyEvent> eventsSince(std::string_view time);
    // One event complete, with its image and values; nullopt when unknown.
    std::optional<historyEvent> event(std::string_view id);
    // The oldest events, complete: the order the outbox sends them in.
    std::vector<historyEvent> oldest(std::size_t limit);
    void remove(std::span<const std::string> ids);
    std::size_t count();

    // One value's course over a radio's events, oldest first.
    std::vector<historyCoursePoint> softpotCourse(std::string_view serial, std::string_view name);
    // The names of every value recorded for a radio, sorted.
    std::vector<std::string> softpotNames(std::string_view serial);

private:
    void connect();
    void migrate();
    template <typename Work> auto guarded(const char* doing, Work work);
    std::vector<historyEvent> listEvents(const std::string& where, const std::string& argument);
    std::vector<historyValue> valuesOf(const std::string& id);
    void insertValues(const historyEvent& event);

    historyLocation where;
    std::unique_ptr<soci::session> sql;
};
