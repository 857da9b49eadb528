// veltra-cli as a technician runs it: the built program, its output and its
// exit status.
#include "link/veltraVersion.h"
#include "operations/archiveFormat.h"
#include "operations/fileModule.h"

#include "archiveTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// Path of the built command-line program; SetUp skips the test when it is absent.
const fs::path CLI = fs::path(VELTRA_BINARY_DIR) / "bin" / "veltra-cli";

// Exit code, or -1 if the shell did not exit normally, plus the two captured streams.
struct runResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Fixture with no radio. SetUp writes a portable archive with gaps in it and a text file that is
// not an archive, for the show, diff and error tests.
class Cli : public ::testing::Test {
protected:
    archivetest::scratchDirectory dir;

    void SetUp() override {
        if (!fs::exists(CLI))
            GTEST_SKIP() << CLI << " is not built";
        // The sample image changed so that show has UNSUPPORTED entries to print.
        auto portable = archivetest::sampleImage();
        portable.setRadioType(1);
        // The model number is padded with spaces to its field width; show is expected to print
        // text beginning with this.
        portable.setModelNumber("T31S4NK1C7      ");
        portable.setReadStatus(34); // no HST, no PA voltage limit
        portable.clearSupported(FLAG_RATED_VOLUME);
        // The argument order is row, value, column, so this puts 0 in the F7 receive point column;
        // a zero point is shown as UNSUPPORTED.
        portable.setSoftpot(ROW_RADIO_INFO, 0, COL_RX_POINT_F1 + 6); // F7 receive point absent
        // encodeArchive returns an optional, which is dereferenced here.
        archivetest::writeWhole(dir / "portable.sfp", *encodeArchive(portable, 1234));
        // A text file that is not an archive, used for the "Invalid file format" cases.
        archivetest::writeWhole(dir / "text.sfp", "COM Port Id :3\n ");
    }

    // Runs veltra-cli with the arguments (already quoted for the shell), with
    // no terminal on any side.
    runResult run(const std::string& arguments) {
        // Same capture files on every run; each call overwrites the previous output.
        const auto out = dir / "stdout";
        const auto err = dir / "stderr";
        // Arguments come already quoted; standard input is /dev/null, so the program sees no
        // terminal.
        const std::string command = "'" + CLI.string() + "' " + arguments + " </dev/null >'" + out.string() +
                                    "' 2>'" + err.string() + "'";
        const int raw = std::system(command.c_str());
        runResult result;
        // -1 marks a shell that did not exit normally, so it never passes as a real exit code.
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = archivetest::readWhole(out);
        result.err = archivetest::readWhole(err);
        return result;
    }
    // Scratch-directory path, quoted for the shell.
    std::string file(const std::string& name) { return "'" + (dir / name).string() + "'"; }
};

// Checks pieces of the plain-text listing of the archive written in SetUp, each located anywhere
// in standard output.
TEST_F(Cli, ShowPrintsIdentityPointsAndGroups) {
    const auto r = run("show " + file("portable.sfp"));
    ASSERT_EQ(r.status, 0) << r.err;
    // A clean show must write nothing to standard error.
    EXPECT_TRUE(r.err.empty()) << r.err;
    for (const char* expected : {
             "Serial number    : 123ABC7890\n", "Model number     : T31S4NK1C7",
             "Archive level    : 34 '\"'\n", "Radio type       : 1 (portable)\n",
             "Transmit points\n  F1  150.500000 MHz (code 100)\n",
             "  F7  UNSUPPORTED\n",                            // the absent receive point
             "\nHST deviation: UNSUPPORTED\n",                 // level 34
             "\nPA voltage limit: UNSUPPORTED\n",              // level 34
             "\nRated volume: UNSUPPORTED\n",                  // 4095 in the archive
             "\nTransmit power high:\n  F1  150.500000 MHz  ", // a point group with its frequencies
             "\nFront end filter:\n  F1  150.750000 MHz  ",    // receive groups use the receive points
         })
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n---\n" << r.out;
}

