/*
 * Builds the stores the history tests run against: an SQLite file in the test's scratch directory,
 * or a schema of its own on the PostgreSQL server named by VELTRA_TEST_PG_URL, reached through a
 * URL that sets search_path to that schema. A freshStore is built first; when it reports skipped,
 * location and url stay empty and the test must stop. The destructor drops the PostgreSQL schema,
 * and execute opens a separate SOCI session on the same store for raw statements.
 */
#include "tests/history/historyTestSupport.h"

#include "history/historySoci.h"

#include <atomic>
#include <cstdlib>
#include <random>

#include <unistd.h>

namespace historytest {

// An unset variable and an empty one both mean there is no server, so both lead to skipping.
std::optional<std::string> testServerUrl() {
    const char* url = std::getenv("VELTRA_TEST_PG_URL");
    if (url == nullptr || *url == '\0')
        return std::nullopt;
    return std::string(url);
}

std::string urlWithSchema(const std::string& serverUrl, const std::string& schema) {
    return serverUrl + (serverUrl.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" +
           schema;
}

const char* engineName(engine kind) {
    return kind == engine::SQLITE ? "SQLite" : "PostgreSQL";
}

freshStore::freshStore(engine kind) {
    if (kind == engine::SQLITE) {
        const std::string file = (scratch / "history.sqlite3").string();
        where = {historyEngine::SQLITE, file, file};
        given = "sqlite:" + file;
        ready = true;
        return;
    }
    const auto url = testServerUrl();
    if (!url)
        return;
    serverUrl = *url;
    // Tests run in parallel, also from two build trees: a schema each.
    static std::atomic<int> counter{0};
    std::random_device random;
    // The process id, a per-process counter and a random part keep names apart across parallel
    // tests and separate runs. The leading "t" lets the name start with a letter, so it can be
    // used unquoted in CREATE SCHEMA.
    schema = "t" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" +
             std::to_string(random() % 100000);
    // The schema is created over the server's plain URL, because the schema-scoped URL cannot be
    // used until the schema exists.
    soci::session admin(soci::postgresql, historyLocationFrom(serverUrl).connection);
    admin << "CREATE SCHEMA " << schema;
    given = urlWithSchema(serverUrl, schema);
    where = historyLocationFrom(given);
    ready = true;
}

freshStore::~freshStore() {
    // An empty schema means SQLite or a skipped store, so there is nothing to drop on the server.
    if (schema.empty())
        return;
    try {
        soci::session admin(soci::postgresql, historyLocationFrom(serverUrl).connection);
        // Raising client_min_messages hides the notices that DROP ... CASCADE prints for each
        // object it removes with the schema.
        admin << "SET client_min_messages = warning";
        admin << "DROP SCHEMA " << schema << " CASCADE";
    } catch (const std::exception&) {
        // A server stopped by the test itself is gone with its schemas.
    }
}

void freshStore::execute(const std::string& statement) const {
    if (where.engine == historyEngine::SQLITE) {
        // The SQLite path is wrapped in double quotes inside the db="..." connection string.
        soci::session s(soci::sqlite3, "db=\"" + where.connection + "\"");
        s << statement;
    } else {
        soci::session s(soci::postgresql, where.connection);
        s << statement;
    }
}

} // namespace historytest
