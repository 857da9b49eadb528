// The history with 100,000 events: how long a radio's history and the drift
// chart's query take on SQLite and on PostgreSQL, and what recording one
// event adds to an operation (into the outbox and on to the history).
// PostgreSQL is measured when VELTRA_TEST_PG_URL names a server
// (tools/pg-test-server start DIR prints one); the bench works in a schema
// of its own and drops it at the end.
#include "history/historyDatabase.h"
#include "history/historyEvents.h"
#include "history/historyRecorder.h"
#include "history/historySoci.h"
#include "operations/archiveFormat.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using clock_type = std::chrono::steady_clock;
// With 2,000 radios each event number n goes to radio n % 2000 and round n / 2000, so every radio
// gets 50 events, rounds 0 to 49.
constexpr int EVENTS = 100'000;
constexpr int RADIOS = 2'000;       // 50 events per radio
// A round is a read when round % (50 / 10) is 0, that is rounds 0, 5, … 45: ten reads and forty
// stores per radio.
constexpr int READS_PER_RADIO = 10; // each with every softpot value
constexpr int QUERIES = 200;
constexpr int RECORDINGS = 100;

// The serial is the radio number padded to nine digits, e.g. radio 42 gives "B000000042". Each
// softpot value stays in 1..4000 and moves with the read, e.g. field 1, radio 0, read 5: (37 + 0 +
// 5) % 4000 + 1 = 43, so the drift chart has a course to show.
radioStorage benchImage(int radio, int read) {
    radioStorage image;
    char serial[16];
    std::snprintf(serial, sizeof serial, "B%09d", radio);
    image.setSerialNumber(serial);
    image.setModelNumber("V42K7R3AM6      ");
    image.setReadStatus(35);
    for (int field = 1; field <= ARCHIVE_FIELDS; ++field) {
        const auto cell = archiveFieldCell(field);
        image.setSoftpot(cell.row, (field * 37 + radio * 11 + read) % 4000 + 1, cell.column);
    }
    image.setRadioType(1);
    image.setSoftpot(ROW_RADIO_INFO, 6000, COL_FREQUENCY_BASE);
    for (int n = 0; n < 7; ++n) {
        image.setSoftpot(ROW_RADIO_INFO, 100 + 200 * n, COL_TX_POINT_F1 + n);
        image.setSoftpot(ROW_RADIO_INFO, 150 + 200 * n, COL_RX_POINT_F1 + n);
    }
    for (int flag = FIRST_SUPPORT_FLAG; flag <= LAST_SUPPORT_FLAG; ++flag)
        image.setSupported(flag);
    return image;
}

// Months are taken as 28 days and years as 12 such months, so n = 7 is 70 minutes:
// "2020-01-01T01:10:00.000Z". 100,000 events reach 1,000,000 minutes, which is year 2022.
std::string stamp(int n) {
    // One event every ten minutes from 2020 on: distinct, sortable times.
    const long long minutes = 10LL * n;
    char text[40];
    std::snprintf(text, sizeof text, "2020-%02lld-%02lldT%02lld:%02lld:00.000Z",
                  1 + minutes / (60 * 24 * 28) % 12, 1 + minutes / (60 * 24) % 28, minutes / 60 % 24,
                  minutes % 60);
    // The year in the text is always 2020; its first four characters are replaced by the year
    // counted from the minutes.
    return std::to_string(2020 + minutes / (60 * 24 * 28 * 12)) + std::string(text).substr(4);
}

// Events go in batches of 1000; the last insert takes whatever is left after the loop.
void fill(historyDatabase& db) {
    const auto start = clock_type::now();
    std::vector<historyEvent> batch;
    std::size_t values = 0;
    for (int n = 0; n < EVENTS; ++n) {
        const int radio = n % RADIOS;
        const int round = n / RADIOS; // 0..49
        // Reads carry a whole image per event; stores carry one reference oscillator change from
        // round to round + 1.
        historyEvent e = round % (50 / READS_PER_RADIO) == 0
                             ? readEvent(benchImage(radio, round), "/backups/bench.sfp")
                             : storeEvent(benchImage(radio, 0).getSerialNumber(), "V42K7R3AM6",
                                          {"Reference Oscillator", "", round, round + 1});
        e.time = stamp(n);
        values += e.values.size();
        batch.push_back(std::move(e));
        if (batch.size() == 1000) {
            db.insert(batch);
            batch.clear();
        }
    }
    db.insert(batch);
    std::printf("  filled: %d events, %zu values in %.1f s\n", EVENTS, values,
                std::chrono::duration<double>(clock_type::now() - start).count());
}

