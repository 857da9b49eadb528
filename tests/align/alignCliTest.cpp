// veltra-cli align against the simulated radio and the simulated test set:
// exit statuses, the JSON result, the CSV table and the PDF certificate, and
// the radio left dekeyed and reset whatever happened.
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

#include <csignal>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// The CLI binary is looked for under the build directory, and SetUp skips the tests when it is
// absent.
const fs::path CLI = fs::path(VELTRA_BINARY_DIR) / "bin" / "veltra-cli";

std::string readWhole(const fs::path& path) {
    // The file is read in binary so that PDF bytes come back unchanged.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct runResult {
    // Stays -1 when the process did not exit normally, for example when a signal ended it.
    int status = -1;
    std::string out;
    std::string err;
};

class CliAlign : public ::testing::Test {
protected:
    fs::path dir;
    std::unique_ptr<sim::simulatedRadio> radio;
    std::unique_ptr<sim::simulatedTestSet> testSet;

    // Each test gets a fresh temporary directory, a simulated radio and a test set whose readings
    // take 1 ms.
    void SetUp() override {
        if (!fs::exists(CLI))
            GTEST_SKIP() << CLI << " is not built";
        // mkdtemp rewrites the XXXXXX in place, so the name must be a writable array.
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
        // 15 and 17 are the lengths of the matched settings text, so only the number changes.
        profile.replace(profile.find("settle_ms = 150"), 15, "settle_ms = 1");
        std::ofstream(dir / "fast.profile") << profile;
        // One that waits ten minutes for a reading: only Ctrl-C ends a slow one.
        profile.replace(profile.find("timeout_ms = 3000"), 17, "timeout_ms = 600000");
        std::ofstream(dir / "patient.profile") << profile;
    }
    void TearDown() override {
        // The test set is stopped before the radio it was built on.
        if (testSet)
            testSet->stop();
        if (radio)
            radio->stop();
        if (!dir.empty())
            fs::remove_all(dir);
    }

    // exec: the shell's process becomes veltra-cli, so that a signal reaches it.
    std::string commandLine(const std::string& arguments, const char* profile = "fast.profile") const {
        // Output goes to files in the test's directory for finished to read, and stdin comes from
        // /dev/null so the CLI never waits for input.
        return environment() + " exec '" + CLI.string() + "' align --device '" + radio->devicePath() +
               "' --instrument-profile '" + (dir / profile).string() + "' " + arguments + " </dev/null >'" +
               (dir / "stdout").string() + "' 2>'" + (dir / "stderr").string() + "'";
    }
    runResult finished(int raw) const {
        // WEXITSTATUS is read only when WIFEXITED says the process exited normally.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readWhole(dir / "stdout"), readWhole(dir / "stderr")};
    }
    runResult run(const std::string& arguments) {
        return finished(std::system(commandLine(arguments).c_str()));
    }
    // Configuration and data (backups, the history and its outbox) stay in the test's directory.
    std::string environment() const {
        return "XDG_CONFIG_HOME='" + dir.string() + "' XDG_DATA_HOME='" + dir.string() + "'";
    }
    std::string historyJson() const {
        const auto out = dir / "history.json";
        const std::string command = environment() + " '" + CLI.string() +
                                    "' history --since 2000-01-01 --json >'" + out.string() + "' 2>/dev/null";
        // A failing history command gives empty text, so the caller's find fails instead of
        // matching stale output.
        return std::system(command.c_str()) == 0 ? readWhole(out) : std::string{};
    }
    std::string testSetAddress() const { return "--instrument " + testSet->address(); }
    std::string file(const std::string& name, const std::string& text = {}) {
        // The file is written only when text is given, so file("result.pdf") just names an output
        // the run should create. The path comes back quoted for the shell.
        if (!text.empty())
            std::ofstream(dir / name) << text;
        return "'" + (dir / name).string() + "'";
    }
    void expectSafeEnd() const {
        EXPECT_FALSE(radio->keyed());
        // At least one reset and the transmitter off mean the run left the radio safe.
        EXPECT_GE(radio->resetCount(), 1);
    }
};

// Page objects of a PDF written by Qt ("/Type /Page" but not "/Pages").
int pdfPageCount(const std::string& pdf) {
    int pages = 0;
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos;
         at = pdf.find("/Type /Page", at + 1))
        pages += pdf.compare(at, 12, "/Type /Pages") != 0 ? 1 : 0;
    return pages;
}

