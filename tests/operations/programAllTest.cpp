// Program All against the simulated radio: what the radio holds afterwards,
// the all-points writes and their point-by-point fallback, the rule for
// trunking radios with an old codeplug, the mobile and portable steps, and the
// command's question, serial check and messages.
#include "radioSequenceSupport.h"

#include "operations/archiveFormat.h"
#include "operations/radioCommands.h"
#include "operations/radioOperations.h"
#include "operations/radioOperationsMessages.h"
#include "operations/radioProgramAll.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

using namespace seqtest;

namespace {

// The radioType value of the mobile profile, compared with each profile's radioType.
constexpr int MOBILE = 2;

// Fixture for Program All over a simulated line. startAndRead puts a new radio on the line and
// reads it into image; programming then goes through the same connector and operations.
class programAllTest : public ::testing::Test {
protected:
    // A radio, read into the image.
    void startAndRead(sim::radioProfile p) {
        // A copy is kept here before p is moved into the new line.
        radioProfile = p;
        // The old line is destroyed before the new one is built, so the two radios are never alive
        // together.
        line.reset();
        line = std::make_unique<simulatedLine>(std::move(p));
        image = radioStorage();
        // ASSERT inside a void helper only leaves the helper; the calling test goes on after a
        // failed read.
        ASSERT_EQ(operations.readRadio(image, progress).outcome, readRadioOutcome::COMPLETE);
        // The log and the connection count are cleared, so later checks count only what
        // programming did.
        radio().clearRequestLog();
        connector.connections = 0;
    }
    sim::simulatedRadio& radio() { return line->radio; }
    // bank defaults to 0.
    std::uint32_t stored(int type, int point, int bank = 0) { return radio().storedValue(type, point, bank); }

    // Every value of the image one lower, so that a store shows in the radio.
    void changeImage() {
        // Rows after ROW_DAC_VISITED only. Values of 0 and 1 are left as they are, so a stored 1
        // can never become 0.
        for (int row = ROW_DAC_VISITED + 1; row < radioStorage::ROWS; ++row)
            for (int column = 0; column < radioStorage::COLUMNS; ++column)
                if (image.getSoftpot(row, column) > 1)
                    image.setSoftpot(row, image.getSoftpot(row, column) - 1, column);
        // The four temperature columns get 0x11, 0x22, 0x33 and 0x44; the test later expects these
        // packed as 0x11223344 in type 1.
        for (int i = 0; i < 4; ++i)
            image.setSoftpot(ROW_RADIO_INFO, 0x11 * (i + 1), COL_TEMP_COMP_1 + i);
    }

    // Types and sub-commands of the softpot requests sent since the read.
    std::multiset<int> writtenTypes(int subCommand) {
        // The first payload byte after the frame header is taken as the softpot type. Each request
        // counts once, so repeats show in the multiset.
        std::multiset<int> types;
        for (const sbep::Bytes& f : requestsWith(radio(), OP_SOFTPOT, subCommand))
            types.insert(f[sbep::frameHeaderSize(f)]);
        return types;
    }

    // The last three members are left empty; tests set openProgress, setBusy or programDirectory
    // on their copy where they need them.
    radioCommandContext context() { return {image, state, operations, presenter, progress, {}, {}, {}}; }

    sim::radioProfile radioProfile;
    // Held by pointer so that startAndRead can replace the radio between cases.
    std::unique_ptr<simulatedLine> line;
    simulatedConnector connector;
    // Declared after connector, so the connector it is given is already constructed.
    radioOperations operations{connector};
    radioStorage image;
    ApplicationState state;
    recordingPresenter presenter;
    recordingProgress progress;
};

} // namespace

// The same checks for each profile name given below.
class programProfileTest : public programAllTest, public ::testing::WithParamInterface<const char*> {};

