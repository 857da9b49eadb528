/*
 * Tests the temp comp read and write windows. The radio keeps the four temp comp bytes as one
 * 32-bit softpot value (type 1, index 0). The image keeps them as four cells in ROW_RADIO_INFO
 * starting at COL_TEMP_COMP_1. Read mode fetches the value with one OP_SOFTPOT request, copies the
 * bytes into the image and shows them as eight lowercase hex digits in a disabled field. Write
 * mode reaches no radio when it opens; on Program it sends the four bytes, reads them back and
 * leaves the image as it was. Failures show a presenter message, and a failed opening yields a
 * null window.
 */
#include "utilityHarness.h"

#include "foundation/screenRegistry.h"
#include "shell/commandTable.h"
#include "sim/faultPlan.h"
#include "utilities/TTempCompWindow.h"

#include <QLineEdit>
#include <QPushButton>

#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace utilitytest;

// The only opcode the read window sends when it opens.
constexpr int OP_SOFTPOT = 0x20;

// The radio keeps the four bytes as one value, first byte most significant.
sim::radioProfile radioWithBytes(std::array<std::uint32_t, 4> bytes) {
    auto p = sim::radioProfile::builtIn("portable");
    p.softpots[1][0][0] = bytes[0] << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
    return p;
}

// The factories return QWidget*, or null on failure, which becomes an empty pointer; a failed open
// resets the stored id to 0.
std::unique_ptr<TTempCompWindow> open(harness& h, bool write) {
    // The command stores the number first, as the shell does.
    h.state.openScreenId = write ? 40 : 39;
    const commandRow& row = *findCommand(write ? CM_TEMP_COMP_WRITE : CM_TEMP_COMP_READ);
    QWidget* w = write ? makeTempCompWriteWindow(screenRequest{nullptr, h.context(), row})
                       : makeTempCompReadWindow(screenRequest{nullptr, h.context(), row});
    return std::unique_ptr<TTempCompWindow>(static_cast<TTempCompWindow*>(w));
}

// Reads the four image cells in order, so a test can compare the image before and after.
std::array<int, 4> imageBytes(const harness& h) {
    std::array<int, 4> b{};
    for (int i = 0; i < 4; ++i)
        b[static_cast<std::size_t>(i)] = h.image.getSoftpot(ROW_RADIO_INFO, COL_TEMP_COMP_1 + i);
    return b;
}

TEST(tempCompTest, ReadModeShowsTheRadiosBytesAsEightDigits) {
    harness h(radioWithBytes({0x0A, 0xFF, 0x00, 0x7C}));
    for (int i = 0; i < 4; ++i)
        h.image.setSoftpot(ROW_RADIO_INFO, 0x55, COL_TEMP_COMP_1 + i); // an earlier radio's
    auto w = open(h, false);
    ASSERT_TRUE(w);
    EXPECT_EQ(h.state.openScreenId, 39);
    EXPECT_EQ(w->windowTitle(), "Read Temp Comp");
    EXPECT_EQ(w->entryField()->text(), "0aff007c");
    EXPECT_FALSE(w->entryField()->isEnabled());
    EXPECT_EQ(w->button()->text(), "Close");
    EXPECT_EQ(imageBytes(h), (std::array<int, 4>{0x0A, 0xFF, 0x00, 0x7C}));
    EXPECT_EQ(h.takeOpcodes(), std::vector<int>{OP_SOFTPOT});
    EXPECT_TRUE(h.presenter.shown.empty());
    w.reset();
    EXPECT_EQ(h.state.openScreenId, 0);
}

TEST(tempCompTest, DisplayIsTwoLowercaseDigitsPerByte) {
    EXPECT_EQ(TTempCompWindow::displayText({0x0A, 0xFF, 0x00, 0x7C}), "0aff007c");
    // Each byte is zero-padded to two digits, so a value of 1 still gives eight characters.
    EXPECT_EQ(TTempCompWindow::displayText({0, 0, 0, 1}), "00000001");
}

TEST(tempCompTest, ReadFailuresShowTheMessageAndOpenNothing) {
    struct Case {
        const char* name;
        sim::faultKind fault;
        bool portTaken;
        const char* message;
    };
    const Case cases[] = {
        {"no acknowledgement", sim::faultKind::NAK, false, "Temp Comp data could not be read !!"},
        {"not supported", sim::faultKind::UNSUPPORTED, false, "Temp Comp data could not be read !!"},
        {"port taken", sim::faultKind::NAK, true, "COM Port is currently in use by another application"},
    };
    for (const auto& c : cases) {
        harness h(radioWithBytes({1, 2, 3, 4}));
        if (c.portTaken)
            h.occupyPort(true);
        else
            h.radio.injectFault(fault(c.fault, 0));
        // Taken before opening, to show that a failed read leaves the image unchanged.
        const auto before = imageBytes(h);
        EXPECT_FALSE(open(h, false)) << c.name;
        EXPECT_EQ(h.state.openScreenId, 0) << c.name;
        // The heading: under a port failure's stand its reason and remedy.
        const auto texts = h.presenter.texts();
        ASSERT_EQ(texts.size(), 1u) << c.name;
        // A port failure adds further lines after its heading, so only the text before the first
        // newline is compared.
        EXPECT_EQ(texts[0].substr(0, texts[0].find('\n')), c.message) << c.name;
        EXPECT_EQ(imageBytes(h), before) << c.name;
    }
}

