// veltra-radiosim's test set options.
#include "sim/simOptions.h"

#include <gtest/gtest.h>

#include <sstream>

using sim::parseSimOptions;

// The test-set options are parsed alongside the radio's own options. A bare port of 0 is taken as
// given, and the host is left at 127.0.0.1.
TEST(testSetOptions, ParsedBesideTheRadioOptions) {
    const std::vector<std::string> args = {"--profile",
                                           "portable",
                                           "--test-set",
                                           "0",
                                           "--test-set-dialect",
                                           "reliability",
                                           "--test-set-fault=drop:after=2",
                                           "--test-set-reading-ms",
                                           "5",
                                           "--test-set-seed",
                                           "9"};
    const sim::simConfig c = parseSimOptions(args);
    EXPECT_TRUE(c.testSet.enabled);
    EXPECT_EQ(c.testSet.settings.host, "127.0.0.1");
    EXPECT_EQ(c.testSet.settings.port, 0);
    EXPECT_EQ(c.testSet.settings.dialect, sim::testSetDialect::RELIABILITY);
    ASSERT_EQ(c.testSet.settings.faults.size(), 1u);
    // The fault text "drop:after=2" yields exactly one fault, whose after count is 2.
    EXPECT_EQ(c.testSet.settings.faults[0].after, 2);
    EXPECT_EQ(c.testSet.settings.readingTime, std::chrono::milliseconds(5));
    EXPECT_EQ(c.testSet.settings.noiseSeed, 9u);

    // A host:port value sets both the host and the port.
    const std::vector<std::string> withHost = {"--profile", "mobile", "--test-set", "127.0.0.2:5025"};
    EXPECT_EQ(parseSimOptions(withHost).testSet.settings.host, "127.0.0.2");
    EXPECT_EQ(parseSimOptions(withHost).testSet.settings.port, 5025);
    const std::vector<std::string> without = {"--profile", "mobile"};
    // Without --test-set, the test set stays off.
    EXPECT_FALSE(parseSimOptions(without).testSet.enabled);
}

// Each bad value must throw optionError, and its text must name the option; for the dialect and
// fault kinds, it also lists the known values.
TEST(testSetOptions, BadValuesNameTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // 65536 is one past the largest port. --test-set-seed given on its own is refused because it
    // needs --test-set.
    const Case cases[] = {
        {{"--test-set", "65536"}, "--test-set: \"65536\" is not a number from 0 to 65535"},
        {{"--test-set-dialect", "scope"},
         "unknown test set dialect \"scope\" (known: plain, status, reliability)"},
        {{"--test-set-fault", "melt"},
         "--test-set-fault melt: unknown test set fault \"melt\" (known: drop, lost, silent, over-range, "
         "slow)"},
        {{"--test-set"}, "--test-set needs a value"},
        {{"--test-set-seed", "3"}, "--test-set-seed needs --test-set"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--profile", "portable"};
        // The radio options come first, so each failure can only come from the test-set part.
        args.insert(args.end(), c.args.begin(), c.args.end());
        try {
            parseSimOptions(args);
            // This line is reached only when parsing did not throw, and the expected message shows
            // which case got through.
            ADD_FAILURE() << c.message;
        } catch (const sim::optionError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(testSetOptions, StartedTestSetPrintsItsAddressOnTheSecondLine) {
    sim::simulatedRadio radio(sim::radioProfile::builtIn("portable"));
    sim::testSetConfig config;
    config.enabled = true;
    std::ostringstream out;
    std::ostringstream err;
    auto testSet = sim::startTestSet(config, radio, "veltra-radiosim", out, err);
    ASSERT_NE(testSet, nullptr);
    // stdout gets only the host and port, while stderr gets the program name, the dialect and the
    // address.
    EXPECT_EQ(out.str(), "127.0.0.1:" + std::to_string(testSet->port()) + "\n");
    EXPECT_EQ(err.str(), "veltra-radiosim: test set (plain) on " + testSet->address() + "\n");
    // A default config is not enabled, so nothing is started and nullptr is returned.
    EXPECT_EQ(sim::startTestSet(sim::testSetConfig{}, radio, "veltra-radiosim", out, err), nullptr);
}
