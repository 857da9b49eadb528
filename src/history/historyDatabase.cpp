/*
 * Stores history events and their named values in SQLite or PostgreSQL through one SOCI session
 * per object. The constructor connects and then brings the schema up to SCHEMA_VERSION in one
 * locked transaction. Every later method runs inside guarded(), which turns library errors into a
 * historyError that names the location and the action. Events are inserted by id with conflicts
 * ignored, so a batch sent twice adds nothing the second time. Lists come back ordered by time,
 * then id.
 */
#include "history/historyDatabase.h"

#include "history/historyError.h"
#include "history/historySchema.h"

#include "history/historySoci.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

namespace {

// Any number: the lock that keeps two benches from migrating one server at once.
constexpr long long MIGRATION_LOCK = 0x56454c54;
// Shared by inserts and reads, in the order in which eventRow::bind binds its fields; the two must
// change together.
constexpr const char* EVENT_COLUMNS =
    "id, at_utc, bench, technician, program_version, kind, serial, model, summary, payload";

// Keeps a driver message short for the user: "no such table \r\nnear x" becomes "no such table".
// Text without a newline only loses trailing blanks and carriage returns.
std::string firstLine(std::string text) {
    if (const auto end = text.find('\n'); end != std::string::npos)
        text.resize(end);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// A statement's columns in, one event out.
struct eventRow {
    historyEvent event;
    std::string kind;

    // Binds in EVENT_COLUMNS order. A caller adds its further exchanges after this, so an extra
    // image column or the condition's argument comes last.
    template <typename Statement> void bind(Statement& st) {
        st.exchange(soci::into(event.id));
        st.exchange(soci::into(event.time));
        st.exchange(soci::into(event.bench));
        st.exchange(soci::into(event.user));
        st.exchange(soci::into(event.version));
        st.exchange(soci::into(kind));
        st.exchange(soci::into(event.serial));
        st.exchange(soci::into(event.model));
        st.exchange(soci::into(event.summary));
        st.exchange(soci::into(event.payload));
    }
    // An unknown kind name reads as READ instead of failing the whole list. The event is returned
    // by copy, so the row can be fetched into again.
    historyEvent take() {
        event.kind = historyKindFromName(kind).value_or(historyKind::READ);
        return event;
    }
};

constexpr int SQLITE_BUSY_TIMEOUT_S = 10;
constexpr int SQLITE_BUSY_CODE = 5;

// SQLite's extended result codes keep the primary code in their low byte, so every busy variant
// counts.
bool busy(const soci::sqlite3_soci_error& e) {
    return (e.result() & 0xFF) == SQLITE_BUSY_CODE;
}

// Switching a file to WAL needs it to itself for a moment. SQLite answers
// "locked" at once, without waiting out the busy time-out, when another
// bench opens the new file at the same moment: so the switch waits here.
void useWriteAheadLog(soci::session& sql) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + seconds{SQLITE_BUSY_TIMEOUT_S};
    for (;;) {
        try {
            std::string mode;
            sql << "PRAGMA journal_mode", soci::into(mode);
            // A file system without shared memory keeps the rollback journal,
            // which the busy time-out covers as well.
            if (mode != "wal")
                sql << "PRAGMA journal_mode=WAL", soci::into(mode);
            return;
        } catch (const soci::sqlite3_soci_error& e) {
            // Any other error, or a busy one past the deadline, goes on to connect()'s handlers.
            if (!busy(e) || steady_clock::now() > deadline)
                throw;
        }
        std::this_thread::sleep_for(milliseconds{5});
    }
}

} // namespace

// Either step throws on failure, so an object exists only with an open session on a schema this
// program knows.
historyDatabase::historyDatabase(historyLocation location) : where(std::move(location)) {
    connect();
    migrate();
}

historyDatabase::~historyDatabase() = default;

// A historyError passes unchanged. Any other std::exception is wrapped: with doing "read", a
// driver error becomes "The history at <display> could not be read: <first line>". Exceptions not
// derived from std::exception pass untouched.
template <typename Work> auto historyDatabase::guarded(const char* doing, Work work) {
    try {
        return work();
    } catch (const historyError&) {
        throw;
    } catch (const std::exception& e) {
        throw historyError("The history at " + where.display + " could not be " + doing + ": " +
                           firstLine(e.what()));
    }
}

