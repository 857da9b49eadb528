#include "history/historySchema.h"

namespace {

// Times are UTC text ("2026-12-13T12:45:46.123Z"): they sort as they read on
// both engines and never meet a server's time zone. history_value repeats
// serial and time, so that a value's course is one index range.
const std::vector<historyMigration> MIGRATIONS = {
    {1,
     {"CREATE TABLE history_event ("
      " id TEXT NOT NULL PRIMARY KEY,"
      " at_utc TEXT NOT NULL,"
      " bench TEXT NOT NULL,"
      " technician TEXT NOT NULL,"
      " program_version TEXT NOT NULL,"
      " kind TEXT NOT NULL,"
      " serial TEXT NOT NULL,"
      " model TEXT NOT NULL,"
      " summary TEXT NOT NULL,"
      " payload TEXT NOT NULL,"
      " image TEXT NOT NULL)",
      "CREATE INDEX history_event_by_serial ON history_event (serial, at_utc)",
      "CREATE INDEX history_event_by_time ON history_event (at_utc)",
      "CREATE TABLE history_value ("
      " event_id TEXT NOT NULL,"
      " serial TEXT NOT NULL,"
      " name TEXT NOT NULL,"
      " at_utc TEXT NOT NULL,"
      " value INTEGER NOT NULL,"
      " PRIMARY KEY (event_id, name))",
      "CREATE INDEX history_value_course ON history_value (serial, name, at_utc)"}},
};

} // namespace

std::span<const historyMigration> historyMigrations() {
    return MIGRATIONS;
}