// Changes every value of the image, programs it, and then checks each stored cell against the
// image or against its value before programming.
TEST_P(programProfileTest, RadioHoldsTheImageAfterwards) {
    startAndRead(profile(GetParam()));
    const sim::radioProfile& p = radioProfile;
    const bool mobile = p.radioType == MOBILE;
    changeImage();
    // Each cell's stored value before programming, keyed by type, bank and point. Cells that
    // programming must leave alone are compared with these.
    std::map<std::tuple<int, int, int>, std::uint32_t> before;
    for (const pointCells& c : pointCellTable())
        for (int n = 1; n <= 7; ++n)
            before[{c.type, c.bank, n}] = stored(c.type, n, c.bank);

    // The image encoded before programming, to show that the read-back changes nothing in it.
    const std::string imageBefore = encodeArchive(image, 1).value_or("");
    radioProgramAll program(image, operations, progress);
    // What was written is read back and found in the radio; the read-back
    // leaves the image as it was.
    EXPECT_TRUE(program.programAll().empty());
    EXPECT_EQ(encodeArchive(image, 1).value_or(""), imageBefore);

    for (const pointCells& c : pointCellTable()) {
        // A cell is programmed only if the image supports it. km cells and type 6 go only to
        // mobiles, the two transmit power rows only to portables, and every other row to both.
        const bool programmed =
            image.isSupported(c.flag) && (c.km                                                 ? mobile
                                          : c.type == 6                                        ? mobile
                                          : c.row == ROW_TX_POWER || c.row == ROW_TX_POWER_MAX ? !mobile
                                                                                               : true);
        if (!programmed)
            continue;
        for (int n = 1; n <= 7; ++n) {
            const bool used = (c.receive ? rxPoint(p, n) : txPoint(p, n)) != 0;
            std::uint32_t expected = before[{c.type, c.bank, n}];
            // An unused point keeps its old value unless the profile writes all points at once.
            if (p.allPointsWrite || used) {
                // km cells take two columns per point, the first times 256 plus the second. For
                // F2, columns 2 and 3 holding 5 and 7 give 1287.
                expected = c.km ? static_cast<std::uint32_t>(image.getSoftpot(c.row, 2 * (n - 1)) * 256 +
                                                             image.getSoftpot(c.row, 2 * (n - 1) + 1))
                                : static_cast<std::uint32_t>(image.getSoftpot(c.row, c.firstColumn + n - 1));
            }
            EXPECT_EQ(stored(c.type, n, c.bank), expected) << c.name << " F" << n;
        }
    }
    // Both VCO attenuation banks are expected at the profile's last transmit point, taken from the
    // image columns given here.
    const int last = lastTxPoint(p);
    EXPECT_EQ(stored(2, last, 1), static_cast<std::uint32_t>(image.getSoftpot(ROW_VCO_ATTN, 13)));
    EXPECT_EQ(stored(2, last, 2), static_cast<std::uint32_t>(image.getSoftpot(ROW_VCO_ATTN, 6)));

    for (const singleCell& c : singleCellTable()) {
        // Type 10 is only written to mobiles.
        if (!image.isSupported(c.flag) || (c.type == 10 && !mobile))
            continue;
        EXPECT_EQ(stored(c.type, 0, c.bank), static_cast<std::uint32_t>(image.getSoftpot(c.row, c.column)))
            << c.name;
    }
    // The thresholds go only as one record; the mobile profile is in group F,
    // which keeps two of them.
    const int thresholds = program.allPointsAllowed() ? (mobile ? 2 : 3) : 0;
    // The first `thresholds` values must equal the image. The rest keep the radio's read value,
    // which is the image value plus one because changeImage lowered it: portable with all points
    // allowed gives 3, so all three match, and mobile gives 2, so only the third is one higher.
    for (int i = 0; i < 3; ++i) {
        const int read = image.getSoftpot(ROW_RSSI, i) + 1; // before changeImage
        EXPECT_EQ(stored(26, i + 1),
                  static_cast<std::uint32_t>(image.getSoftpot(ROW_RSSI, i) + (i < thresholds ? 0 : 1)))
            << "threshold " << i << " read as " << read;
    }
    // The four values changeImage set, packed in type 1.
    EXPECT_EQ(stored(1, 0), 0x11223344u);
    // The image records whether the radio took the all-points form.
    EXPECT_EQ(image.isSupported(FLAG_BULK_WRITE), p.allPointsWrite);
    EXPECT_EQ(radio().resetCount(), 2);
    EXPECT_EQ(progress.gauge, 100);
    EXPECT_EQ(connector.connections, 19);
}

