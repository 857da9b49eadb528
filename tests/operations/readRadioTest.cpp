// Read Radio against the simulated radio: the image after a read of each
// profile, the result codes, the command's messages and state, and failures
// part-way through.
#include "radioSequenceSupport.h"

#include "link/LinkErrors.h"
#include "operations/radioCommands.h"
#include "operations/radioOperations.h"
#include "operations/radioOperationsMessages.h"
#include "operations/radioStatusText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

using namespace seqtest;

namespace {

// The radioType value that the tests treat as a mobile radio.
constexpr int MOBILE = 2;

class readRadioTest : public ::testing::Test {
protected:
    // The profile is copied before it is moved into the line. The old line is destroyed before the
    // new one is built, so two simulated radios never coexist.
    void start(sim::radioProfile p) {
        radioProfile = p;
        line.reset();
        line = std::make_unique<simulatedLine>(std::move(p));
    }
    sim::simulatedRadio& radio() { return line->radio; }
    // Point 0 is used for single values. The default bank is 0.
    std::uint32_t stored(int type, int point, int bank = 0) { return radio().storedValue(type, point, bank); }

    // Runs the read operation alone, without the command's messages or state changes.
    readRadioResult read() { return operations.readRadio(image, progress); }

    // Runs the full command, which shows messages through presenter and updates state.
    readCommandResult command() {
        radioCommandContext context{image, state, operations, presenter, progress, {}, {}, {}};
        return readRadioCommand(context);
    }

    sim::radioProfile radioProfile;
    std::unique_ptr<simulatedLine> line;
    simulatedConnector connector;
    // Declared after connector, which it is built from.
    radioOperations operations{connector};
    radioStorage image;
    ApplicationState state;
    recordingPresenter presenter;
    recordingProgress progress;
};

// The K/M pair group is read only on a mobile radio, and the two transmit power rows only on other
// radios. Every other group is read on both.
bool readsGroup(const pointCells& c, bool mobile) {
    if (c.km)
        return mobile;
    if (c.row == ROW_TX_POWER || c.row == ROW_TX_POWER_MAX)
        return !mobile;
    return true;
}

} // namespace

// Each instance runs against the profile whose name is its parameter.
class readProfileTest : public readRadioTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(readProfileTest, ImageHoldsWhatTheRadioHolds) {
    start(profile(GetParam()));
    const sim::radioProfile& p = radioProfile;
    const bool mobile = p.radioType == MOBILE;
    ASSERT_EQ(read().outcome, readRadioOutcome::COMPLETE);

    // The expected model number is the profile's model as radioStorage stores it, not the raw
    // profile text.
    radioStorage expectedModel;
    expectedModel.setModelNumber(p.model);
    EXPECT_EQ(image.getSerialNumber(), p.serial);
    EXPECT_EQ(image.getModelNumber(), expectedModel.getModelNumber());
    EXPECT_TRUE(std::equal(p.uuid.begin(), p.uuid.end(), image.getUUID().begin()));
    EXPECT_TRUE(std::equal(p.icVersion.begin(), p.icVersion.end(), image.getICVersion().begin()));
    EXPECT_EQ(image.getRegionalID(), p.regionalId);

    // Transmit points fill columns 0 to 6 and receive points columns 14 to 20. For example, n = 1
    // gives column 14 and n = 7 gives column 20.
    for (int n = 1; n <= 7; ++n) {
        EXPECT_EQ(image.getSoftpot(ROW_RADIO_INFO, n - 1), txPoint(p, n));
        EXPECT_EQ(image.getSoftpot(ROW_RADIO_INFO, 13 + n), rxPoint(p, n));
    }
    EXPECT_EQ(image.getSoftpot(ROW_RADIO_INFO, COL_FREQUENCY_BASE), p.frequencyBase);
    EXPECT_EQ(image.getSoftpot(ROW_RADIO_INFO, COL_SPACING_MASK), p.spacingMask);
    EXPECT_EQ(image.getRadioType(), p.radioType);
    EXPECT_EQ(image.getSoftpot(ROW_MOBILE_KM, COL_KM_DAC_1), p.dacDefaults[0]);
    EXPECT_EQ(image.getSoftpot(ROW_MOBILE_KM, COL_KM_DAC_2), p.dacDefaults[1]);
    EXPECT_EQ(image.getSoftpot(ROW_BATTERY, 0), p.batteryDefault);

