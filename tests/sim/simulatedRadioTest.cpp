// The simulated radio on its pseudo-terminal, driven with raw bytes.
#include "sim/simulatedRadio.h"
#include "exchangeView.h"
#include "ptyClient.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using sbep::Byte;
using sbep::Bytes;
using sim::faultRule;
using sim::radioProfile;
using sim::simulatedRadio;

namespace {

// Requests used across the tests. SERIAL's answer is 15 bytes in all, counting the ACK; RESET gets
// a bare ACK; KEY_UP keys the radio.
const Bytes SERIAL{0xF2, 0x23, 0x01, 0xE9};
const Bytes RESET{0xF1, 0x10, 0xFE};
const Bytes KEY_UP{0xF2, 0x19, 0x01, 0xF3};

// Builds an opcode 0x20 frame whose payload is the type, the mode and the value bytes. In these
// tests, mode 1 stores a value, mode 2 writes it live, and mode 3 reads every point.
Bytes softpotRequest(int type, int mode, Bytes value) {
    Bytes payload{static_cast<Byte>(type), static_cast<Byte>(mode)};
    payload.insert(payload.end(), value.begin(), value.end());
    return sbep::buildFrame(0x20, payload);
}

// Polls the condition every millisecond until it holds (true) or ptyClient::WAIT has passed
// (false). There is no final check once the deadline is crossed.
template <typename F> bool waitUntil(F condition) {
    const auto end = std::chrono::steady_clock::now() + ptyClient::WAIT;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        ::usleep(1000);
    }
    return true;
}

class simulatedRadioTest : public ::testing::Test {
protected:
    // Replaces both the radio and the client; the client opens the device path of the radio that
    // has just started.
    void startRadio(const std::string& profile = "portable", sim::simSettings settings = {}) {
        radio = std::make_unique<simulatedRadio>(radioProfile::builtIn(profile), settings);
        radio->start();
        client = std::make_unique<ptyClient>(radio->devicePath());
    }
    void SetUp() override { startRadio(); }

    std::unique_ptr<simulatedRadio> radio;
    std::unique_ptr<ptyClient> client;
};

} // namespace

TEST_F(simulatedRadioTest, EchoesTheRequestThenAnswersWithAckAndReplyInOnePiece) {
    client->send(SERIAL);
    // The radio echoes every byte of the request before it answers.
    EXPECT_EQ(client->read(SERIAL.size()), SERIAL);
    ASSERT_EQ(client->read(1), Bytes{0x50});
    // The reply was written together with the ACK, so all of it waits now.
    const std::size_t waiting = client->available();
    // The size check shows that nothing arrived between available() and takeWaiting().
    const Bytes reply = client->takeWaiting();
    ASSERT_EQ(reply.size(), waiting);
    ASSERT_TRUE(sbep::frameValid(reply));
    EXPECT_EQ(sbep::frameLength(reply), reply.size());
    // Bytes 3 to 12 of the reply hold the ten-character serial of the portable profile.
    EXPECT_EQ(std::string(reply.begin() + 3, reply.begin() + 13), "752TKL0412");
}

TEST_F(simulatedRadioTest, ResetGetsABareAck) {
    // exchange returns the echo and the answer separately.
    const auto reset = client->exchange(RESET);
    EXPECT_EQ(reset.echo, RESET);
    EXPECT_EQ(reset.answer, Bytes{0x50});
    // Without a purge, anything the radio had sent behind the ACK would come
    // before the next echo.
    const auto next = client->exchange(KEY_UP, false);
    EXPECT_EQ(next.echo, KEY_UP);
    // The radio counted the reset, and the request that followed it was still carried out.
    EXPECT_EQ(radio->resetCount(), 1);
    EXPECT_TRUE(radio->keyed());
}

TEST_F(simulatedRadioTest, UnsupportedTypeIsAnsweredBehindTheAck) {
    const Bytes request = softpotRequest(10, 3, {0}); // battery threshold: mobile only
    const exchangeView view(request, client->exchange(request).answer);
    // The ACK comes first; the refusal follows in the reply and names type 10 at byte 2.
    EXPECT_EQ(view.first(), 0x50);
    EXPECT_TRUE(view.replyUnsupported());
    EXPECT_EQ(view.reply()[2], 10);
}

