// The softpot data classes against the simulated radio: test modes, the
// all-points and point-by-point reads with their gating, refused procedures,
// the wire form of the writes and the group store.
#include "simulatedLink.h"

#include "model/rxPointData.h"
#include "model/rxRSSIData.h"
#include "model/singleSoftpotData.h"
#include "model/softpotPoints.h"
#include "model/txAttnData.h"
#include "model/txPABiasData.h"
#include "model/txPowerData.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace simtest;
using sbep::Bytes;

namespace {

// Written into cells before a read, so a test can tell which cells the read left alone.
constexpr int UNTOUCHED = -1;

// The image as a read of the tuning data leaves it for `p`.
radioStorage imageOf(const sim::radioProfile& p) {
    // Copies the profile's seven transmit and receive point codes, its frequency base, spacing
    // mask, radio type and model, so the data classes see the same points and spacing the
    // simulated radio answers for.
    radioStorage s;
    for (int i = 0; i < 7; ++i) {
        s.setSoftpot(ROW_RADIO_INFO, p.txPoints[i], COL_TX_POINT_F1 + i);
        s.setSoftpot(ROW_RADIO_INFO, p.rxPoints[i], COL_RX_POINT_F1 + i);
    }
    s.setSoftpot(ROW_RADIO_INFO, p.frequencyBase, COL_FREQUENCY_BASE);
    s.setSoftpot(ROW_RADIO_INFO, p.spacingMask, COL_SPACING_MASK);
    s.setRadioType(p.radioType);
    s.setModelNumber(p.model);
    return s;
}

void fillRow(radioStorage& s, int row, int first, int count, int value) {
    for (int c = first; c < first + count; ++c)
        s.setSoftpot(row, value, c);
}

// Payload of a request frame (after the header fields).
Bytes payloadOf(const Bytes& frame) {
    const std::size_t header = sbep::frameHeaderSize(frame);
    // The frame's last byte is not part of the payload and is dropped, so tests compare only the
    // bytes the procedure chose.
    return Bytes(frame.begin() + static_cast<long>(header), frame.end() - 1);
}

// Each test or table case calls start first; it builds a new simulated radio and connection and
// rebuilds image, so requests and stored values never carry over between cases.
class softpotDataTest : public ::testing::Test {
protected:
    void start(sim::radioProfile p) {
        // The profile is copied before p is moved into the line, because imageOf below reads the
        // copy.
        radioProfile = p;
        connection.reset();
        // The old line is destroyed before the new one is built; assigning make_unique directly
        // would construct the new line while the old one still exists.
        line.reset(); // its COM mapping goes with it
        line = std::make_unique<simulatedLine>(std::move(p));
        connection = std::make_unique<simulatedConnection>();
        image = imageOf(radioProfile);
    }
    EnhancedSBEP& protocol() { return connection->protocol(); }
    sim::simulatedRadio& radio() { return line->radio; }
    // The value the simulated radio holds for a softpot type, point and bank, with bank 0 unless
    // one is given.
    std::uint32_t stored(int type, int point, int bank = 0) { return radio().storedValue(type, point, bank); }
    std::size_t count(int opcode, int sub = -1) { return requestsWith(radio(), opcode, sub).size(); }

    sim::radioProfile radioProfile;
    std::unique_ptr<simulatedLine> line;
    std::unique_ptr<simulatedConnection> connection;
    radioStorage image;
};

} // namespace

// The cases give the mask bits as 4 for 25 kHz, 2 for 20 kHz and 1 for 12.5 kHz. The widest
// spacing present picks the code, so mask 6 gives 2, mask 3 gives 1 and no bit gives 0.
TEST(bandwidthCode, FollowsTheWidestSpacingOfTheMask) {
    struct Case {
        const char* name;
        int mask;
        int code;
    };
    const Case cases[] = {
        {"25 and 20 kHz", 6, 2}, {"20 and 12.5 kHz", 3, 1}, {"12.5 kHz only", 1, 0}, {"all three", 7, 2},
        {"25 kHz only", 4, 2},   {"20 kHz only", 2, 1},     {"none", 0, 0},
    };
    for (const Case& c : cases) {
        radioStorage s;
        s.setSoftpot(ROW_RADIO_INFO, c.mask, COL_SPACING_MASK);
        txDTMFData data;
        EXPECT_EQ(data.bandwidthCode(s), c.code) << c.name;
        // spacingCode returns the code from the bandwidthCode call before it, so that call has to
        // come first.
        EXPECT_EQ(data.spacingCode(), c.code) << c.name;
    }
}

