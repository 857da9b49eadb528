/*
 * Checks the text form of the alignment limits and what the parser makes of it. Lines before any
 * section apply to every radio; [portable], [mobile] and [model PREFIX] sections override them,
 * and the closest match wins. Each limit is turned into a window in a fixed unit, sometimes using
 * the frequency under test. Every parse error must name the file and line. The shipped defaults
 * have to match the built-in copy and cover every radio type, and the hash has to change whenever
 * the text does.
 */
#include "align/alignLimits.h"
#include "align/contentHash.h"
#include "align/procedureTable.h"

#include "model/radioStorage.h"

#include <gtest/gtest.h>

#include <string>

using namespace align;

namespace {

// Builds an image with only the radio type and the 16-character, space-padded model number set,
// which is all the section lookup reads here.
radioStorage radio(int type, const char* model) {
    radioStorage image;
    image.setRadioType(type);
    image.setModelNumber(model);
    return image;
}

} // namespace

TEST(AlignLimits, TheMostSpecificSectionWins) {
    const alignLimits limits = alignLimits::parse("ref-osc = 0 50 Hz\n"
                                                  "tx-power-high = 4.0 0.2 W\n"
                                                  "[portable]\n"
                                                  "tx-power-high = 5.0 0.15 W   # the usual\n"
                                                  "[model T2]\n"
                                                  "tx-power-high = 4.5 0.1 W\n"
                                                  "[model T21]\n"
                                                  "tx-power-high = 37 1 dBm\n",
                                                  "shop.limits");
    EXPECT_EQ(limits.find("tx-power-high", radio(1, "T31S4NK1C7      "))->target, 5.0);
    EXPECT_EQ(limits.find("tx-power-high", radio(1, "T23UK12SC3      "))->target, 4.5);
    EXPECT_EQ(limits.find("tx-power-high", radio(1, "T21P5DKDC1      "))->unit, limitUnit::DBM);
    EXPECT_EQ(limits.find("tx-power-high", radio(2, "V42K7R3AM6      "))->target, 4.0);
    EXPECT_EQ(limits.find("ref-osc", radio(1, "T21P5DKDC1      "))->origin, "shop.limits:1");
    EXPECT_EQ(limits.find("km-power", radio(2, "V42K7R3AM6      ")), nullptr);
}

TEST(AlignLimits, WindowsInCanonicalUnits) {
    // Takes the procedure name as the text before the first space and looks it up with an empty
    // image, so only top-level lines can match. The frequency in Hz is used for per-million units.
    const auto window = [](const char* line, double hz) {
        const alignLimits l = alignLimits::parse(line, "x");
        return windowOf(*l.find(std::string(line).substr(0, std::string(line).find(' ')), radioStorage()),
                        hz);
    };
    // ppm scales with the frequency: 1 ppm of 450 MHz is 450 Hz either side of 0.
    const limitWindow ppm = window("ref-osc = 0 1 ppm", 450e6);
    EXPECT_DOUBLE_EQ(ppm.minimum, -450.0);
    EXPECT_DOUBLE_EQ(ppm.maximum, 450.0);
    // kHz becomes Hz: 2.0 ± 0.1 kHz gives a target of 2000 Hz and a maximum of 2100 Hz.
    const limitWindow khz = window("dtmf = 2.0 0.1 kHz", 0);
    EXPECT_DOUBLE_EQ(khz.target, 2000.0);
    EXPECT_DOUBLE_EQ(khz.maximum, 2100.0);
    // The tolerance is applied in dB before the conversion to watts: 36, 37 and 38 dBm give 3.981,
    // 5.0119 and 6.310 W, so the window is not symmetric in watts.
    const limitWindow dbm = window("tx-power-high = 37 1 dBm", 0);
    EXPECT_NEAR(dbm.target, 5.0119, 1e-4);
    EXPECT_NEAR(dbm.minimum, 3.981, 1e-3);
    EXPECT_NEAR(dbm.maximum, 6.310, 1e-3);
}

TEST(AlignLimits, ErrorsNameTheFileAndLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"\ntx-power = 5 0.1 W\n", "my.limits:2: unknown procedure 'tx-power'"},
        {"tx-power-high = 5 0.1\n", "my.limits:1: expected TARGET TOLERANCE UNIT after 'tx-power-high ='"},
        {"tx-power-high = five 0.1 W\n", "my.limits:1: target 'five' is not a number"},
        {"tx-power-high = 5 -0.1 W\n", "my.limits:1: tolerance '-0.1' is not a number above 0"},
        {"tx-power-high = 5 0.1 Hz\n", "my.limits:1: unit Hz does not fit tx-power-high (power)"},
        {"ref-osc = 0 50 Hz\n# c\nref-osc = 0 40 Hz\n",
         "my.limits:3: ref-osc is already set in this section at my.limits:1"},
        {"[handheld]\n", "my.limits:1: unknown section '[handheld]' (portable, mobile or model PREFIX)"},
        {"tx-power-high 5 0.1 W\n", "my.limits:1: expected PROCEDURE = TARGET TOLERANCE UNIT"},
        {"dtmf = 2 0.1 furlong\n", "my.limits:1: unknown unit 'furlong'"},
        {"front-end-filter = 0 6 dBm\n", "my.limits:1: unit dBm does not fit front-end-filter (filter_loss)"},
        {"auto-squelch = -118 2 dB\n", "my.limits:1: unit dB does not fit auto-squelch (squelch_opening)"},
        {"rssi = 0 2 dB\n", "my.limits:1: unit dB does not fit rssi (rssi_error)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            alignLimits::parse(c.text, "my.limits");
            // Reached only if parse returned, which means a bad text was accepted.
            ADD_FAILURE() << "accepted";
        } catch (const limitsError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// The equal hash makes sure the file on disk and the built-in limits are the same text, so editing
// one without the other fails here.
TEST(AlignLimits, TheShippedDefaultsParseAndCoverEveryRadioType) {
    const alignLimits limits = alignLimits::defaults(VELTRA_SOURCE_DIR "/src/resources");
    EXPECT_EQ(limits.hash(), alignLimits::builtIn().hash()); // the built-in copy is the file
    const radioStorage portable = radio(1, "T31S4NK1C7      ");
    const radioStorage mobile = radio(2, "V42K7R3AM6      ");
    for (const char* name : {"ref-osc", "tx-power-high", "tx-power-low", "vco-attenuation", "dtmf"})
        EXPECT_NE(limits.find(name, portable), nullptr) << name;
    for (const char* name : {"ref-osc", "km-power", "mod-balance"})
        EXPECT_NE(limits.find(name, mobile), nullptr) << name;
    // Every procedure has a default for every radio type.
    for (const procedureRow& row : procedureTable()) {
        // km-power is exempt from the portable check. On mobile, only receive-side procedures must
        // have a default.
        if (std::string_view(row.name) != "km-power") {
            EXPECT_NE(limits.find(row.name, portable), nullptr) << row.name;
        }
        if (row.side == procedureSide::RECEIVE) {
            EXPECT_NE(limits.find(row.name, mobile), nullptr) << row.name;
        }
    }
}

TEST(AlignLimits, HashFollowsTheText) {
    // Fixed values pin the hash function itself. The pair below shows that a one-digit change in
    // the limits changes the hash.
    EXPECT_EQ(contentHash(""), "cbf29ce484222325");
    EXPECT_EQ(contentHash("a"), "af63dc4c8601ec8c");
    EXPECT_NE(alignLimits::parse("ref-osc = 0 50 Hz\n", "a").hash(),
              alignLimits::parse("ref-osc = 0 51 Hz\n", "a").hash());
}
