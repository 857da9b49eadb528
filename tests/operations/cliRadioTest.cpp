// veltra-cli read and program against the simulated radio on a
// pseudo-terminal, through the real serial code.
#include "link/SBEPFrame.h"
#include "operations/archiveFormat.h"
#include "sim/radioProfile.h"
#include "sim/simulatedRadio.h"

#include "archiveTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Path of the built command-line program inside the build tree. SetUp skips every test of the
// suite when it is not there, so a build without the program still passes.
const fs::path CLI = fs::path(VELTRA_BINARY_DIR) / "bin" / "veltra-cli";

// Outcome of one run of the program. status holds the exit code when the shell exited normally and
// -1 otherwise, for example when it was ended by a signal. out and err hold the whole captured
// streams.
struct runResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Fixture that gives each test its own simulated radio on a pseudo-terminal. It drives the built
// program against that radio through the shell, so every run goes through the program's own serial
// code on the radio's device path.
class CliRadio : public ::testing::Test {
protected:
    // Scratch area for archives, traces and captured output. Every run overwrites the same stdout
    // and stderr files here, so a test must read r before its next run.
    archivetest::scratchDirectory dir;
    // Held by pointer so that SetUp can skip before any radio exists; TearDown checks it for null
    // for that reason.
    std::unique_ptr<sim::simulatedRadio> radio;
    // Put before the command ("NAME='value' ").
    std::string environment;

    // The check comes before the radio is made, so a skipped test never starts a simulated radio.
    void SetUp() override {
        if (!fs::exists(CLI))
            GTEST_SKIP() << CLI << " is not built";
        // A fresh radio from the built-in "portable" profile for each test. Faults injected and
        // state changed through withState therefore end with the test.
        radio = std::make_unique<sim::simulatedRadio>(sim::radioProfile::builtIn("portable"));
        radio->start();
    }
    // radio is still null when SetUp skipped.
    void TearDown() override {
        if (radio)
            radio->stop();
    }

    // The caller quotes its own arguments; only the program path and the two capture files are
    // quoted here. Standard input comes from /dev/null, so the program has no terminal on any
    // side.
    runResult run(const std::string& arguments) {
        const auto out = dir / "stdout";
        const auto err = dir / "stderr";
        // With environment "XDG_DATA_HOME='/x' " and arguments "read" this gives
        // XDG_DATA_HOME='/x' '<cli>' read </dev/null >'<dir>/stdout' 2>'<dir>/stderr'.
        const std::string command = environment + "'" + CLI.string() + "' " + arguments + " </dev/null >'" +
                                    out.string() + "' 2>'" + err.string() + "'";
        // std::system returns a wait status, not the exit code; WIFEXITED and WEXITSTATUS take the
        // code out of it.
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, archivetest::readWhole(out),
                archivetest::readWhole(err)};
    }
    // The --device option naming the simulated radio's pseudo-terminal, quoted for the shell.
    std::string device() const { return "--device '" + radio->devicePath() + "'"; }
    // Path of a file in the scratch directory, quoted so it can go straight into a command.
    std::string file(const std::string& name) const { return "'" + (dir / name).string() + "'"; }
};