// Checks the JSON form for the same archive: identity fields, unsupported groups as "supported":
// false, and an absent point with a null frequency.
TEST_F(Cli, ShowJson) {
    const auto r = run("show --json " + file("portable.sfp"));
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* expected : {
             "\"serialNumber\": \"123ABC7890\"",
             "\"radioType\": 1",
             "\"archiveLevel\": 34",
             "{\"name\": \"HST deviation\", \"supported\": false}",
             "{\"name\": \"Rated volume\", \"supported\": false}",
             "{\"point\": \"F1\", \"frequencyMHz\": 150.500000, \"value\": ",
             "{\"point\": \"F7\", \"frequencyMHz\": null, \"supported\": false}",
         })
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n---\n" << r.out;
    // A bracket-balance check: depth counts opening braces and brackets minus closing ones. For
    // "{[]}" it goes 1, 2, 1, 0; it must never drop below zero and must end at zero.
    int depth = 0;
    for (const char c : r.out) {
        depth += (c == '{' || c == '[') - (c == '}' || c == ']');
        ASSERT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0);
}

TEST_F(Cli, ExitStatusForUsageAndFileErrors) {
    // A directory named like an archive, for the case where the path exists but cannot be read as
    // a file.
    fs::create_directory(dir / "folder.sfp");
    struct Case {
        const char* name;
        std::string arguments;
        int status;
        const char* onStderr;
    };
    // The expected statuses by kind: 2 for usage errors, 3 for archive files that cannot be used,
    // 4 for a device that cannot be opened.
    const Case cases[] = {
        {"no command", "", 2, "Usage: veltra-cli COMMAND"},
        {"unknown command", "frobnicate", 2, "unknown command"},
        {"show without a file", "show", 2, "exactly one archive file"},
        {"show with two files", "show a.sfp b.sfp", 2, "exactly one archive file"},
        {"unknown option", "show --colour " + file("portable.sfp"), 2, "unknown option --colour"},
        {"missing file", "show " + file("none.sfp"), 3, "Archive File could not be opened!! (No such file"},
        {"directory", "show " + file("folder.sfp"), 3, "Archive File could not be opened!!"},
        {"not an archive", "show " + file("text.sfp"), 3, "Invalid file format!! File is not an *.SFP file"},
        {"port not a number", "read --port abc", 2, "--port needs a number"},
        {"port out of range", "read --port 0", 2, "--port needs a number"},
        {"port and device", "read --port 1 --device /dev/null", 2, "either --port or --device"},
        {"option without its value", "read --device", 2, "needs a value"},
        {"program without a file", "program", 2, "one archive file"},
        {"program a missing file", "program --yes " + file("none.sfp"), 3,
         "Archive File could not be opened!!"},
        {"device that does not exist", "read --device " + file("no-such-tty"), 4,
         "No such file or directory"},
        {"simulate with a bad option", "simulate --no-such-option", 2, ""},
        {"diff with one file", "diff " + file("portable.sfp"), 2, "exactly two archive files"},
        {"diff with a missing file", "diff " + file("portable.sfp") + " " + file("none.sfp"), 3,
         "none.sfp: Archive File could not be opened!!"},
        {"diff with a file that is no archive", "diff " + file("text.sfp") + " " + file("portable.sfp"), 3,
         "Invalid file format!!"},
    };
    // For the simulate case onStderr is empty, and find("") returns 0, so only its status is
    // really checked.
    for (const auto& c : cases) {
        const auto r = run(c.arguments);
        EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.err;
        EXPECT_NE(r.err.find(c.onStderr), std::string::npos) << c.name << "\n" << r.err;
    }
}