// PostgreSQL needs only the login. An SQLite file gets its folder created, is checked for foreign
// tables and is then switched to WAL. On any failure the session is dropped, and the historyError
// says which case it was.
void historyDatabase::connect() {
    if (where.engine == historyEngine::POSTGRESQL) {
        try {
            sql = std::make_unique<soci::session>(soci::postgresql, where.connection);
        } catch (const std::exception& e) {
            throw historyError("The history server " + where.display +
                               " cannot be reached or refused the login: " + firstLine(e.what()));
        }
        return;
    }
    const std::filesystem::path file(where.connection);
    // A folder that cannot be created is not reported here; opening the file then fails, and the
    // message below reports it.
    std::error_code ignored;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ignored);
    try {
        // Quoted, so that a path with blanks stays one value.
        sql = std::make_unique<soci::session>(soci::sqlite3, "db=\"" + where.connection + "\" timeout=" +
                                                                 std::to_string(SQLITE_BUSY_TIMEOUT_S));
        // Read before anything is written: a damaged file fails here, and a
        // database of another program is left exactly as it is.
        const std::string schemaTable(HISTORY_SCHEMA_TABLE);
        long long tables = 0;
        long long known = 0;
        *sql << "SELECT count(*) FROM sqlite_master WHERE type = 'table'", soci::into(tables);
        *sql << "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = :t",
            soci::use(schemaTable), soci::into(known);
        // A new, empty file has no tables and passes. A file with tables but none named
        // HISTORY_SCHEMA_TABLE is refused.
        if (tables > 0 && known == 0)
            throw historyError("The history file " + where.display +
                               " is an SQLite database of another program. It is left as it is.");
        // WAL lets the window program read while veltra-cli writes; NORMAL
        // syncs at checkpoints only, which WAL keeps safe against corruption.
        useWriteAheadLog(*sql);
        *sql << "PRAGMA synchronous=NORMAL";
    } catch (const historyError&) {
        sql.reset();
        throw;
    } catch (const std::exception& e) {
        sql.reset();
        // Only the busy case gets the advice to try again. Every other error is reported as an
        // unusable file.
        const auto* sqliteError = dynamic_cast<const soci::sqlite3_soci_error*>(&e);
        if (sqliteError != nullptr && busy(*sqliteError))
            throw historyError("The history file " + where.display +
                               " is held by another program for more than " +
                               std::to_string(SQLITE_BUSY_TIMEOUT_S) + " s (" + firstLine(e.what()) +
                               "). Try again when it is free.");
        throw historyError("The history file " + where.display +
                           " cannot be used: it is not a Veltra history database or it is damaged (" +
                           firstLine(e.what()) + "). It is left as it is.");
    }
}

// Everything runs in one transaction: a failing step rolls back all steps and the version row with
// them, so the schema is never left between two versions.
void historyDatabase::migrate() {
    const bool postgres = where.engine == historyEngine::POSTGRESQL;
    const std::string schemaTable(HISTORY_SCHEMA_TABLE);
    int version = 0;
    guarded("opened", [&] {
        // BEGIN IMMEDIATE takes SQLite's write lock at once, so two programs
        // opening a new file do not both create the tables.
        *sql << (postgres ? "BEGIN" : "BEGIN IMMEDIATE");
        try {
            // The advisory lock is held until the transaction ends. A second bench on the same
            // server waits here, then finds the migrations done.
            if (postgres)
                *sql << "SELECT pg_advisory_xact_lock(" << MIGRATION_LOCK << ")";
            long long known = 0;
            long long tables = 0;
            // On PostgreSQL, tables stays 0, so the check for foreign tables below applies to
            // SQLite only.
            if (postgres) {
                *sql << "SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema()"
                        " AND table_name = :t",
                    soci::use(schemaTable), soci::into(known);
            } else {
                *sql << "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = :t",
                    soci::use(schemaTable), soci::into(known);
                *sql << "SELECT count(*) FROM sqlite_master WHERE type = 'table'", soci::into(tables);
            }
            if (known == 0) {
                // A file full of someone else's tables is not ours to change.
                if (tables > 0)
                    throw historyError("The history file " + where.display +
                                       " is an SQLite database of another program. It is left as it is.");
                *sql << "CREATE TABLE " << schemaTable << " (version INTEGER NOT NULL)";
                *sql << "INSERT INTO " << schemaTable << " (version) VALUES (0)";
            }
            *sql << "SELECT max(version) FROM " << schemaTable, soci::into(version);
            // A database at schema 5, met by a program that knows up to 4, is refused here before
            // any statement changes it.
            if (version > SCHEMA_VERSION)
                throw historyError("The history at " + where.display +
                                   " was written by a newer Veltra (schema " + std::to_string(version) +
                                   "; this Veltra knows up to " + std::to_string(SCHEMA_VERSION) +
                                   "). It is left unchanged: update Veltra on this bench.");
            // Steps run in the order historyMigrations() gives. Each step at or below the stored
            // version is skipped, and the stored version moves up after each step, from 2 through
            // 3 to 4 for example.
            for (const historyMigration& step : historyMigrations()) {
                if (step.version <= version)
                    continue;
                for (const std::string_view statement : step.statements)
                    *sql << std::string(statement);
                *sql << "UPDATE " << schemaTable << " SET version = " << step.version;
                version = step.version;
            }
            *sql << "COMMIT";
        } catch (...) {
            // The error that ended the transaction is the one raised, even when the rollback
            // itself fails.
            try {
                *sql << "ROLLBACK";
            } catch (const std::exception&) {
                // The connection is gone; the server rolls back by itself.
            }
            throw;
        }
    });
}