// One radio, three commands in turn: read saves an archive, show loads it alone, and program
// writes it back to the radio it came from.
TEST_F(CliRadio, ReadSavesAnArchiveThatProgramsTheSameRadio) {
    // The trace file is written alongside the archive; the check below expects it to contain sent
    // requests.
    auto r = run("read " + device() + " --save " + file("radio.sfp") + " --trace " + file("trace.txt"));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // No terminal: one plain line per progress step, then identity and outcome.
    EXPECT_EQ(r.out.rfind("5% Complete\n10% Complete\n", 0), 0u) << r.out;
    const auto identity = r.out.find("Serial number    : ");
    const auto outcome = r.out.find("NOTE: Radio has been successfully read !!\n");
    ASSERT_NE(identity, std::string::npos) << r.out;
    ASSERT_NE(outcome, std::string::npos) << r.out;
    // The identity block must be printed before the success note.
    EXPECT_LT(identity, outcome);
    for (const char* line : {"Model number     : ", "UUID             : ", "Regional ID      : ",
                             "IC version       : ", "Radio type       : "})
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
    EXPECT_NE(r.out.find("NOTE: Tuning data has been saved.\n"), std::string::npos);
    // " TX " in the trace shows that the transmitted frames were logged.
    EXPECT_NE(archivetest::readWhole(dir / "trace.txt").find(" TX "), std::string::npos);

    // The saved archive must also load without any radio.
    r = run("show " + file("radio.sfp"));
    EXPECT_EQ(r.status, 0) << r.err;

    // --yes answers the confirmation. The archive came from this very radio, so the serial check
    // passes.
    r = run("program --yes " + device() + " " + file("radio.sfp"));
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("NOTE: Radio successfully programmed!!"), std::string::npos) << r.out;
}

// An archive from another radio is refused with status 5. Without --yes, the confirmation is
// refused before the radio is contacted at all.
TEST_F(CliRadio, ProgramRefusesAnotherRadiosArchiveAndAsksFirst) {
    // The sample image gets a radio type and a serial number that differ from the simulated
    // radio's identity.
    auto other = archivetest::sampleImage();
    other.setRadioType(1);
    other.setSerialNumber("0000000000");
    archivetest::writeWhole(dir / "other.sfp", *encodeArchive(other, 17));

    auto r = run("program --yes " + device() + " " + file("other.sfp"));
    // 5 is the exit status for a serial mismatch.
    EXPECT_EQ(r.status, 5) << r.out << r.err;
    EXPECT_NE(r.err.find("Serial No. Mismatch !! Program radio aborted"), std::string::npos) << r.err;

    // Without --yes and without a terminal the question is refused: nothing sent.
    const auto requestsBefore = radio->receivedRequests().size();
    // The same archive without --yes. With standard input on /dev/null the question cannot be
    // answered.
    r = run("program " + device() + " " + file("other.sfp"));
    // A refused question ends with status 1, and the question itself still appears on standard
    // error.
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("Program Radio?"), std::string::npos) << r.err;
    // The count is compared with the one taken before this run, because the mismatch run above had
    // already logged requests.
    EXPECT_EQ(radio->receivedRequests().size(), requestsBefore);
}