TEST_F(softpotDataTest, AllPointsReadFillsEveryCellFromOneRequestAlsoForUnusedPoints) {
    sim::radioProfile p = profile("portable");
    // F7 is made unused, yet the single all-points request still fills its cell.
    p.txPoints[6] = 0;
    start(p);
    // The flag is cleared first, so the later check shows that the read set it.
    image.clearSupported(FLAG_TX_POWER);
    txTransmitPowData().readHighPower(image, protocol());
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(image.getSoftpot(ROW_TX_POWER, n - 1), static_cast<int>(stored(0, n))) << "F" << n;
    EXPECT_TRUE(image.isSupported(FLAG_TX_POWER));
    EXPECT_EQ(count(OP_SOFTPOT), 1u);
    EXPECT_EQ(count(OP_CHANNEL), 0u);
}

TEST_F(softpotDataTest, PointByPointAsksOnlyForUsedPointsOnTheirOwnChannel) {
    sim::radioProfile p = profile("portable");
    p.allPointsRead = false;
    // Only F2 (1200) and F5 (5000) have codes; in the channel payloads below, 1200 is 0x04B0 and
    // 5000 is 0x1388.
    p.txPoints = {0, 1200, 0, 0, 5000, 0, 0};
    start(p);
    fillRow(image, ROW_PA_VOLTAGE_LIMIT, 0, 7, UNTOUCHED);
    txPAVoltageLimitData().readFromRadio(image, protocol());

    // There is one channel request and one softpot read for each used point, in point order, and
    // the unused columns keep the marker.
    const auto channels = requestsWith(radio(), OP_CHANNEL);
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(payloadOf(channels[0]), (Bytes{0x00, 0x04, 0xB0, 0x04, 0xB0})); // F2 on both sides
    EXPECT_EQ(payloadOf(channels[1]), (Bytes{0x00, 0x13, 0x88, 0x13, 0x88})); // F5
    EXPECT_EQ(count(OP_SOFTPOT, 0), 2u);
    for (int c = 0; c < 7; ++c) {
        const int expected = c == 1 || c == 4 ? static_cast<int>(stored(6, c + 1)) : UNTOUCHED;
        EXPECT_EQ(image.getSoftpot(ROW_PA_VOLTAGE_LIMIT, c), expected) << "column " << c;
    }
}

TEST_F(softpotDataTest, ReceivePointReadTakesTheFirstTransmitPointWhereTheRadioHasNone) {
    sim::radioProfile p = profile("portable-legacy"); // tx F6 absent, rx F6 used
    start(p);
    // Six channel requests go out, one per receive point F1 to F6; for F6, which has no transmit
    // code, the payload pairs the F1 transmit code with the F6 receive code.
    rxFEBPData().readFromRadio(image, protocol());
    const auto channels = requestsWith(radio(), OP_CHANNEL);
    ASSERT_EQ(channels.size(), 6u);
    // F6: transmit code of F1, receive code of F6.
    EXPECT_EQ(payloadOf(channels[5]), (Bytes{0x00, 0x00, 0x05, 0x18, 0x38}));
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(image.getSoftpot(ROW_FRONT_END_FILTER, n - 1), static_cast<int>(stored(13, n))) << "F" << n;
    EXPECT_TRUE(image.isSupported(FLAG_FRONT_END_FILTER));
}