TEST(tempCompTest, WriteModeSendsTheFourBytesInOrder) {
    harness h(radioWithBytes({1, 2, 3, 4}));
    auto w = open(h, true);
    ASSERT_TRUE(w);
    EXPECT_EQ(h.state.openScreenId, 40);
    EXPECT_EQ(w->windowTitle(), "Write Temp Comp");
    EXPECT_EQ(w->button()->text(), "Program");
    EXPECT_TRUE(w->entryField()->text().isEmpty());
    EXPECT_TRUE(h.takeOpcodes().empty()) << "opening the write window reaches no radio";
    const auto before = imageBytes(h);

    typeText(w->entryField(), "0AFF007C");
    w->button()->click();
    EXPECT_EQ(h.presenter.texts(),
              std::vector<std::string>{"Temp Comp data has been written in successfully !!"});
    const auto requests = h.radio.receivedRequests();
    ASSERT_EQ(requests.size(), 2u);
    // 0x20, type 1, mode 1 (store), then the bytes; then the bytes read back.
    const sbep::Bytes payload(requests[0].begin() + 2, requests[0].end() - 1);
    EXPECT_EQ(payload, (sbep::Bytes{0x01, 0x01, 0x0A, 0xFF, 0x00, 0x7C}));
    EXPECT_EQ(sbep::Bytes(requests[1].begin() + 2, requests[1].end() - 1), (sbep::Bytes{0x01, 0x00, 0x00}));
    // The radio now holds the typed digits as one value.
    EXPECT_EQ(h.radio.storedValue(1, 0), 0x0AFF007Cu);
    EXPECT_EQ(imageBytes(h), before) << "a write leaves the image as it was";
}

TEST(tempCompTest, WriteFieldTakesEightHexDigitsOnly) {
    harness h(radioWithBytes({1, 2, 3, 4}));
    auto w = open(h, true);
    ASSERT_TRUE(w);
    typeText(w->entryField(), "0g1X2aF 3b4c5d");
    // g, X and the blank are dropped and digits stop at eight, so "5d" and the last "c" are
    // refused.
    EXPECT_EQ(w->entryField()->text(), "012aF3b4");
}

TEST(tempCompTest, OnlyEightDigitsAreWritten) {
    // Six, zero and seven digits. setText bypasses the key filter, and programBytes rejects each
    // length before sending any request.
    for (const char* digits : {"0AFF00", "", "0AFF007"}) {
        harness h(radioWithBytes({1, 2, 3, 4}));
        auto w = open(h, true);
        ASSERT_TRUE(w);
        w->entryField()->setText(QString::fromLatin1(digits));
        w->programBytes();
        ASSERT_EQ(h.presenter.shown.size(), 1u) << digits;
        EXPECT_EQ(h.presenter.shown[0].message.text, "Length of Temp Comp data must be exactly 4 bytes")
            << digits;
        EXPECT_EQ(h.presenter.shown[0].message.caption, "NOTE") << digits;
        EXPECT_TRUE(h.takeOpcodes().empty()) << digits;
    }
}

TEST(tempCompTest, RefusedWriteShowsTheWriteError) {
    harness h(radioWithBytes({1, 2, 3, 4}));
    auto w = open(h, true);
    ASSERT_TRUE(w);
    // This NAK hits every request, so the write is refused and the stored value keeps 0x01020304.
    h.radio.injectFault(fault(sim::faultKind::NAK, 0));
    w->entryField()->setText("0AFF007C");
    w->programBytes();
    EXPECT_EQ(h.presenter.texts(), std::vector<std::string>{"Error writing in Temp Comp data !!"});
    EXPECT_EQ(h.radio.storedValue(1, 0), 0x01020304u);
}

// A radio acknowledges a write it does not keep (here with "not supported"
// behind the ACK); the bytes read back decide the message.
TEST(tempCompTest, AWriteTheRadioDidNotKeepIsAnError) {
    harness h(radioWithBytes({1, 2, 3, 4}));
    auto w = open(h, true);
    ASSERT_TRUE(w);
    // Opcode -1 matches any request and times 1 limits the fault to the first, the write; the
    // read-back then returns the old bytes, which decides the error.
    h.radio.injectFault(fault(sim::faultKind::UNSUPPORTED, 0, -1, 1));
    typeText(w->entryField(), "0AFF007C");
    QTest::mouseClick(w->button(), Qt::LeftButton);
    EXPECT_EQ(h.presenter.texts(), std::vector<std::string>{"Error writing in Temp Comp data !!"});
    EXPECT_EQ(h.radio.storedValue(1, 0), 0x01020304u);
}

} // namespace