// The generator's fixed seed gives both queries and both engines the same 200 radios. On 200
// sorted times the median is index 100 and the 95th percentile is index 190. The rows printed are
// the average per query.
template <typename Query> void measure(const char* what, Query query) {
    std::mt19937 random(7);
    std::vector<double> ms;
    std::size_t rows = 0;
    for (int i = 0; i < QUERIES; ++i) {
        const int radio = static_cast<int>(random() % RADIOS);
        const std::string serial = std::string(benchImage(radio, 0).getSerialNumber());
        const auto start = clock_type::now();
        rows += query(serial);
        ms.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("  %-34s median %6.2f ms, 95th %6.2f ms, max %6.2f ms (%zu rows each)\n", what,
                ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back(), rows / QUERIES);
}

// The vector is taken by value, so sorting does not touch the caller's. With 100 recordings the
// median is index 50 and the 95th index 95.
void report(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("  %-34s median %6.2f ms, 95th %6.2f ms, max %6.2f ms\n", what, ms[ms.size() / 2],
                ms[ms.size() * 95 / 100], ms.back());
}

// The window program pays only the outbox write on its thread (a thread of
// its own sends); veltra-cli pays both before it exits.
void recording(const historyLocation& where, const std::filesystem::path& outbox) {
    historyRecorder recorder(where, outbox);
    // This first event is not timed, so opening connections stays out of the figures.
    recorder.record(storeEvent("WARMUP", "", {"x", "", 0, 0})); // connections open, as after the first
    std::vector<double> keep;
    std::vector<double> send;
    for (int i = 0; i < RECORDINGS; ++i) {
        // Serials from RADIOS upward were never filled, so each recorded read belongs to a new
        // radio.
        const historyEvent e = readEvent(benchImage(RADIOS + i, 0), "/backups/bench.sfp");
        const auto start = clock_type::now();
        std::string note = recorder.keep(e);
        const auto kept = clock_type::now();
        // A note from keep means the event did not reach the outbox; send is then skipped and its
        // time is almost nothing.
        if (note.empty())
            note = recorder.send().note;
        keep.push_back(std::chrono::duration<double, std::milli>(kept - start).count());
        send.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - kept).count());
        if (!note.empty())
            std::printf("  note: %s\n", note.c_str());
    }
    report("recording a read: into the outbox", keep);
    report("recording a read: sending it on", send);
}

void run(const char* engine, const historyLocation& where, const std::filesystem::path& outbox) {
    std::printf("%s (%s)\n", engine, where.display.c_str());
    {
        historyDatabase db(where);
        fill(db);
        measure("a radio's history (eventsOf)", [&](const std::string& s) { return db.eventsOf(s).size(); });
        measure("drift chart (softpotCourse)", [&](const std::string& s) {
            return db.softpotCourse(s, "REFERENCE OSCILLATOR WARP").size();
        });
    }
    recording(where, outbox);
}

} // namespace

int main() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veltra-history-bench-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place and returns null when it cannot make the directory.
    if (::mkdtemp(pattern.data()) == nullptr)
        return 1;
    const std::filesystem::path dir = pattern;
    std::printf(
        "history_bench: %d events, %d radios, %d reads per radio; goals: queries < 20 ms, recording < 5 ms\n",
        EVENTS, RADIOS, READS_PER_RADIO);

    const std::string file = (dir / "history.sqlite3").string();
    run("SQLite", {historyEngine::SQLITE, file, file}, dir / "outbox-sqlite.sqlite3");

    const char* server = std::getenv("VELTRA_TEST_PG_URL");
    if (server == nullptr || *server == '\0') {
        std::printf(
            "PostgreSQL: skipped (set VELTRA_TEST_PG_URL; tools/pg-test-server start DIR prints one)\n");
    } else {
        // The process id in the name keeps concurrent runs from sharing a schema.
        const std::string schema = "bench" + std::to_string(::getpid());
        const historyLocation admin = historyLocationFrom(server);
        {
            soci::session s(soci::postgresql, admin.connection);
            s << "CREATE SCHEMA " << schema;
        }
        // The options parameter sets search_path for the connection (%3D is an encoded '='), e.g.
        // ".../db" becomes ".../db?options=-csearch_path%3Dbench1234"; '&' is used when the URL
        // already has a query.
        run("PostgreSQL",
            historyLocationFrom(std::string(server) +
                                (std::string(server).find('?') == std::string::npos ? "?" : "&") +
                                "options=-csearch_path%3D" + schema),
            dir / "outbox-pg.sqlite3");
        soci::session s(soci::postgresql, admin.connection);
        // This quiets the notices that a CASCADE drop of every table in the schema produces.
        s << "SET client_min_messages = warning";
        s << "DROP SCHEMA " << schema << " CASCADE";
    }
    // The error_code overload keeps a failed removal from throwing at the end of the run.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return 0;
}