INSTANTIATE_TEST_SUITE_P(profiles, programProfileTest,
                         ::testing::Values("portable", "portable-legacy", "mobile"), [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// Whether all-points writes are allowed depends on the codeplug level and on which types the radio
// supports. Where they are not, the affected groups are written point by point.
TEST_F(programAllTest, TrunkingRadiosWithAnOldCodeplugGetNoAllPointsWritesOfTheSensitiveGroups) {
    struct Case {
        const char* name;
        int level;
        std::set<int> unsupported;
        bool allPoints;
    };
    const Case cases[] = {
        {"Select 5 and MPT1327 at level 24", 24, {}, false},
        {"MPT1327 only at level 20", 20, {15}, false},
        {"level 25", 25, {}, true},
        {"no trunking at level 20", 20, {15, 5}, true},
    };
    for (const Case& c : cases) {
        sim::radioProfile p = profile("portable");
        // Byte 2 of the profile's memory, which codeplugLevel is expected to return after the
        // read.
        p.memory[2] = static_cast<std::uint8_t>(c.level);
        // The types the radio answers as unsupported; with both absent, level 20 allows the
        // all-points form.
        p.unsupportedTypes.insert(c.unsupported.begin(), c.unsupported.end());
        startAndRead(p);
        radioProgramAll program(image, operations, progress);
        program.programAll();
        EXPECT_EQ(program.codeplugLevel(), c.level) << c.name;
        EXPECT_EQ(program.allPointsAllowed(), c.allPoints) << c.name;
        const std::multiset<int> all = writtenTypes(4);
        // These types go in all-points form exactly when it is allowed.
        for (const int type : {2, 13, 7, 26})
            EXPECT_EQ(all.count(type) > 0, c.allPoints) << c.name << " type " << type;
        // These types go in all-points form in every case.
        for (const int type : {0, 28, 3})
            EXPECT_GT(all.count(type), 0u) << c.name << " type " << type;
        // Without the all-points form the groups go point by point.
        const std::multiset<int> single = writtenTypes(1);
        // The fallback counts are 7 for type 13, one per point, and 21 for type 7, three per point
        // over seven points.
        EXPECT_EQ(single.count(13), c.allPoints ? 0u : 7u) << c.name;
        EXPECT_EQ(single.count(7), c.allPoints ? 0u : 21u) << c.name;
    }
}

// The types each profile must receive and those it must not, counting both single and all-points
// stores.
TEST_F(programAllTest, MobileAndPortableRadiosGetTheirOwnSteps) {
    struct Case {
        const char* name;
        std::set<int> written;
        std::set<int> notWritten;
    };
    const std::map<std::string, Case> cases = {
        {"portable", {"portable", {0, 28}, {6, 17, 10}}},
        {"mobile", {"mobile", {6, 17, 10}, {0, 28}}},
    };
    // startAndRead gives each profile a fresh radio and a cleared request log.
    for (const auto& [profileName, c] : cases) {
        startAndRead(profile(profileName));
        radioProgramAll(image, operations, progress).programAll();
        std::multiset<int> stores = writtenTypes(1);
        const std::multiset<int> all = writtenTypes(4);
        // Both forms of store are merged, so a type counts as written whichever form carried it.
        stores.insert(all.begin(), all.end());
        for (const int type : c.written)
            EXPECT_GT(stores.count(type), 0u) << c.name << " type " << type;
        for (const int type : c.notWritten)
            EXPECT_EQ(stores.count(type), 0u) << c.name << " type " << type;
    }
}

// The full command: one question, one message, one progress window, busy set and then cleared. The
// application state is left as it was.
TEST_F(programAllTest, CommandProgramsTheSameRadio) {
    startAndRead(profile("portable"));
    // A copy, so that the command can be shown to leave radioRead and archiveLoaded untouched.
    const ApplicationState before = state;
    auto ctx = context();
    std::vector<std::string> opened;
    std::vector<bool> busy;
    // Each window opened is recorded as title|picture.
    ctx.openProgress = [&](std::string_view title, const std::string& picture) {
        opened.push_back(std::string(title) + "|" + picture);
    };
    ctx.setBusy = [&](bool on) { busy.push_back(on); };
    EXPECT_EQ(programRadioCommand(ctx), programCommandOutcome::PROGRAMMED);
    ASSERT_EQ(presenter.asked.size(), 1u);
    EXPECT_EQ(presenter.asked[0].text, "Program Radio?");
    EXPECT_EQ(presenter.asked[0].caption, "Note");
    EXPECT_EQ(presenter.texts(), std::vector<std::string>{"Radio successfully programmed!!"});
    EXPECT_EQ(presenter.shown[0].caption, "NOTE");
    EXPECT_EQ(opened, std::vector<std::string>{"Writing Softpots to radio...|/title.bmp"});
    // Busy is switched on once and off once, in that order.
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
    EXPECT_EQ(state.radioRead, before.radioRead);
    EXPECT_EQ(state.archiveLoaded, before.archiveLoaded);
    // One more connection than Program All alone opens.
    EXPECT_EQ(connector.connections, 20);
}

// The image comes from one radio and the line then carries another; the command must stop after
// its identity request.
TEST_F(programAllTest, SwappedRadioGetsNothingWritten) {
    startAndRead(profile("portable"));
    sim::radioProfile other = profile("portable");
    // A serial number different from the one read into the image.
    other.serial = "752TKL0413";
    line.reset();
    // The image still holds the first radio's read.
    line = std::make_unique<simulatedLine>(other);
    auto ctx = context();
    EXPECT_EQ(programRadioCommand(ctx), programCommandOutcome::SERIAL_MISMATCH);
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].text, "Serial No. Mismatch !! Program radio aborted");
    EXPECT_EQ(presenter.shown[0].caption, " Radio Program Error");
    EXPECT_EQ(presenter.shown[0].icon, MessageIcon::Exclamation);
    // Exactly one request reaches the new radio, the frame compared below, before the command
    // stops.
    ASSERT_EQ(radio().receivedRequests().size(), 1u);
    EXPECT_EQ(radio().receivedRequests()[0], (sbep::Bytes{0xF2, 0x23, 0x01, 0xE9}));
    // The gauge is still brought to 100 when programming is aborted.
    EXPECT_EQ(progress.gauge, 100);
}