// verify reads and compares, writing nothing; program and verify name the
// values the radio does not hold and end with exit status 6.
TEST_F(CliRadio, VerifyComparesAndProgramNamesWhatDidNotTake) {
    // The archive is taken from the radio as it stands, so the first verify must find everything
    // equal.
    auto r = run("read " + device() + " --save " + file("radio.sfp"));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // The request log is cleared so the loop below sees only what verify sent.
    radio->clearRequestLog();
    r = run("verify " + device() + " " + file("radio.sfp"));
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("The radio holds every value of the archive"), std::string::npos) << r.out;
    // Each request verify sent is checked against the opcodes this test counts as changing the
    // radio, and against softpot requests with mode byte 1 or 4.
    for (const sbep::Bytes& request : radio->receivedRequests()) {
        const int opcode = sbep::frameOpcode(request);
        const auto payload = sbep::framePayload(request);
        // Stores are modes 1 and 4; the modulation balance test mode opens the
        // VCO attenuation with a live value (mode 2), which the reset drops.
        const bool write = opcode == 0x20 && payload.size() > 1 && (payload[1] == 1 || payload[1] == 4);
        EXPECT_TRUE(opcode != 0x1F && opcode != 0x17 && opcode != 0x18 && opcode != 0x19 && !write)
            << "verify sent a request that changes the radio: opcode " << opcode << " payload "
            << (payload.empty() ? -1 : payload[0]) << " " << (payload.size() > 1 ? payload[1] : -1);
    }

    // With --json, progress lines must stay off standard output so that it holds only the JSON.
    r = run("verify --json " + device() + " " + file("radio.sfp"));
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // A starts-with test: the very first bytes of standard output open the JSON object.
    EXPECT_EQ(r.out.rfind("{\"archive\": ", 0), 0u) << "nothing but the JSON on standard output: " << r.out;
    EXPECT_NE(r.out.find("\"equal\": true,\n \"softpots\": []}\n"), std::string::npos) << r.out;

    // Raises one stored value in the radio's state by 3 and leaves the archive alone. Verify then
    // has one differing value to report under DTMF SIGNALLING.
    radio->withState([](sim::radioState& s) { s.radio.softpots[14][0][0] += 3; });
    r = run("verify " + device() + " " + file("radio.sfp"));
    // 6 is the exit status for values that differ.
    EXPECT_EQ(r.status, 6) << r.out << r.err;
    EXPECT_NE(r.out.find("DTMF SIGNALLING: archive "), std::string::npos) << r.out;
    r = run("verify --json " + device() + " " + file("radio.sfp"));
    EXPECT_EQ(r.status, 6) << r.out << r.err;
    for (const char* expected :
         {"\"equal\": false", "{\"group\": \"DTMF SIGNALLING\", \"point\": \"\", \"archive\": "})
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n---\n" << r.out;
    // JSON mode writes no progress line to standard output.
    EXPECT_EQ(r.out.find("% Complete"), std::string::npos) << r.out;

    // From now on every type-14 request gets an "unsupported" answer. Program's read-back cannot
    // find those values, so it ends with 6 and never prints the success note.
    radio->injectFault(sim::faultRule::parse("unsupported:types=14,times=always"));
    r = run("program --yes " + device() + " " + file("radio.sfp"));
    EXPECT_EQ(r.status, 6) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find("DTMF SIGNALLING"), std::string::npos) << r.out << r.err;
    EXPECT_EQ((r.out + r.err).find("successfully programmed"), std::string::npos) << r.out << r.err;
}

