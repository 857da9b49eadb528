// veltra-cli records read, program and verify, and `history` lists them, on
// both engines; a history that refuses keeps the event in the outbox and the
// read still succeeds; the next command that opens the history sends it.
#include "tests/history/historyTestSupport.h"

#include "history/historyDatabase.h"
#include "history/historyEvents.h"
#include "operations/fileModule.h"
#include "sim/radioProfile.h"
#include "sim/simulatedRadio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using historytest::engine;

const fs::path CLI = fs::path(VELTRA_BINARY_DIR) / "bin" / "veltra-cli";

struct cliRun {
    int status = -1;
    std::string out;
    std::string err;
};

class historyCliTest : public testing::TestWithParam<engine> {
protected:
    historytest::freshStore store{GetParam()};
    std::unique_ptr<sim::simulatedRadio> radio;

    void SetUp() override {
        if (store.skipped())
            GTEST_SKIP() << "no PostgreSQL test server (VELTRA_TEST_PG_URL)";
        radio = std::make_unique<sim::simulatedRadio>(sim::radioProfile::builtIn("portable"));
        radio->start();
    }
    void TearDown() override {
        if (radio)
            radio->stop();
    }
    std::string url() const { return store.url(); }
    cliRun run(const std::string& arguments) {
        const fs::path out = store.outbox("stdout");
        const fs::path err = store.outbox("stderr");
        // The outbox and the backups of this test lie in its scratch directory.
        const std::string command = "XDG_DATA_HOME='" + store.directory().path().string() + "' '" +
                                    CLI.string() + "' " + arguments + " </dev/null >'" + out.string() +
                                    "' 2>'" + err.string() + "'";
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, archivetest::readWhole(out),
                archivetest::readWhole(err)};
    }
    std::string device() const { return "--device '" + radio->devicePath() + "'"; }
};

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_P(historyCliTest, listsEventsAsJsonOrCsvAndOneValuesCourse) {
    radio.reset(); // no radio needed here
    {
        historyDatabase db(store.location());
        std::vector<historyEvent> events;
        for (int n = 0; n < 3; ++n) {
            radioStorage image = archivetest::sampleImage();
            image.setSoftpot(ROW_REF_OSC_WARP, 500 + n, 0);
            events.push_back(readEvent(image, "/backups/x.sfp"));
            events.back().time = "2026-0" + std::to_string(n + 1) + "-01T08:00:00.000Z";
        }
        events.push_back(verifyEvent(archivetest::sampleImage(), "/archives/a \"b\".sfp", {}));
        db.insert(events);
    }
    const std::string history = " --history '" + store.url() + "'";
    cliRun r = run("history 123ABC7890 --json" + history);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.out.front(), '[') << "stdout holds the array only: " << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - 2), "]\n");
    for (const char* field :
         {"\"id\": ", "\"time\": \"20", "\"serial\": \"123ABC7890\"", "\"bench\": ", "\"user\": "})
        EXPECT_EQ(occurrences(r.out, field), 4u) << field;
    EXPECT_EQ(occurrences(r.out, "\"kind\": \"read\""), 3u);
    EXPECT_NE(r.out.find("\"archive\":\"/archives/a \\\"b\\\".sfp\",\"equal\":true"), std::string::npos)
        << r.out;

    r = run("history 123ABC7890 --softpot 'REFERENCE OSCILLATOR WARP' --csv" + history);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 21), "time,kind,value,id\n20");
    EXPECT_EQ(occurrences(r.out, "\n"), 5u) << "a header and four events: " << r.out;
    EXPECT_NE(r.out.find(",read,502,"), std::string::npos) << r.out;
    r = run("history 123ABC7890 --softpot 'NO SUCH VALUE'" + history);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("REFERENCE OSCILLATOR WARP"), std::string::npos) << "the names recorded: " << r.err;

    r = run("history --since 2026-02-01 --csv" + history);
    EXPECT_EQ(occurrences(r.out, "\n"), 4u) << r.out;
    r = run("history --since yesterday" + history);
    EXPECT_EQ(r.status, 2) << r.err;
    r = run("history OTHER" + history);
    EXPECT_EQ(r.out, "No events recorded\n");
}

TEST_P(historyCliTest, aRefusingHistoryLeavesTheReadAloneAndTheEventWaits) {
    const std::string refusing = GetParam() == engine::SQLITE ? "sqlite:" + store.outbox("damaged").string()
                                                              : *historytest::testServerUrl() + "nobody";
    archivetest::writeWhole(store.outbox("damaged"), "a file that is not a database at all, long enough\n");
    cliRun r = run("read " + device() + " --history '" + refusing + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("NOTE: 1 event(s) wait in the history outbox"), std::string::npos) << r.err;

    r = run("history --since 2000-01-01 --json --history '" + store.url() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(occurrences(r.out, "\"kind\": \"read\""), 1u)
        << "sent by the first command that opened it: " << r.out;
    r = run("history --since 2000-01-01 --json --history '" + store.url() + "'");
    EXPECT_EQ(occurrences(r.out, "\"kind\": \"read\""), 1u) << "and only once";
}

// The recording of verify and program (a full read each, so on one engine:
// the engines differ below the command, and the tests above cover both).
TEST_P(historyCliTest, verifyAndProgramAreRecorded) {
    if (GetParam() != engine::SQLITE)
        GTEST_SKIP() << "run once, on SQLite";
    const std::string archive = "'" + store.outbox("radio.sfp").string() + "'";
    const std::string history = " --history '" + store.url() + "'";
    // An archive of the radio on the line, without a read to make it.
    radioStorage image = archivetest::sampleImage();
    image.setSerialNumber(sim::radioProfile::builtIn("portable").serial);
    image.setRadioType(1);
    std::error_code reason;
    ASSERT_TRUE(fileModule().write(store.outbox("radio.sfp"), image, reason));
    cliRun r = run("verify " + archive + " " + device() + history);
    EXPECT_EQ(r.status, 6) << "the archive's values are not the radio's: " << r.err;
    EXPECT_EQ(r.err.find("NOTE"), std::string::npos) << r.err;
    r = run("program " + archive + " --yes " + device() + history);
    EXPECT_NE(r.status, 5) << r.err;
    r = run("history --since 2000-01-01 --csv" + history);
    EXPECT_NE(r.out.find(",verify,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(",program,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("values differ"), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(engines, historyCliTest, testing::Values(engine::SQLITE, engine::POSTGRESQL),
                         [](const auto& info) { return std::string(historytest::engineName(info.param)); });

} // namespace
