// veltra-cli instrument as a technician runs it, against a loopback test set:
// every instrument failure is exit 7 with a message that says what happened.
#include "loopbackScpiServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

using namespace instrumenttest;
namespace fs = std::filesystem;

namespace {

// The path is built from the build-directory macro; SetUp skips every test when this binary is
// absent.
const fs::path CLI = fs::path(VELTRA_BINARY_DIR) / "bin" / "veltra-cli";

struct runResult {
    int status = -1;
    std::string out;
    std::string err;
};

// If the file cannot be opened, nothing is inserted into the stream and the result is an empty
// string.
std::string readWhole(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class InstrumentCli : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        if (!fs::exists(CLI))
            GTEST_SKIP() << CLI << " is not built";
        // The process id and the test name keep concurrently running tests from sharing output
        // files.
        dir = fs::temp_directory_path() / ("veltra-instrument-cli-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override {
        // dir stays empty when SetUp skipped before assigning it, so there is nothing to remove.
        if (!dir.empty())
            fs::remove_all(dir);
    }

    runResult run(const std::string& arguments) {
        const auto out = dir / "stdout";
        const auto err = dir / "stderr";
        // The paths are single-quoted for the shell, while arguments are pasted unquoted so they
        // split into words as typed. Stdin comes from /dev/null so the CLI can never wait for
        // input.
        const std::string command = "'" + CLI.string() + "' instrument " + arguments + " </dev/null >'" +
                                    out.string() + "' 2>'" + err.string() + "'";
        const int raw = std::system(command.c_str());
        // Only a normal exit yields its code; a signal, or a failure to run the shell at all,
        // gives -1.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readWhole(out), readWhole(err)};
    }

    std::string writeProfile(const std::string& text) {
        const auto file = dir / "bench.profile";
        // The temporary ofstream is flushed and closed at the end of this statement, before the
        // CLI can read the file. The returned path is already quoted for the shell.
        std::ofstream(file) << text;
        return "'" + file.string() + "'";
    }
};

// The plain reply style; the power reading is set per test.
scpiScript plainTestSet(std::string power) {
    // Dispatches on the header, the text before the first space. Any other command, such as
    // SENS:FREQ, gets no reply, so the set answers only these four queries.
    return [power](const std::string& command) {
        const std::string header = command.substr(0, command.find(' '));
        if (header == "*IDN?")
            return reply("Veltra,Simulated Test Set TS-1,SIM00001,1.0");
        if (header == "*OPC?")
            return reply("1");
        if (header == "SYST:ERR?")
            return reply("0,\"No error\"");
        if (header == "READ:POW?")
            return reply(power);
        return silence();
    };
}

TEST_F(InstrumentCli, IdentifyChoosesTheShippedProfile) {
    loopbackScpiServer server(plainTestSet("+5.0E+00"));
    // The address is given without a scheme here, which the CLI takes as tcp.
    const auto r = run("--instrument " + server.address() + " identify");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with("Veltra,Simulated Test Set TS-1,SIM00001,1.0\n")) << r.out;
    EXPECT_NE(r.out.find("Profile: Generic SCPI test set (one value per reply)"), std::string::npos) << r.out;
}

TEST_F(InstrumentCli, MeasurePrintsTheReadingWithItsUnit) {
    loopbackScpiServer server(plainTestSet("+5.01234E+00"));
    // The two spellings, 450.0125e6 and 450012500, must both reach the set as "SENS:FREQ
    // 450012500". A 10 dB loss multiplies the reading by 10, so 5.01234 W is printed as 50.1234 W.
    auto r = run("--instrument tcp://" + server.address() + " --loss-db 0 measure power --freq 450.0125e6");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "5.01234 W\n");
    // The --option=value form is accepted as well as --option value.
    r = run("--instrument " + server.address() + " --loss-db=10 measure power --freq 450012500");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "50.1234 W\n");
    const auto lines = server.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "SENS:FREQ 450012500"), lines.end());
}

TEST_F(InstrumentCli, PowerOverTheInputRatingIsWarnedAbout) {
    loopbackScpiServer server(plainTestSet("+6.0E+01")); // the shipped profile's input takes 50 W
    const auto r = run("--instrument " + server.address() + " --loss-db 0 measure power --freq 450e6");
    ASSERT_EQ(r.status, 0) << r.err;
    // Going over the rating only warns on stderr: the reading is still printed and the exit status
    // is 0.
    EXPECT_EQ(r.out, "60 W\n");
    EXPECT_NE(r.err.find("more than the 50 W the test set's input takes"), std::string::npos) << r.err;
}

TEST_F(InstrumentCli, InstrumentFailuresAreExitSeven) {
    // A +9.91E+37 reading is expected to be reported as over-range, not printed as a value.
    loopbackScpiServer noCarrier(plainTestSet("+9.91E+37"));
    // A 200 ms timeout combined with a deviation query that plainTestSet leaves unanswered makes
    // the CLI time out quickly.
    const std::string slowProfile = writeProfile("name = \"bench\"\n"
                                                 "timeout_ms = 200\n"
                                                 "deviation.query = READ:FM:DEVIATION?\n"
                                                 "deviation.unit = Hz\n");
    struct failureCase {
        const char* name;
        std::string arguments;
        const char* says;
    };
    const failureCase cases[] = {
        {"no carrier", "--instrument " + noCarrier.address() + " measure power --freq 450e6", "over-range"},
        {"a query the set does not know",
         "--instrument " + noCarrier.address() + " --instrument-profile " + slowProfile +
             " measure deviation --freq 450e6",
         "did not answer \"READ:FM:DEVIATION?\" within 200 ms"},
        {"nothing listens", "--instrument 127.0.0.1:" + std::to_string(closedPort()) + " identify",
         "Connection refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = run(c.arguments);
        // Every instrument failure exits with status 7 and prints nothing on stdout; the reason
        // goes to stderr.
        EXPECT_EQ(r.status, 7) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

TEST_F(InstrumentCli, UsageAndProfileErrors) {
    const std::string badProfile = writeProfile("name = x\npower.query = P?\npower.unit = dBW\n");
    struct usageCase {
        std::string arguments;
        int status;
        const char* says;
    };
    // Usage errors exit with status 2, and none of them needs a listening set. A bad profile exits
    // with status 3, and its message names the file and line.
    const usageCase cases[] = {
        {"--instrument 127.0.0.1:5025 measure power", 2, "--freq"},
        {"--instrument 127.0.0.1:5025 measure watts --freq 1e8", 2, "unknown measurement \"watts\""},
        {"--instrument 127.0.0.1:5025 measure power --freq -5", 2, "--freq"},
        {"--instrument 127.0.0.1:5025 --loss-db lots identify", 2, "--loss-db"},
        {"--instrument http://x identify", 2, "unknown scheme"},
        {"--instrument 127.0.0.1:5025 --instrument-profile " + badProfile + " identify", 3,
         "bench.profile:3: unknown unit \"dBW\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const auto r = run(c.arguments);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

TEST_F(InstrumentCli, ProfilesListsTheShippedOnes) {
    const auto r = run("profiles");
    ASSERT_EQ(r.status, 0) << r.err;
    // Only the shipped file names are checked, not the order or format of the listing.
    for (const char* file : {"plain.profile", "status.profile", "reliability.profile"})
        EXPECT_NE(r.out.find(file), std::string::npos) << r.out;
}

} // namespace