    // A point holds the radio's value only if its type is supported and either the profile reads
    // all points or that point is used. Otherwise the cell must be 0. For example, with
    // allPointsRead false and transmit point 5 at 0, high power column 4 must be 0.
    for (const pointCells& c : pointCellTable()) {
        if (!readsGroup(c, mobile))
            continue;
        const bool supported = p.supports(c.type);
        EXPECT_EQ(image.isSupported(c.flag), supported) << c.name;
        for (int n = 1; n <= 7; ++n) {
            const bool used = (c.receive ? rxPoint(p, n) : txPoint(p, n)) != 0;
            const bool filled = supported && (p.allPointsRead || used);
            const std::uint32_t value = filled ? stored(c.type, n, c.bank) : 0;
            if (c.km) {
                // Each K/M value spans two cells, high byte first. For example, 0x1234 at n = 2
                // puts 0x12 in column 2 and 0x34 in column 3.
                EXPECT_EQ(image.getSoftpot(c.row, 2 * (n - 1)), static_cast<int>(value >> 8)) << c.name << n;
                EXPECT_EQ(image.getSoftpot(c.row, 2 * (n - 1) + 1), static_cast<int>(value & 0xFF))
                    << c.name << n;
            } else {
                EXPECT_EQ(image.getSoftpot(c.row, c.firstColumn + n - 1), static_cast<int>(value))
                    << c.name << n;
            }
        }
    }
    const int last = lastTxPoint(p);
    // Two more VCO attenuation cells come from banks 1 and 2 at the last used transmit point, in
    // columns 13 and 6.
    EXPECT_EQ(image.getSoftpot(ROW_VCO_ATTN, 13), static_cast<int>(stored(2, last, 1)));
    EXPECT_EQ(image.getSoftpot(ROW_VCO_ATTN, 6), static_cast<int>(stored(2, last, 2)));

    for (const singleCell& c : singleCellTable()) {
        // On a mobile radio the low-voltage bias must be unsupported, whatever the profile says,
        // so its value is not checked.
        if (c.flag == FLAG_PA_BIAS_LOW && mobile) {
            EXPECT_FALSE(image.isSupported(FLAG_PA_BIAS_LOW)) << "a mobile radio has no low-voltage bias";
            continue;
        }
        const bool supported = p.supports(c.type);
        EXPECT_EQ(image.isSupported(c.flag), supported) << c.name;
        EXPECT_EQ(image.getSoftpot(c.row, c.column),
                  supported ? static_cast<int>(stored(c.type, 0, c.bank)) : 0)
            << c.name;
    }

