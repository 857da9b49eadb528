// Recording through the outbox: a history that is away, damaged, foreign,
// newer or refuses the login keeps nothing from the operation and loses no
// event; two benches at once and a server that goes away in the middle of a
// run still end with every event exactly once.
#include "tests/history/historyTestSupport.h"

#include "history/historyError.h"
#include "history/historyEvents.h"
#include "history/historyRecorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <thread>

using archivetest::readWhole;
using archivetest::writeWhole;
using historytest::engine;
using historytest::freshStore;

namespace {

historyEvent sampleStore(int n) {
    return storeEvent("123ABC7890", "V42K7R3AM6", {"Reference Oscillator", "", n, n + 1});
}

std::set<std::string> idsIn(historyDatabase& db) {
    std::set<std::string> ids;
    for (const historyEvent& e : db.eventsOf("123ABC7890"))
        ids.insert(e.id);
    return ids;
}

struct brokenHistory {
    const char* name;
    const char* fileContent; // SQLite cases: what lies in the history file
    const char* foreignStatement;
    bool refusedLogin;
    bool newerSchema;
    const char* expected; // part of the note
};

const brokenHistory BROKEN[] = {
    {"corrupt file", "this is not a database, just forty-odd bytes of text\n", nullptr, false, false,
     "not a Veltra history database or it is damaged"},
    {"foreign SQLite file", nullptr, "CREATE TABLE customers (name TEXT)", false, false,
     "an SQLite database of another program"},
    {"newer schema", nullptr, nullptr, false, true, "written by a newer Veltra"},
    {"refused login", nullptr, nullptr, true, false, "refused the login"},
};

TEST(historyRecorderTest, aBrokenHistoryKeepsTheEventInTheOutboxAndSaysWhy) {
    for (const brokenHistory& c : BROKEN) {
        SCOPED_TRACE(c.name);
        freshStore store(c.refusedLogin ? engine::POSTGRESQL : engine::SQLITE);
        if (store.skipped()) {
            std::printf("skipped \"%s\": no PostgreSQL test server (VELTRA_TEST_PG_URL)\n", c.name);
            continue;
        }
        historyLocation target = store.location();
        const std::filesystem::path file = target.connection;
        if (c.fileContent != nullptr)
            writeWhole(file, c.fileContent);
        if (c.foreignStatement != nullptr)
            store.execute(c.foreignStatement);
        if (c.newerSchema) {
            { historyDatabase create(target); }
            store.execute("UPDATE veltra_history_schema SET version = 2");
        }
        if (c.refusedLogin)
            target = historyLocationFrom(*historytest::testServerUrl() + "x"); // a role that does not exist
        const std::string before = c.refusedLogin ? std::string() : readWhole(file);

        historyRecorder recorder(target, store.outbox());
        const historyEvent event = sampleStore(1);
        const std::string note = recorder.record(event);
        EXPECT_NE(note.find(c.expected), std::string::npos) << note;
        EXPECT_NE(note.find("1 event(s) wait in the history outbox"), std::string::npos) << note;
        EXPECT_EQ(recorder.waiting(), 1u);
        EXPECT_THROW(recorder.store(), historyError);
        if (!c.refusedLogin) {
            EXPECT_TRUE(readWhole(file) == before) << "the file is left as it was";
        }

        // The history comes back (the technician fixed it): the event goes on.
        freshStore fixed(engine::SQLITE);
        historyRecorder later(fixed.location(), store.outbox());
        EXPECT_EQ(later.send().sent, 1u);
        EXPECT_EQ(later.waiting(), 0u);
        EXPECT_EQ(later.store().event(event.id)->summary, event.summary);
    }
}

TEST(historyRecorderTest, anOutboxThatCannotBeOpenedIsANote) {
    freshStore store(engine::SQLITE);
    writeWhole(store.outbox(), "not SQLite either, and long enough to be looked at as a header\n");
    historyRecorder recorder(store.location(), store.outbox());
    const std::string note = recorder.record(sampleStore(1));
    EXPECT_NE(note.find("The event could not be recorded"), std::string::npos) << note;
    EXPECT_FALSE(recorder.waiting());
}

class historyBenchesTest : public testing::TestWithParam<engine> {};

TEST_P(historyBenchesTest, twoBenchesWritingAtOnceKeepEveryEventOnce) {
    freshStore store(GetParam());
    if (store.skipped())
        GTEST_SKIP() << "no PostgreSQL test server (VELTRA_TEST_PG_URL)";
    constexpr int EVENTS = 60;
    std::vector<std::string> notes[2];
    std::vector<std::string> ids[2];
    auto bench = [&](int b) {
        historyRecorder recorder(store.location(), store.outbox("outbox-" + std::to_string(b) + ".sqlite3"));
        for (int n = 0; n < EVENTS; ++n) {
            const historyEvent e = n % 3 == 0 ? readEvent(archivetest::sampleImage(n), "") : sampleStore(n);
            ids[b].push_back(e.id);
            if (std::string note = recorder.record(e); !note.empty())
                notes[b].push_back(note);
        }
    };
    std::thread first(bench, 0);
    std::thread second(bench, 1);
    first.join();
    second.join();
    EXPECT_TRUE(notes[0].empty() && notes[1].empty()) << (notes[0].empty() ? notes[1] : notes[0]).front();

    historyDatabase db(store.location());
    EXPECT_EQ(db.count(), 2u * EVENTS);
    const auto all = idsIn(db);
    for (const auto& list : ids)
        for (const std::string& id : list)
            EXPECT_EQ(all.count(id), 1u);
}

INSTANTIATE_TEST_SUITE_P(engines, historyBenchesTest, testing::Values(engine::SQLITE, engine::POSTGRESQL),
                         [](const auto& info) { return std::string(historytest::engineName(info.param)); });

// A server of its own: the other tests share the one ./test started.
class ownServer {
public:
    // The server's user must reach its directory: one of its own in the
    // temporary directory, not inside a scratch directory of mode 0700.
    ownServer() {
        std::string pattern = (std::filesystem::temp_directory_path() / "veltra-pg-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a server directory");
        dir = pattern;
        url = run("start");
    }
    ~ownServer() {
        run("stop");
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::string run(const char* command) {
        const std::string line = std::string(VELTRA_SOURCE_DIR "/tools/pg-test-server ") + command + " '" +
                                 dir.string() + "' 2>&1";
        std::string out;
        if (FILE* p = ::popen(line.c_str(), "r")) {
            char buffer[512];
            while (std::fgets(buffer, sizeof buffer, p) != nullptr)
                out += buffer;
            ::pclose(p);
        }
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    }
    std::string url;

private:
    std::filesystem::path dir;
};

TEST(historyServerTest, aServerStoppedInTheMiddleOfARunGetsEveryEventExactlyOnce) {
    if (!historytest::testServerUrl())
        GTEST_SKIP() << "no PostgreSQL test server (VELTRA_TEST_PG_URL)";
    archivetest::scratchDirectory scratch;
    ownServer server;
    ASSERT_EQ(server.url.rfind("postgresql://", 0), 0u) << server.url;
    const historyLocation target = historyLocationFrom(server.url);

    historyRecorder recorder(target, scratch / "outbox.sqlite3");
    std::vector<std::string> sent;
    auto record = [&](int n) {
        const historyEvent e = n % 4 == 0 ? readEvent(archivetest::sampleImage(n), "") : sampleStore(n);
        sent.push_back(e.id);
        return recorder.record(e);
    };
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(record(n), "");
    server.run("stop");
    for (int n = 10; n < 20; ++n)
        EXPECT_NE(record(n), "") << "the server is away";
    EXPECT_EQ(recorder.waiting(), 10u);
    server.run("start");
    for (int n = 20; n < 25; ++n)
        EXPECT_EQ(record(n), "");
    EXPECT_EQ(recorder.waiting(), 0u);

    // An event the server has but the outbox still holds (the bench went
    // away between the two) is sent again without a second copy.
    historyDatabase db(target);
    historyRecorder other(target, scratch / "outbox-2.sqlite3");
    const historyEvent again = *db.event(sent[3]);
    other.keep(again);
    EXPECT_EQ(other.send().waiting, 0u);

    EXPECT_EQ(db.count(), sent.size());
    EXPECT_EQ(idsIn(db), std::set<std::string>(sent.begin(), sent.end()));
}

} // namespace