TEST_F(programAllTest, CancelSendsNothing) {
    startAndRead(profile("portable"));
    // The presenter answers Cancel to the confirmation question.
    presenter.answer = MessageAnswer::Cancel;
    auto ctx = context();
    bool opened = false;
    ctx.openProgress = [&](std::string_view, const std::string&) { opened = true; };
    EXPECT_EQ(programRadioCommand(ctx), programCommandOutcome::CANCELLED);
    // No connection is made, no progress window opens and no message follows.
    EXPECT_EQ(connector.connections, 0);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(presenter.shown.empty());
}

// A failure partway through programming yields one "Program Radio Error" message, and the gauge
// still ends at 100.
TEST_F(programAllTest, FailurePartWayIsReported) {
    struct Case {
        const char* name;
        const char* fault;
    };
    const Case cases[] = {
        {"reply longer than announced (comm error)", "wrong-length:after=20"},
        {"radio gone", "unplug:after=30"},
    };
    for (const Case& c : cases) {
        startAndRead(profile("portable"));
        radio().injectFault(sim::faultRule::parse(c.fault));
        // The fixture lives through all iterations of the loop, so messages and the gauge are
        // reset for each case.
        presenter.shown.clear();
        progress.gauge = 0;
        auto ctx = context();
        EXPECT_EQ(programRadioCommand(ctx), programCommandOutcome::FAILED) << c.name;
        ASSERT_EQ(presenter.shown.size(), 1u) << c.name;
        EXPECT_EQ(presenter.shown[0].text, "Program Radio Error") << c.name;
        EXPECT_EQ(presenter.shown[0].caption, "ERROR") << c.name;
        EXPECT_EQ(progress.gauge, 100) << c.name;
    }
}

// A radio that stays in test mode, or with a live value in use, after a
// failure is not safe to hand back: one reset is tried before the error.
TEST_F(programAllTest, FailureAfterTheFirstWriteResetsTheRadio) {
    startAndRead(profile("portable"));
    // Taken after the read, so only resets during programming are counted.
    const int resetsBefore = radio().resetCount();
    // A request and the resynchronising read behind it go unanswered: the
    // line is lost, and the radio answers again by the time of the reset.
    radio().injectFault(sim::faultRule::parse("silence:after=25,times=2"));
    auto ctx = context();
    EXPECT_EQ(programRadioCommand(ctx), programCommandOutcome::FAILED);
    // Exactly one reset is tried after the failure.
    EXPECT_EQ(radio().resetCount(), resetsBefore + 1);
    // After that reset the radio is out of test mode.
    EXPECT_FALSE(radio().snapshot().testModeSet);
}