TEST_F(simulatedRadioTest, AllPointsReadThroughTheLine) {
    // A mode-3 read of type 13 answers with all seven points in one reply; the expected bytes are
    // the portable's stored values from F1 to F7.
    const Bytes request = softpotRequest(13, 3, {0});
    const exchangeView view(request, client->exchange(request).answer);
    EXPECT_TRUE(view.lengthConsistent());
    const Byte expected[] = {38, 62, 88, 112, 136, 160, 186};
    for (int n = 1; n <= 7; ++n) {
        EXPECT_EQ(view.pointValue(n), expected[n - 1]) << "F" << n;
    }
}

TEST_F(simulatedRadioTest, StoredWriteChangesTheRadioLiveWriteDoesNot) {
    // A mode-2 (live) write leaves the stored value at 17 and adds one entry to the live-write
    // log.
    client->exchange(softpotRequest(14, 2, {25}));
    EXPECT_EQ(radio->storedValue(14, 0), 17u);
    ASSERT_EQ(radio->liveWrites().size(), 1u);
    EXPECT_EQ(radio->liveWrites()[0].value, 25u);
    // A mode-1 write changes the stored value to 21 and adds no live write.
    client->exchange(softpotRequest(14, 1, {21}));
    EXPECT_EQ(radio->storedValue(14, 0), 21u);
    EXPECT_EQ(radio->liveWrites().size(), 1u);
    // The request log has what the radio received, in order.
    const auto received = radio->receivedRequests();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1], softpotRequest(14, 1, {21}));
}

