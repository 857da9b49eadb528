/*
 * Tests the serial-number programming window against the radio served by the harness. Each test
 * builds a harness from a portable profile with a blank serial, opens the window through
 * makeSerialProgramWindow with the CM_PROGRAM_SERIAL row, then drives it with key events, clicks
 * or direct calls. Results are read from three places: the opcodes the radio received, the
 * messages the scripted presenter recorded, and the radio's and image's serial afterwards. Because
 * takeOpcodes drains what it returns, tests call it once after opening so later checks see only
 * the requests that follow.
 */
#include "utilityHarness.h"

#include "foundation/screenRegistry.h"
#include "operations/radioOperations.h"
#include "shell/commandTable.h"
#include "sim/faultPlan.h"
#include "utilities/TSerialProgramWindow.h"

#include <QPushButton>

#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace utilitytest;

// The tests expect OP_SERIAL_INFO at opening and ahead of each write attempt, and OP_WRITE_SERIAL
// only once an entry passes the length check.
constexpr int OP_SERIAL_INFO = 0x23;
constexpr int OP_WRITE_SERIAL = 0x18;
// Ten blanks, the serial that radio and image both start with, so the identity check at opening
// finds them equal.
const std::string BLANK(10, ' ');

// The harness loads its image from this same profile, so image and radio agree until a test
// changes one of them.
sim::radioProfile blankRadio() {
    auto p = sim::radioProfile::builtIn("portable");
    p.serial = BLANK;
    return p;
}

// The result of findCommand is dereferenced unchecked, so CM_PROGRAM_SERIAL must be in the command
// table.
const commandRow& serialRow() {
    return *findCommand(CM_PROGRAM_SERIAL);
}

// The factory returns null when opening fails, which leaves the unique_ptr empty; destroying the
// window clears state.openScreenId, as the first test checks.
std::unique_ptr<QWidget> openWindow(harness& h) {
    return std::unique_ptr<QWidget>(
        makeSerialProgramWindow(screenRequest{nullptr, h.context(), serialRow()}));
}

// The static_cast does no type check, so callers assert a non-null window before using this.
TSerialProgramWindow& asSerial(const std::unique_ptr<QWidget>& w) {
    return *static_cast<TSerialProgramWindow*>(w.get());
}

TEST(serialProgramTest, OpensOnTheRadioThatWasRead) {
    harness h(blankRadio());
    auto w = openWindow(h);
    ASSERT_TRUE(w);
    // While the window is open, 30 is the id held in the shared state; the reset below shows that
    // closing sets it back to 0.
    EXPECT_EQ(h.state.openScreenId, 30);
    EXPECT_EQ(w->windowTitle(), "Program Serial No");
    EXPECT_EQ(h.takeOpcodes(), std::vector<int>{OP_SERIAL_INFO});
    EXPECT_TRUE(h.presenter.shown.empty());
    EXPECT_EQ(asSerial(w).updateButton()->text(), "Update");
    w.reset();
    EXPECT_EQ(h.state.openScreenId, 0);
}

TEST(serialProgramTest, AnotherRadioOnTheCableStopsTheOpeningWithTheShellsQuestion) {
    harness h(blankRadio());
    // Only the radio's serial changes here, after the image was loaded, so the two differ when the
    // window opens.
    h.radio.withState([](sim::radioState& s) { s.radio.serial = "752TKL0999"; });
    // A mismatch throws radioChangedError carrying the question text instead of returning null,
    // and leaves no screen id and no message behind.
    try {
        openWindow(h);
        FAIL() << "opened on another radio";
    } catch (const radioChangedError& e) {
        EXPECT_STREQ(e.what(), "Radio has been changed!! Read in new radio?");
    }
    EXPECT_EQ(h.state.openScreenId, 0);
    EXPECT_TRUE(h.presenter.shown.empty());
}

TEST(serialProgramTest, OpeningFailuresShowTheirMessageAndOpenNothing) {
    struct Case {
        const char* name;
        bool portTaken;
        const char* message;
    };
    const Case cases[] = {
        {"port taken", true, "COM Port is currently in use by another application"},
        {"radio does not answer", false, "Radio Communication Error!!"},
    };
    // Each case gets a fresh harness, so an occupied port or an injected fault cannot carry into
    // the next case.
    for (const auto& c : cases) {
        harness h(blankRadio());
        if (c.portTaken)
            h.occupyPort(true);
        else
            h.radio.injectFault(fault(sim::faultKind::NAK, 0));
        EXPECT_FALSE(openWindow(h)) << c.name;
        EXPECT_EQ(h.state.openScreenId, 0) << c.name;
        EXPECT_EQ(h.presenter.texts(), std::vector<std::string>{c.message}) << c.name;
    }
}