// For these four procedures the first point decides: a refusal there ends the read after one
// softpot request, clears the flag and leaves all seven cells. The cells start at column 14 for
// modulation balance and VCO 25 kHz and at column 0 for the others.
TEST_F(softpotDataTest, GatedReadStopsWhenTheRadioRefusesTheFirstPoint) {
    struct Case {
        const char* name;
        int type;
        int flag;
        int row;
        int firstColumn;
        // The captureless lambdas in the table convert to this plain function pointer.
        void (*read)(radioStorage&, EnhancedSBEP&);
    };
    const Case cases[] = {
        {"modulation balance", 3, FLAG_MOD_BALANCE, ROW_MOD_BALANCE, 14,
         [](radioStorage& s, EnhancedSBEP& e) { txModAttnData().readFromRadio(s, e); }},
        {"VCO attenuation 25 kHz", 2, FLAG_VCO_ATTN, ROW_VCO_ATTN, 14,
         [](radioStorage& s, EnhancedSBEP& e) { txVCOAttnData().read25kHz(s, e); }},
        {"high power", 0, FLAG_TX_POWER, ROW_TX_POWER, 0,
         [](radioStorage& s, EnhancedSBEP& e) { txTransmitPowData().readHighPower(s, e); }},
        {"front end filter", 13, FLAG_FRONT_END_FILTER, ROW_FRONT_END_FILTER, 0,
         [](radioStorage& s, EnhancedSBEP& e) { rxFEBPData().readFromRadio(s, e); }},
    };
    for (const Case& c : cases) {
        sim::radioProfile p = profile("portable");
        p.allPointsRead = false;
        p.unsupportedTypes.insert(c.type);
        start(p);
        fillRow(image, c.row, c.firstColumn, 7, UNTOUCHED);
        c.read(image, protocol());
        EXPECT_FALSE(image.isSupported(c.flag)) << c.name;
        EXPECT_EQ(count(OP_SOFTPOT, 0), 1u) << c.name;
        for (int col = c.firstColumn; col < c.firstColumn + 7; ++col)
            EXPECT_EQ(image.getSoftpot(c.row, col), UNTOUCHED) << c.name << " column " << col;
    }
}

// Auto squelch at 12.5 kHz has no gate: it still asks for all seven points after the first
// refusal, each refused cell keeps its marker, and the flag is cleared.
TEST_F(softpotDataTest, UngatedReadAsksForEveryPointAndKeepsRefusedCells) {
    sim::radioProfile p = profile("portable");
    p.allPointsRead = false;
    p.unsupportedTypes.insert(7);
    start(p);
    fillRow(image, ROW_AUTO_SQUELCH, 0, 7, UNTOUCHED);
    rxAutoSquelchData().read12kHz(image, protocol());
    EXPECT_EQ(count(OP_SOFTPOT, 0), 7u);
    EXPECT_FALSE(image.isSupported(FLAG_AUTO_SQUELCH));
    for (int col = 0; col < 7; ++col)
        EXPECT_EQ(image.getSoftpot(ROW_AUTO_SQUELCH, col), UNTOUCHED);
}

// Each column is checked against its own point's type 28 value, so a read that copied one point
// into every cell would fail.
TEST_F(softpotDataTest, HighestPowerPointByPointStoresEachPointsOwnValue) {
    sim::radioProfile p = profile("portable");
    p.allPointsRead = false;
    start(p);
    txTransmitPowData().readMaxPower(image, protocol());
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(image.getSoftpot(ROW_TX_POWER_MAX, n - 1), static_cast<int>(stored(28, n))) << "F" << n;
    EXPECT_TRUE(image.isSupported(FLAG_TX_POWER_MAX));
}

