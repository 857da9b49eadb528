// The history tests run against both engines: an SQLite file in a scratch
// directory, and a schema of its own on the PostgreSQL server ./test starts
// (tools/pg-test-server; its URL in VELTRA_TEST_PG_URL). Without that
// variable the PostgreSQL cases are skipped.
#pragma once

#include "history/historyLocation.h"
#include "tests/operations/archiveTestSupport.h"

#include <filesystem>
#include <optional>
#include <string>

namespace historytest {

enum class engine { SQLITE, POSTGRESQL };

// The server's URL, or nullopt when the tests run without one.
std::optional<std::string> testServerUrl();

// "postgresql://...?options=-csearch_path%3DNAME": the server's database,
// seen through one schema.
std::string urlWithSchema(const std::string& serverUrl, const std::string& schema);

// A fresh, empty history of the engine, removed again at the end.
class freshStore {
public:
    // Call GTEST_SKIP when skipped() is true.
    explicit freshStore(engine kind);
    ~freshStore();
    freshStore(const freshStore&) = delete;
    freshStore& operator=(const freshStore&) = delete;

    bool skipped() const { return !ready; }
    const historyLocation& location() const { return where; }
    // The store as a technician names it (--history).
    const std::string& url() const { return given; }
    // A file for an outbox, in the scratch directory.
    std::filesystem::path outbox(const std::string& name = "outbox.sqlite3") const { return scratch / name; }
    const archivetest::scratchDirectory& directory() const { return scratch; }
    // Runs one statement on the store directly (to damage or age it).
    void execute(const std::string& statement) const;

private:
    archivetest::scratchDirectory scratch;
    historyLocation where;
    std::string serverUrl;
    std::string schema;
    std::string given;
    bool ready = false;
};

const char* engineName(engine kind);

} // namespace historytest