TEST_F(CliAlign, AlignsPrintsJsonOnlyAndWritesTheCertificate) {
    const runResult r =
        run(testSetAddress() + " --procedures tx-power-high,ref-osc --json --report " + file("result.pdf"));
    // With --json, stdout holds only the JSON object, while progress goes to stderr.
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.front(), '{');
    EXPECT_EQ(r.out.substr(r.out.size() - 2), "}\n");
    EXPECT_NE(r.out.find("\"procedure\": \"tx-power-high\", \"point\": 7, \"label\": \"F7\""), std::string::npos)
        << r.out;
    // The tx-power-high and ref-osc points of the simulated radio are all expected to pass.
    EXPECT_EQ(r.out.find("FAIL"), std::string::npos);
    EXPECT_NE(r.err.find("Transmit High Power: aligning"), std::string::npos) << r.err;
#ifdef VELTRA_REPORT_PDF
    // The cover, then a page for each procedure.
    EXPECT_NE(r.err.find("Certificate written to " + (dir / "result.pdf").string() + " (3 pages)"),
              std::string::npos)
        << r.err;
    const std::string pdf = readWhole(dir / "result.pdf");
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_EQ(pdfPageCount(pdf), 3);
#endif
    expectSafeEnd();
    // The history command reads from the same XDG directories, so it sees this run.
    EXPECT_NE(historyJson().find("\"kind\": \"align\""), std::string::npos) << "the run is in the history";
}

TEST_F(CliAlign, ListNamesEveryProcedure) {
    const runResult r = run("--list");
    EXPECT_EQ(r.status, 0) << r.err;
    for (const align::procedureRow& row : align::procedureTable())
        EXPECT_NE(r.out.find(std::string(row.name) + "  "), std::string::npos) << row.name;
}

TEST_F(CliAlign, ExitStatusesNameWhatWentWrong) {
    // Each failure has its own exit status: 6 for failed points, 7 for no instrument, 3 for a bad
    // limits file, and 2 for bad arguments.
    const struct {
        const char* name;
        std::string arguments;
        int status;
        const char* message; // on stderr
    } cases[] = {
        {"unreachable target",
         testSetAddress() + " --procedures tx-power-high --report " + file("strict.csv") + " --limits " +
             file("strict.limits", "tx-power-high = 12 0.1 W\n"),
         6, "FAIL: tx-power-high F1: cannot reach the limits"},
        {"nothing listens", "--instrument 127.0.0.1:1 --procedures ref-osc", 7, "Connection refused"},
        {"bad limits file", testSetAddress() + " --limits " + file("bad.limits", "ref-osc = 0 50\n"), 3,
         "bad.limits:1: expected TARGET TOLERANCE UNIT"},
        {"unknown procedure", testSetAddress() + " --procedures tx-power", 2, "unknown procedure 'tx-power'"},
        {"report of another kind", testSetAddress() + " --report " + file("result.txt"), 2,
         "--report writes FILE.csv (the result table) or FILE.pdf (the certificate)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const runResult r = run(c.arguments);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // The radio is checked after every case, not only at the end.
        EXPECT_FALSE(radio->keyed());
    }
    expectSafeEnd();
    // A report with the wrong extension is refused before any file is written.
    EXPECT_FALSE(fs::exists(dir / "result.txt"));
    // The table of the failed run, FAIL rows and all.
    const std::string csv = readWhole(dir / "strict.csv");
    EXPECT_NE(
        csv.find("procedure,point,frequency_mhz,min,measured,max,unit,old_value,new_value,readings,result"),
        std::string::npos);
    EXPECT_NE(csv.find("# limits hash,"), std::string::npos);
    EXPECT_NE(csv.find(",FAIL,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("cannot reach the limits"), std::string::npos) << csv;
}

TEST_F(CliAlign, CtrlCDuringASlowReadingStopsDekeyedAndReset) {
    // The third reading would take ten minutes: Ctrl-C must cut it short.
    testSet->injectFault(sim::testSetFault::parse("slow:after=2,ms=600000"));
    const std::string command = commandLine(testSetAddress(), "patient.profile");
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    int raw = 0;
    // waitpid with WNOHANG returns 0 while the child runs, so any other value means the CLI ended
    // before the third reading began.
    while (testSet->readingCount() < 3) {
        ASSERT_EQ(::waitpid(pid, &raw, WNOHANG), 0) << "veltra-cli ended early: " << finished(raw).err;
        std::this_thread::sleep_for(std::chrono::milliseconds{1});
    }
    ::kill(pid, SIGINT);
    ASSERT_EQ(::waitpid(pid, &raw, 0), pid);
    const runResult r = finished(raw);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("stopped by the user"), std::string::npos) << r.err;
    // Exactly the slow reading is abandoned, and the generator is expected to be off after the
    // stop.
    EXPECT_EQ(testSet->abandonedReadings(), 1);
    EXPECT_FALSE(testSet->generator().on);
    expectSafeEnd();
}

} // namespace