// Each 16-bit value splits into two cells, K (the high byte) at column 2(n-1) and M (the low byte)
// at 2(n-1)+1, so F1's 0x1234 gives 0x12 and 0x34. Both read paths must give the same layout.
TEST_F(softpotDataTest, MobilePowerSplitsEachPointIntoKAndM) {
    for (const bool allPoints : {false, true}) {
        sim::radioProfile p = profile("mobile");
        p.allPointsRead = allPoints;
        p.softpots[17][0][0] = 0x1234;
        start(p);
        txTransmitPowData().readMobilePower(image, protocol());
        const char* path = allPoints ? "all points" : "point by point";
        EXPECT_EQ(image.getSoftpot(ROW_MOBILE_KM, 0), 0x12) << path;
        EXPECT_EQ(image.getSoftpot(ROW_MOBILE_KM, 1), 0x34) << path;
        for (int n = 2; n <= 7; ++n) {
            EXPECT_EQ(image.getSoftpot(ROW_MOBILE_KM, 2 * (n - 1)), static_cast<int>(stored(17, n) >> 8))
                << path;
            EXPECT_EQ(image.getSoftpot(ROW_MOBILE_KM, 2 * (n - 1) + 1),
                      static_cast<int>(stored(17, n) & 0xFF))
                << path;
        }
        EXPECT_TRUE(image.isSupported(FLAG_MOBILE_KM)) << path;
    }
}

TEST_F(softpotDataTest, OnePointVCOReadsTakeTheHighestTransmitPoint) {
    sim::radioProfile p = profile("portable");
    // F5 holds 5000, the largest code among the used points F1 to F5; F6 and F7 are unused.
    p.txPoints = {5, 1200, 2400, 3800, 5000, 0, 0};
    start(p);
    txVCOAttnData vco;
    // Each variant's test mode is entered before its read. The 20 kHz result lands in column 13
    // from bank 1 and the 12.5 kHz result in column 6 from bank 2.
    vco.enterTestMode(VARIANT_20_KHZ, protocol(), false, true);
    vco.read20kHz(image, protocol());
    vco.enterTestMode(VARIANT_12_5_KHZ, protocol(), false, true);
    vco.read12kHz(image, protocol());
    EXPECT_EQ(image.getSoftpot(ROW_VCO_ATTN, 13), static_cast<int>(stored(2, 5, 1)));
    EXPECT_EQ(image.getSoftpot(ROW_VCO_ATTN, 6), static_cast<int>(stored(2, 5, 2)));
    const auto channels = requestsWith(radio(), OP_CHANNEL);
    // There is one channel request per read, and the first goes to F5's code 5000 (0x1388).
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(payloadOf(channels[0]), (Bytes{0x00, 0x13, 0x88, 0x13, 0x88}));
}

TEST_F(softpotDataTest, RefusedPABias2KeepsItsCellsWhileTheOtherBiasesAreRead) {
    sim::radioProfile p = profile("portable");
    p.unsupportedTypes.insert(20);
    start(p);
    fillRow(image, ROW_PA_BIAS, 0, 6, UNTOUCHED);
    // Each bias object takes its bandwidth code, then enters its test mode, then reads, in that
    // order.
    txPABiasHighVoltageData high;
    high.bandwidthCode(image);
    high.enterTestMode(protocol());
    high.readFromRadio(image, protocol());
    txPABiasLowVoltageData low;
    low.bandwidthCode(image);
    low.enterTestMode(protocol());
    low.readFromRadio(image, protocol());

    // Type 20 is refused, so its flag goes and columns 2 and 3 keep the marker. Columns 0 and 1
    // come from type 18 banks 0 and 1, and columns 4 and 5 from type 27 banks 0 and 1.
    EXPECT_FALSE(image.isSupported(FLAG_PA_BIAS_2));
    EXPECT_EQ(image.getSoftpot(ROW_PA_BIAS, 2), UNTOUCHED);
    EXPECT_EQ(image.getSoftpot(ROW_PA_BIAS, 3), UNTOUCHED);
    EXPECT_EQ(image.getSoftpot(ROW_PA_BIAS, 0), static_cast<int>(stored(18, 0, 0)));
    EXPECT_EQ(image.getSoftpot(ROW_PA_BIAS, 1), static_cast<int>(stored(18, 0, 1)));
    EXPECT_EQ(image.getSoftpot(ROW_PA_BIAS, 4), static_cast<int>(stored(27, 0, 0)));
    EXPECT_EQ(image.getSoftpot(ROW_PA_BIAS, 5), static_cast<int>(stored(27, 0, 1)));
    EXPECT_TRUE(image.isSupported(FLAG_PA_BIAS_HIGH));
    EXPECT_TRUE(image.isSupported(FLAG_PA_BIAS_LOW));
    EXPECT_TRUE(image.isSupported(FLAG_PA_BIAS_3));
}

