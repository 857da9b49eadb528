// The bench's test set in options.ini: read, written back, and a bad loss
// reported instead of being used.
#include "link/instrumentSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class InstrumentSettings : public ::testing::Test {
protected:
    // The process id in the name keeps concurrent test processes from sharing one file, and
    // TearDown deletes it after each test.
    fs::path file = fs::temp_directory_path() / ("veltra-options-" + std::to_string(::getpid()) + ".ini");
    void TearDown() override { fs::remove(file); }
};

TEST_F(InstrumentSettings, ReadFromTheInstrumentSection) {
    // The section here is written in lower case, while the loss test below uses a capitalised
    // section, so load has to find the settings under both spellings.
    std::ofstream(file) << "[Options]\nAutomaticBackups=0\n[instrument]\naddress=192.168.1.40\nLossDb=0.6\n";
    const auto s = instrumentSettings::load(file);
    EXPECT_EQ(s.address, "192.168.1.40");
    // A key that is absent reads as an empty string.
    EXPECT_EQ(s.profile, "");
    EXPECT_DOUBLE_EQ(s.lossDb, 0.6);
    EXPECT_EQ(s.problem, "");
}

// Saving must keep the existing options and add the instrument settings after them, which the
// first-line check confirms.
TEST_F(InstrumentSettings, SavedBesideTheOtherOptions) {
    std::ofstream(file) << "[Options]\nAutomaticBackups=0\n";
    instrumentSettings s;
    s.address = "vxi11://testset";
    s.profile = "/home/tech/bench.profile";
    s.lossDb = 10.5;
    ASSERT_TRUE(s.save(file));
    const auto back = instrumentSettings::load(file);
    EXPECT_EQ(back.address, s.address);
    EXPECT_EQ(back.profile, s.profile);
    EXPECT_DOUBLE_EQ(back.lossDb, 10.5);
    std::ifstream in(file);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "[Options]");
}

TEST_F(InstrumentSettings, ALossThatIsNoLossIsReportedAndNotUsed) {
    // Each bad value, whether negative, non-numeric, overflowing, NaN, above the allowed range or
    // carrying a unit, must leave the loss at 0 and name the key in problem.
    for (const char* bad : {"-3", "abc", "1e400", "nan", "61", "0.5dB"}) {
        SCOPED_TRACE(bad);
        std::ofstream(file) << "[Instrument]\nLossDb=" << bad << "\n";
        const auto s = instrumentSettings::load(file);
        EXPECT_DOUBLE_EQ(s.lossDb, 0.0);
        EXPECT_NE(s.problem.find("LossDb"), std::string::npos) << s.problem;
    }
    // A missing file must give a zero loss rather than throw.
    EXPECT_DOUBLE_EQ(instrumentSettings::load(fs::path("/nonexistent/options.ini")).lossDb, 0.0);
}

// An empty environment value counts as unset. The variable is cleared at the end so later tests
// see the file's address.
TEST_F(InstrumentSettings, TheEnvironmentNamesTheTestSetBeforeTheFile) {
    instrumentSettings s;
    s.address = "192.168.1.40";
    ::unsetenv(INSTRUMENT_VARIABLE);
    EXPECT_EQ(defaultInstrumentAddress(s), "192.168.1.40");
    ::setenv(INSTRUMENT_VARIABLE, "127.0.0.1:40713", 1);
    EXPECT_EQ(defaultInstrumentAddress(s), "127.0.0.1:40713");
    ::setenv(INSTRUMENT_VARIABLE, "", 1);
    EXPECT_EQ(defaultInstrumentAddress(s), "192.168.1.40");
    ::unsetenv(INSTRUMENT_VARIABLE);
}

} // namespace