// Every command must answer --help with exit status 0, a usage line naming itself and an
// exit-status section.
TEST_F(Cli, EverySubcommandHasHelp) {
    for (const char* command : {"show", "read", "program", "verify", "simulate", "diff"}) {
        const auto r = run(std::string(command) + " --help");
        EXPECT_EQ(r.status, 0) << command;
        EXPECT_NE(r.out.find("Usage: veltra-cli " + std::string(command)), std::string::npos) << command;
        EXPECT_NE(r.out.find("Exit status:"), std::string::npos) << command;
    }
    // The top-level --help must list the commands as well; show is checked as a sample.
    const auto r = run("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("show"), std::string::npos);
}

// Each program names its release, without a display or a radio.
TEST_F(Cli, EveryProgramTellsItsVersion) {
    // The other programs are looked for in the same bin directory as the command-line program.
    const fs::path bin = CLI.parent_path();
    for (const char* program : {"veltra-cli", "veltra-radiosim", "veltra"}) {
        if (!fs::exists(bin / program))
            continue; // veltra is not built without Qt Widgets
        const auto out = dir / "version";
        // env -u removes the display variables and QT_QPA_PLATFORM is set empty, so --version must
        // work with no display available.
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= '" +
                                    (bin / program).string() + "' --version >'" + out.string() + "' 2>&1";
        const int raw = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0) << program;
        // Both streams are captured together. The output must be exactly the program name, a
        // space, the release and one newline.
        EXPECT_EQ(archivetest::readWhole(out), std::string(program) + " " + VELTRA_RELEASE + "\n");
    }
}

// The identity first, then each value with both sides; a group only one
// archive carries is named; the exit status tells equal (0) from differing (6).
TEST_F(Cli, DiffNamesIdentityThenEveryValueThatDiffers) {
    // The second archive is made by parsing the first back and changing a few values.
    radioStorage changed;
    bool tuning = true;
    ASSERT_EQ(fileModule::parse(archivetest::readWhole(dir / "portable.sfp"), changed, tuning),
              archiveLoadResult::Loaded);
    changed.setSerialNumber("123ABC7891");
    // The argument order is row, value, column. DTMF at column 0 goes up by 5 and transmit power
    // at column 1 (F2) goes down by 2. Rated volume becomes supported, so only B carries it;
    // together these are the three differing softpots counted below.
    changed.setSoftpot(ROW_DTMF, changed.getSoftpot(ROW_DTMF, 0) + 5, 0);
    changed.setSoftpot(ROW_TX_POWER, changed.getSoftpot(ROW_TX_POWER, 1) - 2, 1);
    changed.setSupported(FLAG_RATED_VOLUME);
    archivetest::writeWhole(dir / "changed.sfp", *encodeArchive(changed, 99));

    auto r = run("diff " + file("portable.sfp") + " " + file("changed.sfp"));
    EXPECT_EQ(r.status, 6) << r.out << r.err;
    // A's DTMF value is B's minus the 5 added above.
    const std::string dtmf = "DTMF SIGNALLING: A " + std::to_string(changed.getSoftpot(ROW_DTMF, 0) - 5) +
                             ", B " + std::to_string(changed.getSoftpot(ROW_DTMF, 0)) + "\n";
    const char* inOrder[] = {"Serial number: A 123ABC7890, B 123ABC7891\n",
                             "RATED VOLUME: no values in the A\n", "TRANSMIT HIGH POWER F2 (", dtmf.c_str(),
                             "3 softpot value(s) differ\n"};
    // Each search starts where the previous line was found, so the lines must appear in this
    // order.
    std::size_t at = 0;
    for (const char* line : inOrder) {
        const auto found = r.out.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n---\n" << r.out;
        at = found;
    }

    // With the files swapped, rated volume is now on the A side, so b is null for it.
    r = run("diff --json " + file("changed.sfp") + " " + file("portable.sfp"));
    EXPECT_EQ(r.status, 6) << r.err;
    for (const char* expected : {"\"equal\": false", "{\"field\": \"Serial number\", \"a\": \"123ABC7891\"",
                                 "{\"group\": \"RATED VOLUME\", \"point\": \"\", \"a\": ", ", \"b\": null}"})
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n---\n" << r.out;

    // The same file on both sides gives status 0.
    r = run("diff " + file("portable.sfp") + " " + file("portable.sfp"));
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("The softpots are equal\n"), std::string::npos) << r.out;
}

} // namespace