// Values the radio does not take are found by the read-back and named, group
// and point, with both values; nothing is reported as programmed.
TEST_F(programAllTest, ValuesTheRadioDidNotTakeAreNamed) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        // The message must contain each of these after a newline, and no other line.
        std::vector<std::string> notTaken; // each a part of one line of the message
    };
    const Case cases[] = {
        {"a radio refusing every DTMF request",
         [this] { radio().injectFault(sim::faultRule::parse("unsupported:types=14,times=always")); },
         {"DTMF SIGNALLING: no values in the radio"}},
        {"a reference oscillator value above the radio's limit",
         [this] {
             // 450 at column 0, above the limit of 400 that the radio's state is given next.
             image.setSoftpot(ROW_REF_OSC_WARP, 450, 0);
             radio().withState([](sim::radioState& s) { s.radio.limits[11] = 400; });
         },
         {"REFERENCE OSCILLATOR WARP: archive 450, radio "}},
        {"high power above the archive's own highest power",
         [this] { image.setSoftpot(ROW_TX_POWER, image.getSoftpot(ROW_TX_POWER_MAX, 2) + 1, 2); },
         {"TRANSMIT HIGH POWER F3 ("}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAndRead(profile("portable"));
        // Messages from earlier cases are cleared so only this case's single message is checked.
        presenter.shown.clear();
        c.arrange();
        auto ctx = context();
        EXPECT_EQ(programRadioCommand(ctx), programCommandOutcome::NOT_TAKEN);
        ASSERT_EQ(presenter.shown.size(), 1u);
        EXPECT_EQ(presenter.shown[0].caption, "ERROR");
        const std::string& text = presenter.shown[0].text;
        // A starts-with test on the message heading.
        EXPECT_EQ(text.rfind("The radio did not take every value.", 0), 0u) << text;
        for (const std::string& part : c.notTaken)
            EXPECT_NE(text.find("\n" + part), std::string::npos) << text;
        // One newline per value not taken, so no other value is reported.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(c.notTaken.size())) << text;
    }
}

// The radio limits high power by the highest power it has stored for the
// point; an archive that raises both takes fully.
TEST_F(programAllTest, RaisedHighPowerTakesWithItsRaisedLimit) {
    startAndRead(profile("portable"));
    // Above the highest power the radio has stored for most points, within
    // its limit of 127.
    for (int n = 0; n < 7; ++n) {
        // The argument order is row, value, column: every point gets a highest power of 127 and a
        // high power of 125 below it.
        image.setSoftpot(ROW_TX_POWER_MAX, 127, n);
        image.setSoftpot(ROW_TX_POWER, 125, n);
    }
    auto ctx = context();
    EXPECT_EQ(programRadioCommand(ctx), programCommandOutcome::PROGRAMMED) << presenter.texts().back();
    for (int n = 1; n <= 7; ++n) {
        // Only points the profile uses are compared.
        if (txPoint(radioProfile, n) != 0) {
            EXPECT_EQ(stored(0, n), static_cast<std::uint32_t>(image.getSoftpot(ROW_TX_POWER, n - 1)));
        }
    }
}

TEST_F(programAllTest, CommandsMakeTheProgramDirectoryCurrent) {
    const std::filesystem::path previous = std::filesystem::current_path();
    // The process id in the name keeps parallel runs from sharing the directory.
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("veltra-ops-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    startAndRead(profile("portable"));
    // With Cancel the command stops at its question; the directory change must already have
    // happened by then.
    presenter.answer = MessageAnswer::Cancel;
    auto ctx = context();
    ctx.programDirectory = directory.string();
    programRadioCommand(ctx);
    // canonical because the temporary directory path may go through a symbolic link.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(directory));
    // The working directory is restored before the directory is removed, so the process never
    // stays in a deleted directory.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(directory);
}
