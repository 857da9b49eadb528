// veltra-cli align against the simulated radio and the simulated test set:
// exit statuses, the JSON and CSV results, and the radio left dekeyed and
// reset whatever happened.
#include "align/procedureTable.h"
#include "sim/simulatedRadio.h"
#include "sim/simulatedTestSet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

const fs::path CLI = fs::path(VELTRA_BINARY_DIR) / "bin" / "veltra-cli";

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct runResult {
    int status = -1;
    std::string out;
    std::string err;
};

class CliAlign : public ::testing::Test {
protected:
    fs::path dir;
    std::unique_ptr<sim::simulatedRadio> radio;
    std::unique_ptr<sim::simulatedTestSet> testSet;

    void SetUp() override {
        if (!fs::exists(CLI))
            GTEST_SKIP() << CLI << " is not built";
        char name[] = "/tmp/veltra-align-XXXXXX";
        dir = mkdtemp(name);
        radio = std::make_unique<sim::simulatedRadio>(sim::radioProfile::builtIn("portable"));
        radio->start();
        sim::testSetSettings settings;
        settings.readingTime = std::chrono::milliseconds{1};
        settings.resetTime = std::chrono::milliseconds{0};
        testSet = std::make_unique<sim::simulatedTestSet>(*radio, settings);
        testSet->start();
        // A profile that settles at once, so that the runs stay short.
        std::string profile = readWhole(VELTRA_SOURCE_DIR "/src/resources/instruments/plain.profile");
        profile.replace(profile.find("settle_ms = 150"), 15, "settle_ms = 1");
        std::ofstream(dir / "fast.profile") << profile;
    }
    void TearDown() override {
        if (testSet)
            testSet->stop();
        if (radio)
            radio->stop();
        if (!dir.empty())
            fs::remove_all(dir);
    }

    runResult run(const std::string& arguments) {
        const auto out = dir / "stdout";
        const auto err = dir / "stderr";
        const std::string command = environment() + " '" + CLI.string() + "' align --device '" + radio->devicePath() + "' --instrument-profile '" +
                                    (dir / "fast.profile").string() + "' " + arguments + " </dev/null >'" +
                                    out.string() + "' 2>'" + err.string() + "'";
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readWhole(out), readWhole(err)};
    }
    // Configuration and data (backups, the history and its outbox) stay in the test's directory.
    std::string environment() const {
        return "XDG_CONFIG_HOME='" + dir.string() + "' XDG_DATA_HOME='" + dir.string() + "'";
    }
    std::string historyJson() const {
        const auto out = dir / "history.json";
        const std::string command = environment() + " '" + CLI.string() + "' history --since 2000-01-01 --json >'" +
                                    out.string() + "' 2>/dev/null";
        return std::system(command.c_str()) == 0 ? readWhole(out) : std::string{};
    }
    std::string testSetAddress() const { return "--instrument " + testSet->address(); }
    std::string file(const std::string& name, const std::string& text = {}) {
        if (!text.empty())
            std::ofstream(dir / name) << text;
        return "'" + (dir / name).string() + "'";
    }
    void expectSafeEnd() const {
        EXPECT_FALSE(radio->keyed());
        EXPECT_GE(radio->resetCount(), 1);
    }
};

TEST_F(CliAlign, AlignsPrintsJsonOnlyAndWritesTheCsvReport) {
    const runResult r =
        run(testSetAddress() + " --procedures tx-power-high,ref-osc --json --report " + file("result.csv"));
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.front(), '{');
    EXPECT_EQ(r.out.substr(r.out.size() - 2), "}\n");
    EXPECT_NE(r.out.find("\"procedure\": \"tx-power-high\", \"point\": 7"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("FAIL"), std::string::npos);
    EXPECT_NE(r.err.find("Transmit High Power: aligning"), std::string::npos) << r.err;
    const std::string csv = readWhole(dir / "result.csv");
    EXPECT_NE(
        csv.find("procedure,point,frequency_mhz,min,measured,max,unit,old_value,new_value,readings,result"),
        std::string::npos);
    EXPECT_NE(csv.find("# limits hash,"), std::string::npos);
    expectSafeEnd();
    EXPECT_NE(historyJson().find("\"kind\": \"align\""), std::string::npos) << "the run is in the history";
}

TEST_F(CliAlign, ListNamesEveryProcedure) {
    const runResult r = run("--list");
    EXPECT_EQ(r.status, 0) << r.err;
    for (const align::procedureRow& row : align::procedureTable())
        EXPECT_NE(r.out.find(std::string(row.name) + "  "), std::string::npos) << row.name;
}

TEST_F(CliAlign, ExitStatusesNameWhatWentWrong) {
    const struct {
        const char* name;
        std::string arguments;
        int status;
        const char* message; // on stderr
    } cases[] = {
        {"unreachable target",
         testSetAddress() + " --procedures tx-power-high --limits " +
             file("strict.limits", "tx-power-high = 12 0.1 W\n"),
         6, "FAIL: tx-power-high F1: cannot reach the limits"},
        {"nothing listens", "--instrument 127.0.0.1:1 --procedures ref-osc", 7, "Connection refused"},
        {"bad limits file", testSetAddress() + " --limits " + file("bad.limits", "ref-osc = 0 50\n"), 3,
         "bad.limits:1: expected TARGET TOLERANCE UNIT"},
        {"unknown procedure", testSetAddress() + " --procedures tx-power", 2, "unknown procedure 'tx-power'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const runResult r = run(c.arguments);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(radio->keyed());
    }
    expectSafeEnd();
}

} // namespace