    // RSSI is expected as supported on every profile. Cells 0 to 2 come from type 26, points 1 to
    // 3. Cells 3 to 5 are the bytes of type 25, most significant first: 0x00AABBCC gives 0xAA,
    // 0xBB and 0xCC.
    EXPECT_TRUE(image.isSupported(FLAG_RSSI));
    const std::uint32_t levels = stored(25, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(image.getSoftpot(ROW_RSSI, i), static_cast<int>(stored(26, i + 1)));
        EXPECT_EQ(image.getSoftpot(ROW_RSSI, 3 + i), static_cast<int>((levels >> (16 - 8 * i)) & 0xFF));
    }
    // The type 1 value is split into four bytes, most significant first, across columns 9 to 12.
    const std::uint32_t tempComp = stored(1, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(image.getSoftpot(ROW_RADIO_INFO, 9 + i),
                  static_cast<int>((tempComp >> (24 - 8 * i)) & 0xFF));

    // BBO is expected exactly when the profile does not list request 0x28 as unsupported. When it
    // does, all 15 cells stay 0.
    const bool bbo = !p.unsupportedRequests.count(0x28);
    EXPECT_EQ(image.isBBOSupported(), bbo);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(image.getSoftpot(ROW_BBO, i), bbo ? p.bbo[static_cast<std::size_t>(i)] : 0)
            << "offset " << i;

    if (mobile) {
        EXPECT_EQ(image.getSoftpot(ROW_MOBILE_KM, COL_KM_LOW_BAND), 0) << "a UHF radio is not low band";
        EXPECT_EQ(image.getSoftpot(ROW_DAC_VISITED, 0), 0);
    }
    // The bulk-read flag mirrors whether the profile reads all points.
    EXPECT_EQ(image.isSupported(FLAG_BULK_READ), p.allPointsRead);
    EXPECT_EQ(image.getReadStatus(), radioOperations::READ_STATUS_COMPLETE);
    // A complete read resets the radio once, leaves it unkeyed and opens the line once.
    EXPECT_EQ(radio().resetCount(), 1);
    EXPECT_FALSE(radio().keyed());
    EXPECT_EQ(connector.connections, 1);
}

INSTANTIATE_TEST_SUITE_P(profiles, readProfileTest,
                         ::testing::Values("portable", "portable-legacy", "mobile"), [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST_F(readRadioTest, LowBandMobileIsMarked) {
    sim::radioProfile p = profile("mobile");
    p.frequencyBase = 1400; // 35 MHz
    start(p);
    ASSERT_EQ(read().outcome, readRadioOutcome::COMPLETE);
    // The changed frequency base alone sets the low-band cell, which is 0 on the unchanged mobile
    // profile.
    EXPECT_EQ(image.getSoftpot(ROW_MOBILE_KM, COL_KM_LOW_BAND), 1);
}

TEST_F(readRadioTest, ResultCodes) {
    struct Case {
        const char* name;
        std::function<void(sim::radioProfile&)> change;
        readRadioOutcome outcome;
        int code;
    };
    // Each case changes one field of the portable profile. Status 0x20 reads as a clean power-up.
    // Other statuses fail with the status as the code. An empty point list fails with
    // NO_VALID_POINTS and code 2, which the case for status 2 keeps apart from a power-up failure.
    const Case cases[] = {
        {"power-up status 0x20 reads like 0", [](sim::radioProfile& p) { p.powerUpStatus = 0x20; },
         readRadioOutcome::COMPLETE, 0},
        {"hardware failure status", [](sim::radioProfile& p) { p.powerUpStatus = 16; },
         readRadioOutcome::POWER_UP_FAILURE, 16},
        {"other power-up status", [](sim::radioProfile& p) { p.powerUpStatus = 5; },
         readRadioOutcome::POWER_UP_FAILURE, 5},
        {"power-up status 2 is not mistaken for missing points",
         [](sim::radioProfile& p) { p.powerUpStatus = 2; }, readRadioOutcome::POWER_UP_FAILURE, 2},
        {"no transmit point", [](sim::radioProfile& p) { p.txPoints = {}; },
         readRadioOutcome::NO_VALID_POINTS, 2},
        {"no receive point", [](sim::radioProfile& p) { p.rxPoints = {}; }, readRadioOutcome::NO_VALID_POINTS,
         2},
        {"group H keeps F3", [](sim::radioProfile& p) { p.model = "T27QZ05AB1      "; },
         readRadioOutcome::COMPLETE, 0},
        {"group H without a transmit F3",
         [](sim::radioProfile& p) {
             // Index 2 is point F3, the only point this model needs, so clearing it leaves no
             // valid point.
             p.model = "T27QZ05AB1      ";
             p.txPoints[2] = 0;
         },
         readRadioOutcome::NO_VALID_POINTS, 2},
    };
    for (const Case& c : cases) {
        sim::radioProfile p = profile("portable");
        c.change(p);
        start(p);
        // A fresh image, so values from the previous case cannot pass a check.
        image = radioStorage();
        const readRadioResult result = read();
        EXPECT_EQ(result.outcome, c.outcome) << c.name;
        EXPECT_EQ(result.code, c.code) << c.name;
        if (c.outcome == readRadioOutcome::POWER_UP_FAILURE) {
            // On a power-up failure only one request reaches the radio, so the read stops after
            // its first exchange.
            EXPECT_EQ(radio().receivedRequests().size(), 1u) << c.name;
        }
    }
}

TEST_F(readRadioTest, GroupHRadioIsTunedAtF3Only) {
    sim::radioProfile p = profile("portable");
    p.model = "T27QZ05AB1      ";
    start(p);
    ASSERT_EQ(read().outcome, readRadioOutcome::COMPLETE);
    for (int n = 1; n <= 7; ++n) {
        // Only F3 is copied for this model. The other transmit and receive cells stay 0.
        EXPECT_EQ(image.getSoftpot(ROW_RADIO_INFO, n - 1), n == 3 ? txPoint(p, 3) : 0) << "tx F" << n;
        EXPECT_EQ(image.getSoftpot(ROW_RADIO_INFO, 13 + n), n == 3 ? rxPoint(p, 3) : 0) << "rx F" << n;
    }
}

TEST_F(readRadioTest, NoPointReadablePointByPointGivesNoValues) {
    sim::radioProfile p = profile("portable-legacy");
    // In the point table, types 0, 2, 3 and 13 are the groups flagged FLAG_TX_POWER,
    // FLAG_VCO_ATTN, FLAG_MOD_BALANCE and FLAG_FRONT_END_FILTER. The read still completes, with
    // those flags cleared.
    p.unsupportedTypes.insert({0, 2, 3, 13});
    start(p);
    ASSERT_EQ(read().outcome, readRadioOutcome::COMPLETE);
    for (const int flag : {FLAG_TX_POWER, FLAG_VCO_ATTN, FLAG_MOD_BALANCE, FLAG_FRONT_END_FILTER})
        EXPECT_FALSE(image.isSupported(flag)) << flag;
    // Without modulation balance the PA voltage limit is not asked for.
    EXPECT_TRUE(requestsWith(radio(), 0x1F).empty()) << "auto-tune request sent";
}

TEST_F(readRadioTest, VerifySerialNoComparesAllTenCharacters) {
    struct Case {
        const char* name;
        const char* imageSerial;
        bool same;
    };
    // "752TKL0412" is the started radio's serial. A difference at either end, a shorter prefix or
    // the failed-read text must all count as different.
    const Case cases[] = {
        {"same radio", "752TKL0412", true},
        {"last character differs", "752TKL0413", false},
        {"first character differs", "852TKL0412", false},
        {"failed read", "Invalid", false},
        {"shorter text", "752TKL041", false},
    };
    start(profile("portable"));
    simulatedConnection link;
    for (const Case& c : cases) {
        image.setSerialNumber(c.imageSerial);
        EXPECT_EQ(radioOperations::verifySerialNo(image, link.protocol()), c.same) << c.name;
    }
}

TEST_F(readRadioTest, CommandMessagesAndState) {
    struct Case {
        const char* name;
        std::function<void(sim::radioProfile&)> change;
        readCommandOutcome outcome;
        std::vector<UserMessage> messages;
        bool radioRead;
        bool archiveLoaded;
        bool tuningAllowed;
        bool serialInvalid;
    };
    using namespace radioMessages;
    // Each case gives the command outcome, the messages in order, then radioRead, archiveLoaded,
    // tuningAllowed, and whether the serial ends invalid. A power-up failure clears radioRead but
    // keeps archiveLoaded. Invalid points clear both and invalidate the serial. Radio type 3 only
    // clears tuningAllowed.
    const Case cases[] = {
        {"normal read",
         [](sim::radioProfile&) {},
         readCommandOutcome::READ,
         {READ_SUCCESS},
         true,
         true,
         true,
         false},
        {"narrowbanding region",
         [](sim::radioProfile& p) { p.regionalId = 1; },
         readCommandOutcome::READ,
         {NARROWBANDING_WARNING, READ_SUCCESS},
         true,
         true,
         true,
         false},
        {"model not in the catalogue",
         [](sim::radioProfile& p) { p.model = "Q99X9ZZ9Z9      "; },
         readCommandOutcome::READ,
         {READ_SUCCESS, unknownModel("Q99X9ZZ9Z9")},
         true,
         true,
         true,
         false},
        {"unknown tuning procedure",
         [](sim::radioProfile& p) { p.radioType = 3; },
         readCommandOutcome::READ,
         {READ_SUCCESS, NOT_SUITABLE_FOR_TUNING},
         true,
         true,
         false,
         false},
        {"hardware failure at power-up",
         [](sim::radioProfile& p) { p.powerUpStatus = 16; },
         readCommandOutcome::POWER_UP_FAILURE,
         {POWER_UP_ERROR, HARDWARE_FAILURE},
         false,
         true,
         true,
         false},
        {"power-up failure says nothing of the region",
         [](sim::radioProfile& p) {
             p.powerUpStatus = 3;
             p.regionalId = 1;
         },
         readCommandOutcome::POWER_UP_FAILURE,
         {POWER_UP_ERROR},
         false,
         true,
         true,
         false},
        {"invalid points in the narrowbanding region",
         [](sim::radioProfile& p) {
             p.regionalId = 1;
             p.rxPoints = {};
         },
         readCommandOutcome::INVALID_POINTS,
         {NARROWBANDING_WARNING, INVALID_POINTS},
         false,
         false,
         true,
         true},
    };
    for (const Case& c : cases) {
        sim::radioProfile p = profile("portable");
        c.change(p);
        start(p);
        image = radioStorage();
        // Both flags start true, so each case shows whether the command clears them.
        state = ApplicationState{};
        state.archiveLoaded = true;
        state.tuningAllowed = true;
        presenter.shown.clear();
        const readCommandResult result = command();
        EXPECT_EQ(result.outcome, c.outcome) << c.name;
        // Asserted so the indexing below stays in range.
        ASSERT_EQ(presenter.shown.size(), c.messages.size()) << c.name;
        for (std::size_t i = 0; i < c.messages.size(); ++i) {
            EXPECT_EQ(presenter.shown[i].text, c.messages[i].text) << c.name;
            EXPECT_EQ(presenter.shown[i].caption, c.messages[i].caption) << c.name;
            EXPECT_EQ(presenter.shown[i].icon, c.messages[i].icon) << c.name;
        }
        EXPECT_EQ(state.radioRead, c.radioRead) << c.name;
        EXPECT_EQ(state.archiveLoaded, c.archiveLoaded) << c.name;
        EXPECT_EQ(state.tuningAllowed, c.tuningAllowed) << c.name;
        EXPECT_EQ(image.getSerialNumber() == INVALID_SERIAL, c.serialInvalid) << c.name;
        if (c.outcome == readCommandOutcome::POWER_UP_FAILURE) {
            // No status text after a power-up failure. Otherwise it matches the final image's
            // status text.
            EXPECT_FALSE(result.statusText.has_value()) << c.name;
        } else {
            EXPECT_EQ(result.statusText, radioStatusText(image)) << c.name;
        }
        // The gauge ends at 100 whatever the outcome.
        EXPECT_EQ(progress.gauge, 100) << c.name;
    }
}

TEST_F(readRadioTest, ProgressCountsUpToTheGauge) {
    start(profile("portable"));
    ASSERT_EQ(read().outcome, readRadioOutcome::COMPLETE);
    // 25 appears twice, and setProgress stops at 90. The gauge reaches 100 through setGauge, since
    // no 100 is recorded.
    const std::vector<int> expected{5, 10, 15, 20, 22, 25, 25, 30, 40, 50, 55, 65, 75, 80, 85, 90};
    EXPECT_EQ(progress.percents, expected);
    EXPECT_EQ(progress.lines.front(), "5% Complete");
    EXPECT_EQ(progress.lines.back(), "90% Complete");
    EXPECT_EQ(progress.gauge, 100);
}

TEST_F(readRadioTest, FailurePartWayLeavesAnInvalidImage) {
    struct Case {
        const char* name;
        sim::faultRule fault;
        const UserMessage& message;
    };
    // The fault texts follow the form parsed by faultRule::parse: a kind, then optional after and
    // times settings.
    const Case cases[] = {
        {"reply longer than announced (comm error)", sim::faultRule::parse("wrong-length:after=30"),
         radioMessages::READ_FAILED},
        {"cable pulled", sim::faultRule::parse("pull:after=40"), radioMessages::READ_FAILED},
        {"radio refuses to acknowledge", sim::faultRule::parse("nak:after=12,times=always"),
         radioMessages::READ_FAILED},
        // Only a line that gives nothing back at all gets the cable, power and port advice.
        {"nothing on the line", sim::faultRule::parse("unplug:times=always"),
         radioMessages::READ_FAILED_NO_ANSWER},
        {"echo but no answer", sim::faultRule::parse("silence:times=always"), radioMessages::READ_FAILED},
        {"radio gone part way", sim::faultRule::parse("unplug:after=12,times=always"),
         radioMessages::READ_FAILED},
    };
    for (const Case& c : cases) {
        start(profile("portable"));
        radio().injectFault(c.fault);
        image = radioStorage();
        state = ApplicationState{};
        state.radioRead = true;
        state.archiveLoaded = true;
        presenter.shown.clear();
        const readCommandResult result = command();
        EXPECT_EQ(result.outcome, readCommandOutcome::FAILED) << c.name;
        // A fault that fired proves the failure came from the injected fault.
        EXPECT_GT(radio().faults().at(0).fired, 0) << c.name;
        ASSERT_EQ(presenter.shown.size(), 1u) << c.name;
        EXPECT_EQ(presenter.shown[0].text, c.message.text) << c.name;
        EXPECT_EQ(presenter.shown[0].caption, "Error !!") << c.name;
        // Every failure leaves the serial "Invalid" and clears radioRead and archiveLoaded, even
        // though both were true beforehand.
        EXPECT_EQ(image.getSerialNumber(), "Invalid") << c.name;
        EXPECT_FALSE(state.radioRead) << c.name;
        EXPECT_FALSE(state.archiveLoaded) << c.name;
        EXPECT_EQ(progress.gauge, 100) << c.name;
        ASSERT_TRUE(result.statusText.has_value()) << c.name;
        // The status text is the serial label and "Invalid", 95 blanks, then the model label and
        // the image's model number.
        EXPECT_EQ(*result.statusText, "Radio Serial No :Invalid" + std::string(95, ' ') +
                                          "Radio Model No: " + std::string(image.getModelNumber()))
            << c.name;
    }
}

// A port that does not open is a failed read, headed with what happened.
TEST_F(readRadioTest, PortThatCannotBeOpenedIsAReadFailure) {
    struct Case {
        int port;
        int error;
        const char* text;
    };
    const Case cases[] = {
        {3, EBUSY,
         "COM Port is currently in use by another application\n\n/dev/ttyS2: Device or resource busy\n"
         "Another program holds the port"},
        {3, ENOENT,
         "The serial device of COM3 is not there\n\n/dev/ttyS2: No such file or directory\n"
         "Check that the programming cable is plugged in, or choose its device under Options / "
         "Communication Settings."},
        {0, ENODEV,
         "No COM port is chosen yet\n\nChoose the port of the programming cable under Options / "
         "Communication Settings."},
    };
    for (const Case& c : cases) {
        // connect always throws, carrying the case's port number, a device path (empty when the
        // port is 0), errno and a text. The message heading depends on errno and port.
        class closedPort final : public radioConnector {
        public:
            explicit closedPort(const Case& c) : c(c) {}
            std::unique_ptr<radioConnection> connect() override {
                throw PortInUseError(c.port, c.port ? "/dev/ttyS2" : "", c.error, "whatever the link says");
            }
            // Refers to the loop's case, which outlives this object within the iteration.
            const Case& c;
        } closed(c);
        radioOperations ops(closed);
        presenter.shown.clear();
        radioCommandContext context{image, state, ops, presenter, progress, {}, {}, {}};
        EXPECT_EQ(readRadioCommand(context).outcome, readCommandOutcome::FAILED);
        ASSERT_EQ(presenter.shown.size(), 1u);
        // Only the start of the shown text is compared, so any detail after the heading is free.
        EXPECT_EQ(presenter.shown[0].text.substr(0, std::string(c.text).size()), c.text);
        // The caption has a leading blank.
        EXPECT_EQ(presenter.shown[0].caption, " WARNING");
        EXPECT_EQ(image.getSerialNumber(), "Invalid");
    }
}

// The window runs the exchanges on its radio thread (runExchanges): the image
// an open screen reads changes only after them, on the caller's thread, also
// when the radio falls silent halfway (the values read so far then stay).
TEST_F(readRadioTest, CommandExchangesFillACopyThatBecomesTheImageAfterThem) {
    start(profile("portable"));
    struct Case {
        const char* name;
        const char* fault;
        readCommandOutcome outcome;
    };
    const Case cases[] = {
        {"complete", nullptr, readCommandOutcome::READ},
        {"silent after the identity", "silence:after=8,times=always", readCommandOutcome::FAILED},
    };
    radioStorage expected;
    expected.setModelNumber(radioProfile.model);
    const std::string model(expected.getModelNumber());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image = radioStorage();
        presenter.shown.clear();
        // Clears the previous case's fault so that only this case's fault applies.
        radio().clearFaults();
        if (c.fault)
            radio().injectFault(sim::faultRule::parse(c.fault));
        radioCommandContext context{image, state, operations, presenter, progress, {}, {}, {}};
        bool imageUntouched = false;
        // Records whether, at the moment the exchanges end or throw, the image still lacks the
        // model and nothing has been shown.
        const auto look = [&] {
            imageUntouched = image.getModelNumber() != model && presenter.shown.empty();
        };
        // Runs the exchanges in place and calls look on both the normal and the throwing path. The
        // exception is rethrown so the command still sees the failure.
        context.runExchanges = [&](const std::function<void(ProgressSink&)>& exchanges) {
            try {
                exchanges(progress);
            } catch (...) {
                look();
                throw;
            }
            look();
        };
        EXPECT_EQ(readRadioCommand(context).outcome, c.outcome);
        EXPECT_TRUE(imageUntouched) << "nothing shown and nothing in the image while the exchanges ran";
        // This holds in the silent case too: the model, read before the radio fell silent, reaches
        // the image.
        EXPECT_EQ(image.getModelNumber(), model) << "what was read is in the image";
    }
}