// One transaction for the whole batch: every new event and its values are stored, or none are. The
// result counts only the events that were new.
std::size_t historyDatabase::insert(std::span<const historyEvent> events) {
    return guarded("written", [&] {
        std::size_t added = 0;
        soci::transaction transaction(*sql);
        for (const historyEvent& e : events) {
            const std::string kind(historyKindName(e.kind));
            soci::statement st =
                (sql->prepare << "INSERT INTO history_event (" << EVENT_COLUMNS
                              << ", image) VALUES (:id, :t, :b, :u, :v, :k, :s, :m, :su, :p, :i)"
                                 " ON CONFLICT (id) DO NOTHING",
                 soci::use(e.id), soci::use(e.time), soci::use(e.bench), soci::use(e.user),
                 soci::use(e.version), soci::use(kind), soci::use(e.serial), soci::use(e.model),
                 soci::use(e.summary), soci::use(e.payload), soci::use(e.image));
            st.execute(true);
            // No affected row means the id is already stored. Its values are skipped too, since
            // they arrived with it the first time.
            if (st.get_affected_rows() == 0)
                continue;
            ++added;
            if (e.values.empty())
                continue;
            insertValues(e);
        }
        transaction.commit();
        return added;
    });
}

// 250 values become three statements, of 100, 100 and 50 rows. Placeholders are numbered by the
// value's index in the event, :e0 to :e99 in the first statement and :e100 on in the second, and
// bound five per row in the same order. A name already stored for the event is skipped.
void historyDatabase::insertValues(const historyEvent& e) {
    // Many rows per statement: on a server each statement is a round trip,
    // and a read carries well over a hundred values.
    constexpr std::size_t ROWS_PER_STATEMENT = 100;
    for (std::size_t first = 0; first < e.values.size(); first += ROWS_PER_STATEMENT) {
        const std::size_t end = std::min(e.values.size(), first + ROWS_PER_STATEMENT);
        std::string text = "INSERT INTO history_value (event_id, serial, name, at_utc, value) VALUES ";
        for (std::size_t i = first; i < end; ++i) {
            const std::string n = std::to_string(i);
            text += std::string(i == first ? "(" : ", (") + ":e" + n + ", :s" + n + ", :n" + n + ", :t" + n +
                    ", :v" + n + ")";
        }
        text += " ON CONFLICT (event_id, name) DO NOTHING";
        soci::statement st(*sql);
        for (std::size_t i = first; i < end; ++i) {
            st.exchange(soci::use(e.id));
            st.exchange(soci::use(e.serial));
            st.exchange(soci::use(e.values[i].name));
            st.exchange(soci::use(e.time));
            st.exchange(soci::use(e.values[i].value));
        }
        // The statement is built step by step: all exchanges are registered first, then it is
        // allocated, prepared and bound.
        st.alloc();
        st.prepare(text);
        st.define_and_bind();
        st.execute(true);
    }
}

// condition is spliced into the query text and carries exactly one placeholder, bound to argument;
// eventsOf and eventsSince each pass one. Lists leave out the image column.
std::vector<historyEvent> historyDatabase::listEvents(const std::string& condition,
                                                      const std::string& argument) {
    return guarded("read", [&] {
        std::vector<historyEvent> events;
        eventRow row;
        soci::statement st(*sql);
        row.bind(st);
        st.exchange(soci::use(argument));
        st.alloc();
        st.prepare(std::string("SELECT ") + EVENT_COLUMNS + " FROM history_event WHERE " + condition +
                   " ORDER BY at_utc, id");
        st.define_and_bind();
        st.execute(false);
        // row's fields are reused on each fetch, and take() copies the event out.
        while (st.fetch())
            events.push_back(row.take());
        return events;
    });
}