// Each case injects one fault, sends SERIAL and checks what comes back against that case's rule;
// afterwards a normal exchange must follow.
TEST_F(simulatedRadioTest, Faults) {
    struct Case {
        const char* name;
        const char* fault;
        bool echo;
        Bytes answer; // empty: checked below by the case's own rule
    };
    const Case cases[] = {
        {"negative acknowledgement", "nak", true, {0x60}},
        {"silence", "silence", true, {}},
        {"lost echo", "lost-echo", false, {}},
        {"bad checksum", "bad-checksum", true, {}},
        {"wrong announced length", "wrong-length", true, {}},
        {"unsupported", "unsupported", true, {}},
        {"slow answer", "delay:ms=20", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the faults and purging first keeps a previous case's fault or leftover bytes
        // out of this case.
        radio->clearFaults();
        radio->injectFault(faultRule::parse(c.fault));
        client->purge();
        client->send(SERIAL);
        Bytes echo;
        if (c.echo) {
            echo = client->read(SERIAL.size());
            EXPECT_EQ(echo, SERIAL);
        }
        const std::string name = c.name;
        if (name == "silence") {
            // Nothing behind the echo: the next request's echo comes first.
            const auto next = client->exchange(SERIAL, false);
            EXPECT_EQ(next.echo, SERIAL);
            // 15 bytes is the full answer: the ACK plus the 14-byte reply.
            EXPECT_EQ(next.answer.size(), 15u) << "the next exchange is answered normally";
            continue;
        }
        // One byte is read first; if it is an ACK and more bytes follow in time, they are appended
        // as the reply.
        Bytes answer = client->read(1);
        if (!answer.empty() && answer[0] == 0x50 && client->readable(ptyClient::WAIT)) {
            const Bytes rest = client->takeWaiting();
            answer.insert(answer.end(), rest.begin(), rest.end());
        }
        const exchangeView view(SERIAL, answer);
        if (!c.answer.empty()) {
            EXPECT_EQ(answer, c.answer);
        } else if (name == "lost echo" || name == "slow answer") {
            EXPECT_EQ(answer.size(), 15u);
            EXPECT_EQ(answer[0], 0x50);
        } else if (name == "bad checksum") {
            // The ACK byte is skipped so that the frame check sees the reply alone: its length is
            // right but the frame is not valid.
            const Bytes reply(answer.begin() + 1, answer.end());
            EXPECT_TRUE(view.lengthConsistent());
            EXPECT_FALSE(sbep::frameValid(reply));
        } else if (name == "wrong announced length") {
            EXPECT_FALSE(view.lengthConsistent());
        } else if (name == "unsupported") {
            EXPECT_TRUE(view.replyUnsupported());
        }
        // Each fault fired once: the next exchange is normal.
        const auto after = client->exchange(SERIAL);
        EXPECT_EQ(after.echo, SERIAL);
        EXPECT_TRUE(exchangeView(SERIAL, after.answer).lengthConsistent());
    }
}

TEST_F(simulatedRadioTest, FaultForSeveralExchangesThenNormal) {
    // With after=1,times=2, the first exchange is normal, the next two get 0x60 and the fourth is
    // normal again, as the expected vector traces.
    radio->injectFault(faultRule::parse("nak:after=1,times=2"));
    std::vector<Byte> first;
    for (int i = 0; i < 4; ++i) {
        first.push_back(client->exchange(SERIAL).answer.at(0));
    }
    EXPECT_EQ(first, (std::vector<Byte>{0x50, 0x60, 0x60, 0x50}));
    // A refused request changes nothing in the radio.
    radio->injectFault(faultRule::parse("nak"));
    client->exchange(KEY_UP);
    EXPECT_FALSE(radio->keyed());
}

// The radio works through its requests in order: a request sent while an
// earlier answer is still due is answered after it, however quick its own
// answer would be. A refusal may come late as well.
TEST_F(simulatedRadioTest, AnAnswerNeverOvertakesALateOneBeforeIt) {
    // Only opcode 0x20 requests are refused, each after 150 ms.
    radio->injectFault(faultRule::parse("unsupported:opcode=0x20,ms=150"));
    const Bytes read = softpotRequest(0, 0, {0});
    client->send(read);
    EXPECT_EQ(client->read(read.size()), read) << "the echo is the wire's: at once";
    // Nothing arrives within 50 ms, which is well inside the 150 ms delay.
    EXPECT_TRUE(client->read(1, std::chrono::milliseconds(50)).empty()) << "the refusal is late";
    client->send(SERIAL);
    const Bytes echo = client->read(SERIAL.size());
    EXPECT_EQ(echo, SERIAL);
    // Enough bytes are read for the first ACK and frame and the start of the second. The read may
    // return fewer, hence the size checks.
    const Bytes answers = client->read(2 + 4 + 1 + 13);
    ASSERT_GE(answers.size(), 3u);
    EXPECT_EQ(answers[0], 0x50);
    EXPECT_EQ(sbep::frameOpcode(std::span<const Byte>(answers).subspan(1)), 0x86) << "the late one first";
    // The offset of the second ACK is the first ACK byte plus the first frame's length.
    const std::size_t second = 1 + sbep::frameLength(std::span<const Byte>(answers).subspan(1));
    ASSERT_GT(answers.size(), second + 2);
    EXPECT_EQ(answers[second], 0x50);
    EXPECT_EQ(sbep::frameOpcode(std::span<const Byte>(answers).subspan(second + 1)), 0x83);
}

TEST_F(simulatedRadioTest, CablePulledMidExchange) {
    // The first exchange is answered normally; the second request pulls the cable.
    radio->injectFault(faultRule::parse("pull:after=1"));
    EXPECT_EQ(client->exchange(SERIAL).answer.size(), 15u);
    client->send(SERIAL);
    EXPECT_TRUE(client->hungUp());
    EXPECT_TRUE(radio->pulled());
    // The request that triggered the pull still counts as received, and the device path is gone
    // afterwards.
    EXPECT_EQ(radio->receivedRequests().size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(radio->devicePath()));
}

TEST_F(simulatedRadioTest, UnpluggedRadioNeitherEchoesNorAnswers) {
    // An unplugged radio still takes in bytes but echoes and answers nothing; the bytes are
    // counted as discarded.
    radio->injectFault(faultRule::parse("unplug"));
    client->send(SERIAL);
    ASSERT_TRUE(radio->waitForRequests(1, ptyClient::WAIT));
    client->send(KEY_UP);
    // Once the radio has taken in the bytes, anything it sent would be waiting.
    EXPECT_TRUE(waitUntil([&] { return radio->snapshot().discardedBytes == KEY_UP.size(); }));
    // The wait above guarantees the radio has handled KEY_UP, so an empty line here means nothing
    // was sent.
    EXPECT_EQ(client->available(), 0u);
    EXPECT_FALSE(radio->keyed());
    // Unlike a pull, unplugging leaves the device in place.
    EXPECT_FALSE(radio->pulled());
}

TEST_F(simulatedRadioTest, GarbageOnTheLineIsEchoedAndSkipped) {
    // Two stray bytes come before SERIAL: all of them are echoed, the two are discarded, and
    // SERIAL is answered normally.
    Bytes stream{0x50, 0x00};
    stream.insert(stream.end(), SERIAL.begin(), SERIAL.end());
    const auto r = client->exchange(stream);
    EXPECT_EQ(r.echo, stream);
    EXPECT_EQ(r.answer.size(), 15u);
    EXPECT_EQ(radio->snapshot().discardedBytes, 2u);
}

// Even with line timing simulated, the reply leaves together with the ACK.
TEST(simulatedRadioLineTime, BurstStillArrivesInOnePiece) {
    sim::simSettings settings;
    settings.lineTime = true;
    simulatedRadio radio(radioProfile::builtIn("mobile"), settings);
    radio.start();
    ptyClient client(radio.devicePath());
    const Bytes request = sbep::buildFrame(0x1B, Bytes{0});
    client.send(request);
    EXPECT_EQ(client.read(request.size()), request);
    ASSERT_EQ(client.read(1), Bytes{0x50});
    // The tuning data reply is 45 bytes; all of them came with the ACK.
    EXPECT_EQ(client.available(), 45u);
    // The ACK is put back in front so that exchangeView sees the whole answer.
    Bytes answer{0x50};
    const Bytes reply = client.takeWaiting();
    answer.insert(answer.end(), reply.begin(), reply.end());
    const exchangeView view(request, answer);
    EXPECT_TRUE(view.lengthConsistent());
    EXPECT_EQ(view.reply()[42], 2) << "radio type";
}

TEST(simulatedRadioLink, SymbolicLinkFollowsTheRadio) {
    // The process id keeps the link path apart from other test runs.
    const std::string link = ::testing::TempDir() + "veltra-sim-link-" + std::to_string(::getpid());
    sim::simSettings settings;
    settings.linkPath = link;
    {
        // The radio lives only in this scope, and destroying it must remove the link.
        simulatedRadio radio(radioProfile::builtIn("portable"), settings);
        radio.start();
        EXPECT_EQ(std::filesystem::read_symlink(link), radio.devicePath());
        ptyClient client(link);
        EXPECT_EQ(client.exchange(SERIAL).answer.size(), 15u);
    }
    // symlink_status is used so that a link left dangling still counts as existing.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
}

TEST_F(simulatedRadioTest, DumpsShowTheState) {
    client->exchange(KEY_UP);
    client->exchange(softpotRequest(3, 2, {40}));
    const std::string json = radio->dumpJson();
    EXPECT_NE(json.find("\"keyed\": true"), std::string::npos);
    EXPECT_NE(json.find("\"summary\": \"key up\""), std::string::npos);
    // The live write of type 3 with value 40 shows up as bank 0, point 1.
    EXPECT_NE(json.find("{\"type\": 3, \"bank\": 0, \"point\": 1, \"value\": 40}"), std::string::npos);
    const std::string text = radio->dumpText();
    EXPECT_NE(text.find("# keyed: yes"), std::string::npos);
    // The text dump loads as a profile of the same radio.
    const radioProfile again = radioProfile::parse(text, "dump");
    // The serial and softpots loaded back from the text dump match the running radio.
    EXPECT_EQ(again.serial, "752TKL0412");
    EXPECT_EQ(again.softpots, radio->snapshot().radio.softpots);
}