// The battery frame is given in full and the others are built around their payloads. 37 goes out
// as the single byte 0x25, while 300 goes out as the two bytes 0x01 0x2C, with sub-command 0x01 to
// program and 0x02 for a live write. K and M travel as one 16-bit value, K first, after type 0x11
// (17).
TEST_F(softpotDataTest, WritesGoOutInTheirWireForm) {
    struct Case {
        const char* name;
        void (*write)(EnhancedSBEP&);
        Bytes frame;
    };
    const Case cases[] = {
        {"battery threshold store",
         [](EnhancedSBEP& e) { txBatteryData().program(37, e); },
         {0xF4, 0x20, 0x0A, 0x01, 0x25, 0xBB}},
        {"reference oscillator store as two bytes", [](EnhancedSBEP& e) { txRefOscData().program(300, e); },
         sbep::buildFrame(0x20, Bytes{0x0B, 0x01, 0x01, 0x2C})},
        {"reference oscillator live as two bytes", [](EnhancedSBEP& e) { txRefOscData().liveWrite(300, e); },
         sbep::buildFrame(0x20, Bytes{0x0B, 0x02, 0x01, 0x2C})},
        {"K and M as one 16-bit value",
         [](EnhancedSBEP& e) { txTransmitPowData().programMobilePower(0x12, 0x34, e); },
         sbep::buildFrame(0x20, Bytes{0x11, 0x01, 0x12, 0x34})},
    };
    for (const Case& c : cases) {
        // A fresh radio for each case, so the single logged frame is the write under test.
        start(profile("mobile"));
        c.write(protocol());
        const auto frames = radio().receivedRequests();
        ASSERT_EQ(frames.size(), 1u) << c.name;
        EXPECT_EQ(frames[0], c.frame) << c.name;
    }
}

// The last byte of each test-mode payload follows the spacing code. It comes from the mask through
// bandwidthCode (mask 7 gives 2, mask 3 gives 1, mask 1 gives 0) or from the variant (12.5 kHz
// gives 0, 20 kHz gives 1), but rated volume on the T21 model gives 0 with mask 7. Some procedures
// send two modes, and power level 3 sends none.
TEST_F(softpotDataTest, TestModesCarryTheProceduresBytes) {
    struct Case {
        const char* name;
        const char* model; // 16-character model reply
        int mask;
        void (*enter)(radioStorage&, EnhancedSBEP&);
        std::vector<Bytes> modes;
    };
    const Case cases[] = {
        {"rated volume, group A takes 12.5 kHz",
         "T21P4NK1C7      ",
         7,
         [](radioStorage& s, EnhancedSBEP& e) {
             rxRatedVolumeData d;
             d.bandwidthCode(s);
             d.enterTestMode(e);
         },
         {{0, 2, 0}}},
        {"rated volume, other radios take their spacing",
         "T31S4NK1C7      ",
         7,
         [](radioStorage& s, EnhancedSBEP& e) {
             rxRatedVolumeData d;
             d.bandwidthCode(s);
             d.enterTestMode(e, ratedVolumeVariant::SONARO);
         },
         {{18, 2, 2}}},
        {"reference oscillator receive",
         "T31S4NK1C7      ",
         3,
         [](radioStorage& s, EnhancedSBEP& e) {
             txRefOscData d;
             d.bandwidthCode(s);
             d.enterTestMode(e, false, true);
         },
         {{1, 2, 1}, {129, 2, 1}}},
        {"low power",
         "T31S4NK1C7      ",
         1,
         [](radioStorage& s, EnhancedSBEP& e) {
             txTransmitPowData d;
             d.bandwidthCode(s);
             d.enterTestMode(POWER_LOW, e, true, false);
         },
         {{0, 2, 0}, {129, 2, 0}}},
        {"VCO attenuation 12.5 kHz",
         "T31S4NK1C7      ",
         7,
         [](radioStorage&, EnhancedSBEP& e) {
             txVCOAttnData().enterTestMode(VARIANT_12_5_KHZ, e, false, true);
         },
         {{1, 2, 0}, {128, 2, 0}}},
        {"auto squelch 20 kHz",
         "T31S4NK1C7      ",
         7,
         [](radioStorage&, EnhancedSBEP& e) {
             rxAutoSquelchData().enterTestMode(VARIANT_20_KHZ, e, false, true);
         },
         {{1, 2, 1}}},
        {"unknown power level sends nothing",
         "T31S4NK1C7      ",
         7,
         [](radioStorage&, EnhancedSBEP& e) { txTransmitPowData().enterTestMode(3, e, true, true); },
         {}},
    };
    for (const Case& c : cases) {
        sim::radioProfile p = profile("portable");
        start(p);
        // Set after start, because start rebuilds image from the profile and would drop these
        // values.
        image.setModelNumber(c.model);
        image.setSoftpot(ROW_RADIO_INFO, c.mask, COL_SPACING_MASK);
        c.enter(image, protocol());
        std::vector<Bytes> modes;
        for (const Bytes& f : requestsWith(radio(), OP_TEST_MODE))
            modes.push_back(payloadOf(f));
        EXPECT_EQ(modes, c.modes) << c.name;
    }
}