std::vector<historyEvent> historyDatabase::eventsOf(std::string_view serial) {
    return listEvents("serial = :s", std::string(serial));
}

std::vector<historyEvent> historyDatabase::eventsSince(std::string_view time) {
    return listEvents("at_utc >= :t", std::string(time));
}

// Values sorted by name. v is reused on each fetch and copied into the list. It runs inside the
// guarded() call of event().
std::vector<historyValue> historyDatabase::valuesOf(const std::string& id) {
    std::vector<historyValue> values;
    historyValue v;
    soci::statement st =
        (sql->prepare << "SELECT name, value FROM history_value WHERE event_id = :e ORDER BY name",
         soci::use(id), soci::into(v.name), soci::into(v.value));
    st.execute(false);
    while (st.fetch())
        values.push_back(v);
    return values;
}

// The one read that fills image and values. execute(true) fetches the first row at once and
// returns false for an unknown id, which gives nullopt.
std::optional<historyEvent> historyDatabase::event(std::string_view id) {
    return guarded("read", [&]() -> std::optional<historyEvent> {
        const std::string key(id);
        eventRow row;
        std::string image;
        soci::statement st(*sql);
        row.bind(st);
        st.exchange(soci::into(image));
        st.exchange(soci::use(key));
        st.alloc();
        st.prepare(std::string("SELECT ") + EVENT_COLUMNS + ", image FROM history_event WHERE id = :id");
        st.define_and_bind();
        if (!st.execute(true))
            return std::nullopt;
        historyEvent e = row.take();
        e.image = image;
        e.values = valuesOf(key);
        return e;
    });
}

// The ids are all fetched first. Each event is then loaded in full by event(), and an id that is
// gone by then is skipped. limit goes into the query text as a number.
std::vector<historyEvent> historyDatabase::oldest(std::size_t limit) {
    return guarded("read", [&] {
        std::vector<std::string> ids;
        std::string id;
        soci::statement st =
            (sql->prepare << "SELECT id FROM history_event ORDER BY at_utc, id LIMIT " << limit,
             soci::into(id));
        st.execute(false);
        while (st.fetch())
            ids.push_back(id);
        std::vector<historyEvent> events;
        for (const std::string& each : ids)
            if (auto e = event(each))
                events.push_back(std::move(*e));
        return events;
    });
}

// Each event's values are deleted before the event itself, all ids in one transaction. An unknown
// id deletes nothing and raises no error.
void historyDatabase::remove(std::span<const std::string> ids) {
    guarded("written", [&] {
        soci::transaction transaction(*sql);
        for (const std::string& id : ids) {
            *sql << "DELETE FROM history_value WHERE event_id = :e", soci::use(id);
            *sql << "DELETE FROM history_event WHERE id = :e", soci::use(id);
        }
        transaction.commit();
    });
}

std::size_t historyDatabase::count() {
    return guarded("read", [&] {
        long long n = 0;
        *sql << "SELECT count(*) FROM history_event", soci::into(n);
        return static_cast<std::size_t>(n);
    });
}

// Every stored value of one name for one serial, in time order, each with the kind of the event
// that carried it. Ties in time keep event-id order. point is reused on each fetch and copied per
// row.
std::vector<historyCoursePoint> historyDatabase::softpotCourse(std::string_view serial,
                                                               std::string_view name) {
    return guarded("read", [&] {
        const std::string s(serial);
        const std::string n(name);
        std::vector<historyCoursePoint> course;
        historyCoursePoint point;
        std::string kind;
        soci::statement st =
            (sql->prepare << "SELECT v.at_utc, v.event_id, e.kind, v.value FROM history_value v"
                             " JOIN history_event e ON e.id = v.event_id"
                             " WHERE v.serial = :s AND v.name = :n ORDER BY v.at_utc, v.event_id",
             soci::use(s), soci::use(n), soci::into(point.time), soci::into(point.eventId), soci::into(kind),
             soci::into(point.value));
        st.execute(false);
        while (st.fetch()) {
            point.kind = historyKindFromName(kind).value_or(historyKind::READ);
            course.push_back(point);
        }
        return course;
    });
}

// Every value name ever stored for the serial, each once, in sorted order.
std::vector<std::string> historyDatabase::softpotNames(std::string_view serial) {
    return guarded("read", [&] {
        const std::string s(serial);
        std::vector<std::string> names;
        std::string name;
        soci::statement st =
            (sql->prepare << "SELECT DISTINCT name FROM history_value WHERE serial = :s ORDER BY name",
             soci::use(s), soci::into(name));
        st.execute(false);
        while (st.fetch())
            names.push_back(name);
        return names;
    });
}