TEST(serialProgramTest, EntryFieldTakesOnlyTheSerialCharacters) {
    // A QApplication must exist before any widget is built; there is no harness here to create it.
    application();
    // The same field is reused for every case and cleared first, so each case starts empty.
    TSerialNoEdit edit(nullptr);
    struct Case {
        const char* name;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {"letters and digits", "Ab9Z0", "Ab9Z0"},
        {"the punctuation of the set", "*#_~!@%&()", "*#_~!@%&()"},
        {"more punctuation", "-+=|{}[];:", "-+=|{}[];:"},
        {"the rest of it", "'?/<>,`.", "'?/<>,`."},
        {"a blank is refused", "AB CD", "ABCD"},
        {"characters outside the set", "A$B^C\"D\\E", "ABCDE"},
        {"at most ten", "ABCDEFGHIJKL", "ABCDEFGHIJ"},
    };
    for (const auto& c : cases) {
        edit.clear();
        typeText(&edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(edit.text().toStdString(), c.kept) << c.name;
    }
}

TEST(serialProgramTest, NineCharactersAndEnterWriteNothing) {
    harness h(blankRadio());
    auto w = openWindow(h);
    ASSERT_TRUE(w);
    h.takeOpcodes();
    // Nine characters, one short of the required ten.
    typeText(asSerial(w).entryField(), "752TKL041");
    pressKey(asSerial(w).entryField(), Qt::Key_Return);
    ASSERT_EQ(h.presenter.shown.size(), 1u);
    EXPECT_EQ(h.presenter.shown[0].message.text, "Serial No. must be exactly 10 characters");
    EXPECT_EQ(h.presenter.shown[0].message.caption, "Entry Error");
    // Enter still sends one serial info request and no write, so the radio's identity is checked
    // before the length.
    EXPECT_EQ(h.takeOpcodes(), std::vector<int>{OP_SERIAL_INFO});
    EXPECT_EQ(h.radio.snapshot().radio.serial, BLANK);
}

TEST(serialProgramTest, ProgrammingWritesTheRadioAndLeavesTheImageBlank) {
    harness h(blankRadio());
    auto w = openWindow(h);
    ASSERT_TRUE(w);
    h.takeOpcodes();
    typeText(asSerial(w).entryField(), "752TKL0413");
    asSerial(w).updateButton()->click();
    EXPECT_EQ(h.presenter.texts(),
              std::vector<std::string>{"Serial No. has been successfully programmed !!"});
    // The serial number is read back after the write.
    EXPECT_EQ(h.takeOpcodes(), (std::vector<int>{OP_SERIAL_INFO, OP_WRITE_SERIAL, OP_SERIAL_INFO}));
    EXPECT_EQ(h.radio.snapshot().radio.serial, "752TKL0413");
    // The image keeps its blank serial, so from here on the radio no longer matches it.
    EXPECT_EQ(h.image.getSerialNumber(), BLANK);

    // From now on the radio is not the one in the image, here and everywhere.
    h.presenter.shown.clear();
    // This Enter only rechecks identity, finds the radio changed, and warns without writing.
    pressKey(asSerial(w).entryField(), Qt::Key_Enter);
    ASSERT_EQ(h.presenter.shown.size(), 1u);
    EXPECT_EQ(h.presenter.shown[0].message.text,
              "Radio has been changed!! Please close the current screen and "
              "read in new radio. Perform the same operation again.");
    EXPECT_EQ(h.presenter.shown[0].message.caption, "WARNING");
    EXPECT_EQ(h.takeOpcodes(), std::vector<int>{OP_SERIAL_INFO});
    // A fresh connection gives the same verdict, so the mismatch is not held by the window alone.
    auto connection = h.connector.connect();
    EXPECT_FALSE(radioOperations::verifySerialNo(h.image, connection->protocol()));
}

TEST(serialProgramTest, RefusedWriteIsACommunicationError) {
    harness h(blankRadio());
    auto w = openWindow(h);
    ASSERT_TRUE(w);
    // The NAK targets only the write opcode, because the opening read has already passed.
    h.radio.injectFault(fault(sim::faultKind::NAK, 0, OP_WRITE_SERIAL));
    typeText(asSerial(w).entryField(), "752TKL0413");
    // Calling program() directly skips the button but takes the same path.
    asSerial(w).program();
    EXPECT_EQ(h.presenter.texts(), std::vector<std::string>{"Radio Communication Error!!"});
    EXPECT_EQ(h.radio.snapshot().radio.serial, BLANK);
}

// A radio that refuses the write ("not supported" behind the ACK) is named
// at once, and nothing else is sent.
TEST(serialProgramTest, AWriteTheRadioDidNotKeepIsNamed) {
    harness h(blankRadio());
    auto w = openWindow(h);
    ASSERT_TRUE(w);
    h.takeOpcodes();
    // With times 1, only the first write is answered "not supported"; the single message and the
    // missing read-back show the window stops at once.
    h.radio.injectFault(fault(sim::faultKind::UNSUPPORTED, 0, OP_WRITE_SERIAL, 1));
    typeText(asSerial(w).entryField(), "752TKL0413");
    QTest::mouseClick(asSerial(w).updateButton(), Qt::LeftButton);
    ASSERT_EQ(h.presenter.shown.size(), 1u);
    EXPECT_EQ(h.presenter.shown[0].message.text, "The radio refused the serial number 752TKL0413.");
    EXPECT_EQ(h.presenter.shown[0].message.caption, "ERROR");
    EXPECT_EQ(h.takeOpcodes(), (std::vector<int>{OP_SERIAL_INFO, OP_WRITE_SERIAL}));
    EXPECT_EQ(h.radio.snapshot().radio.serial, BLANK);
}

} // namespace