TEST_F(softpotDataTest, BatteryThresholdComesFromTheThresholdRecord) {
    start(profile("mobile"));
    txBatteryData battery;
    // The threshold lands in column 1 from type 10, and the live threshold read returns the
    // profile's battery reading.
    battery.readFromRadio(image, protocol());
    EXPECT_TRUE(image.isSupported(FLAG_BATTERY));
    EXPECT_EQ(image.getSoftpot(ROW_BATTERY, 1), static_cast<int>(stored(10, 0)));
    EXPECT_EQ(battery.readCurrentThreshold(image, protocol()), radioProfile.batteryReading);
}

TEST_F(softpotDataTest, RefusedSingleValueKeepsItsCell) {
    sim::radioProfile p = profile("portable");
    p.unsupportedTypes.insert(14);
    start(p);
    image.setSoftpot(ROW_DTMF, UNTOUCHED, 0);
    // A refused DTMF read (type 14) clears its flag and keeps its cell, and it does not stop the
    // Select 5 read that follows from filling its own cell.
    txDTMFData().readFromRadio(image, protocol());
    EXPECT_FALSE(image.isSupported(FLAG_DTMF));
    EXPECT_EQ(image.getSoftpot(ROW_DTMF, 0), UNTOUCHED);
    txSelect5Data().readFromRadio(image, protocol());
    EXPECT_EQ(image.getSoftpot(ROW_SELECT5, 0), static_cast<int>(stored(15, 0)));
}