// A port that does not open is headed with what happened and what to do;
// only a port another program holds keeps "COM Port is currently in use".
TEST_F(CliRadio, PortFailuresSayWhatHappenedAndWhatToDo) {
    // A copy of the program whose directory has no com.ini: a first run.
    const fs::path lone = dir / "lone";
    // The copy lives in a directory of its own, so none of the program's settings files sit beside
    // it.
    fs::create_directories(lone);
    fs::copy_file(CLI, lone / "veltra-cli");
    // Opened once for all three cases and locked only for the held one. O_NONBLOCK keeps the open
    // from waiting on the line, and O_NOCTTY keeps the pseudo-terminal from becoming the test's
    // controlling terminal.
    const int holder = ::open(radio->devicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // One failure to provoke: a full shell command, the pieces each expected somewhere on standard
    // error, and whether the port is locked during the run.
    struct Case {
        const char* name;
        std::string command;
        std::vector<std::string> lines;
        bool held = false; // the test holds the radio's port meanwhile
    };
    // The three cases are no port configured at all, a device path that does not exist, and a real
    // device locked by this test.
    const Case cases[] = {
        {"no port chosen yet",
         "'" + (lone / "veltra-cli").string() + "' read",
         {"COM PORT ERROR: No COM port is chosen yet\n",
          "  Choose one with --port N or --device PATH, or under Options / Communication Settings"}},
        {"device missing",
         "'" + CLI.string() + "' read --device " + file("no-such-tty"),
         {"COM PORT ERROR: The serial device is not there\n",
          "  " + (dir / "no-such-tty").string() + ": No such file or directory\n",
          "  Check that the programming cable is plugged in, or name its device with --device PATH"}},
        {"port held by another program",
         "'" + CLI.string() + "' read " + device(),
         {"COM PORT ERROR: COM Port is currently in use by another application\n",
          "  " + radio->devicePath() + ": Device or resource busy\n", "ModemManager"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.held) {
            // An exclusive, non-blocking flock on the radio's device. The program must report this
            // as the port being held by another application.
            ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
        }
        const auto err = dir / "stderr";
        // Standard output is thrown away; only standard error is checked.
        const int raw = std::system((c.command + " </dev/null >/dev/null 2>'" + err.string() + "'").c_str());
        if (c.held)
            ::flock(holder, LOCK_UN);
        const std::string text = archivetest::readWhole(err);
        // Each kind of port failure exits with status 4.
        EXPECT_EQ(WEXITSTATUS(raw), 4) << text;
        for (const std::string& line : c.lines)
            EXPECT_NE(text.find(line), std::string::npos) << line << "\n---\n" << text;
        // None of the messages may name port "COM0"; no case chooses a port by number.
        EXPECT_EQ(text.find("COM0"), std::string::npos) << text;
    }
    ::close(holder);
}

// A line that gives nothing back at all says so, with what to check.
TEST_F(CliRadio, NothingOnTheLineIsNamedAsSuch) {
    // The archive is saved before the fault goes in, because the verify below needs one.
    auto r = run("read " + device() + " --save " + file("radio.sfp"));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // From here on the radio sends nothing back to any request.
    radio->injectFault(sim::faultRule::parse("unplug:times=always"));
    r = run("read --no-backup " + device());
    // Only a non-zero status is required of read here, whereas verify below must give exactly 4.
    EXPECT_NE(r.status, 0);
    EXPECT_NE((r.out + r.err).find("Read Radio Failed !!"), std::string::npos) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find("Nothing came back from the radio"), std::string::npos) << r.out << r.err;
    r = run("verify " + device() + " " + file("radio.sfp"));
    // Verify reports the silent line with status 4, the same as a port that fails, and its message
    // is in lower case.
    EXPECT_EQ(r.status, 4) << r.out << r.err;
    EXPECT_NE(r.err.find("nothing came back from the radio"), std::string::npos) << r.err;
}

// Every complete read keeps an archive under $XDG_DATA_HOME/veltra/backups,
// a new file each time; --no-backup keeps none, and a backup that cannot be
// written is a note on a read that still succeeds.
TEST_F(CliRadio, EveryReadKeepsABackupUnlessToldNot) {
    // Every following run sees this prefix, which points the backup location into the scratch
    // directory, until it is changed.
    environment = "XDG_DATA_HOME='" + (dir / "data").string() + "' ";
    auto r = run("read " + device() + " --save " + file("radio.sfp"));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    r = run("read " + device());
    ASSERT_EQ(r.status, 0) << r.out << r.err;

    // Backups sit one level down, in folders under this directory; both loops walk the folders and
    // then the files in each.
    const fs::path backups = dir / "data" / "veltra" / "backups";
    std::vector<fs::path> files;
    for (const auto& folder : fs::directory_iterator(backups))
        for (const auto& f : fs::directory_iterator(folder.path()))
            files.push_back(f.path());
    // Two reads with backups enabled give two files, even though both read the same radio.
    ASSERT_EQ(files.size(), 2u);
    // r is the second read at this point, and its output names where the backup went.
    EXPECT_NE(r.out.find("Backup saved as " + backups.string() + "/"), std::string::npos) << r.out;
    for (const auto& f : files) {
        EXPECT_EQ(f.extension(), ".sfp");
        // What the backup holds is what the read saved.
        r = run("diff " + file("radio.sfp") + " '" + f.string() + "'");
        EXPECT_EQ(r.status, 0) << f << r.out << r.err;
    }

    r = run("read --no-backup " + device());
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("Backup"), std::string::npos) << r.out;
    // Counted again after the --no-backup read; the total must still be 2.
    std::size_t count = 0;
    for (const auto& folder : fs::directory_iterator(backups))
        count += static_cast<std::size_t>(
            std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()));
    EXPECT_EQ(count, 2u);

    // XDG_DATA_HOME now names a regular file, so no backup directory can be made under it.
    archivetest::writeWhole(dir / "blocked", "a file, not a directory");
    environment = "XDG_DATA_HOME='" + (dir / "blocked").string() + "' ";
    r = run("read " + device());
    // The backup failure is only a note; the read still exits with 0.
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("NOTE: The automatic backup could not be saved: "), std::string::npos) << r.out;
}

} // namespace