TEST_F(softpotDataTest, GroupStoreFallsBackToUsedPointsOfItsOwnSide) {
    struct Case {
        const char* name;
        pointGroup group;
        int bank;
        int testModeA;
    };
    const Case cases[] = {
        {"transmit low power", txTransmitPowData::LOW_POWER, 1, 1},
        {"receive front end filter", rxFEBPData::POINTS, 0, 0},
    };
    for (const Case& c : cases) {
        start(profile("portable-legacy")); // no all-points write; tx F6, F7 and rx F7 unused
        // Values held before the store, so the test can show that unused points are unchanged.
        const std::vector<std::uint32_t> before = [&] {
            std::vector<std::uint32_t> v;
            for (int n = 1; n <= 7; ++n)
                v.push_back(stored(c.group.type, n, c.bank));
            return v;
        }();
        for (int n = 1; n <= 7; ++n)
            image.setSoftpot(c.group.row, 10 + n, c.group.column(n));
        // Low power is held in bank 1, so its test mode is entered before the store.
        if (c.bank == 1)
            txTransmitPowData().enterTestMode(POWER_LOW, protocol(), false, true);
        programPointGroup(c.group, image, protocol());
        // Without an all-points write, the store falls back to point by point and clears the bulk
        // flag.
        EXPECT_FALSE(image.isSupported(FLAG_BULK_WRITE)) << c.name;
        const pointSide side = c.group.side;
        for (int n = 1; n <= 7; ++n) {
            // A point counts as used when its code on the group's own side is non-zero, and only
            // used points take the new value.
            const bool used = pointCode(image, side, n) != 0;
            EXPECT_EQ(stored(c.group.type, n, c.bank), used ? 10u + n : before[n - 1]) << c.name << " F" << n;
        }
    }
}

TEST_F(softpotDataTest, GroupStoreSendsAllPointsAtOnceWhenTheRadioTakesThem) {
    start(profile("portable"));
    for (int n = 1; n <= 7; ++n)
        image.setSoftpot(ROW_VCO_ATTN, 40 + n, 13 + n);
    txVCOAttnData().enterTestMode(VARIANT_25_KHZ, protocol(), false, true);
    programPointGroup(txVCOAttnData::POINTS_25_KHZ, image, protocol());
    EXPECT_TRUE(image.isSupported(FLAG_BULK_WRITE));
    // One sub-command 4 request carries all seven points, with no channel change.
    EXPECT_EQ(count(OP_SOFTPOT, 4), 1u);
    EXPECT_EQ(count(OP_CHANNEL), 0u);
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(stored(2, n, 0), 40u + n);
    // Not allowed: point by point although the radio would take them all.
    programPointGroup(txVCOAttnData::POINTS_25_KHZ, image, protocol(), false);
    // Passing false forces seven single-point writes with sub-command 1 and adds no further
    // all-points request.
    EXPECT_EQ(count(OP_SOFTPOT, 4), 1u);
    EXPECT_EQ(count(OP_SOFTPOT, 1), 7u);
}

TEST_F(softpotDataTest, RSSIThresholdsAndLevelsLandInTheirCells) {
    start(profile("portable"));
    rxRSSIData::readThresholds(image, protocol());
    EXPECT_TRUE(image.isSupported(FLAG_RSSI));
    // The three 8-bit levels are packed high byte first, so columns 3, 4 and 5 take shifts of 16,
    // 8 and 0.
    const std::uint32_t levels = stored(25, 0); // one 24-bit record
    for (int i = 0; i < 3; ++i) {
        // The thresholds come from type 26 points 1 to 3 and go into columns 0 to 2.
        EXPECT_EQ(image.getSoftpot(ROW_RSSI, i), static_cast<int>(stored(26, i + 1)));
        EXPECT_EQ(image.getSoftpot(ROW_RSSI, 3 + i), static_cast<int>((levels >> (16 - 8 * i)) & 0xFF));
    }
}

// A radio without RSSI thresholds answers "not supported": the flag goes, the
// levels are not asked for and the cells keep what they held.
TEST_F(softpotDataTest, RSSIRefusedClearsTheFlagAndReadsNoLevels) {
    sim::radioProfile p = profile("portable");
    p.unsupportedTypes.insert(26);
    start(p);
    // The flag and cells are set first, so the refusal is seen to clear the flag and keep the
    // cells.
    image.setSupported(FLAG_RSSI);
    for (int column = 0; column < 6; ++column)
        image.setSoftpot(ROW_RSSI, 7, column);
    rxRSSIData::readThresholds(image, protocol());
    EXPECT_FALSE(image.isSupported(FLAG_RSSI));
    // Only the refused threshold request is logged.
    EXPECT_EQ(radio().receivedRequests().size(), 1u) << "no level read after the refusal";
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(image.getSoftpot(ROW_RSSI, column), 7) << column;
}
