// An answer is only ever taken by the request it belongs to: after a try
// that ended without its own answer, the line is brought back in step before
// anything else is sent, and a line that cannot be brought back is an error.
#include "LinkFixture.h"

#include "link/LineResync.h"
#include "link/SBEPRequests.h"

using namespace linktest;

namespace {

using Calls = std::vector<std::pair<char, int>>;
constexpr int TYPE = 7;

Bytes softpotReply(Byte value, int type = TYPE) {
    return frame(0x8A, {static_cast<Byte>(type), value});
}

// The answer to this try comes `late` after the echo, on its own.
Response lateAnswer(const Bytes& answer, std::chrono::milliseconds late) {
    Response response;
    response.lateDelay = late;
    response.late = answer;
    return response;
}

Bytes acked(const Bytes& reply) {
    return ackWith(reply).answer;
}

class Resync : public LinkFixture {};

// Two reads of one kind (the same softpot type at the next point): the first
// one's answer comes after its retry was answered. The next read takes its
// own value, never the first one's.
TEST_F(Resync, ALateAnswerIsNeverTakenByTheNextRequestOfTheSameKind) {
    for (const auto late : {400ms, 1200ms}) {
        SCOPED_TRACE(std::to_string(late.count()) + " ms late");
        ScriptedRadio radio{COM + 1};
        Win32CommunicationPort port{COM + 1, 9600, 0, 8, 0, 0};
        EnhancedSBEP sbep;
        sbep.setPort(&port);
        radio.answerResyncs();
        radio.respond(lateAnswer(acked(softpotReply(21)), late)); // F2, late
        radio.respond(ackWith(softpotReply(21)));                 // F2 again
        radio.respond(ackWith(softpotReply(33)));                 // F3
        std::uint32_t f2 = 0, f3 = 0;
        sbep.readSoftpotChecked(TYPE, f2, recorder, 11);
        sbep.readSoftpotChecked(TYPE, f3, recorder, 11);
        EXPECT_EQ(f2, 21u);
        EXPECT_EQ(f3, 33u);
        EXPECT_EQ(radio.requestCount(), 3u);
        EXPECT_EQ(radio.resyncCount(), 1u);
    }
}

// A late "not supported" that belongs to an earlier try never clears the
// flag of the request after it.
TEST_F(Resync, ALateRefusalIsNeverTakenByTheNextRequest) {
    radio.respond(lateAnswer(acked(frame(0x86, {TYPE})), 600ms));
    radio.respond(ackWith(softpotReply(21)));
    radio.respond(ackWith(softpotReply(33)));
    std::uint32_t first = 0, second = 0;
    sbep.readSoftpotChecked(TYPE, first, recorder, 11);
    sbep.readSoftpotChecked(TYPE, second, recorder, 12);
    EXPECT_EQ(first, 21u);
    EXPECT_EQ(second, 33u);
    EXPECT_EQ(recorder.calls, (Calls{{'+', 11}, {'+', 12}}));
}

// An operation that gave up leaves its answers owed: whatever is sent next
// on the line, by another operation, is sent only after they have come.
TEST_F(Resync, TheRequestAfterAFailedOperationWaitsForTheLineToComeBackInStep) {
    radio.respondAlways(Response{}); // echo, no answer
    EnhancedSBEP::ReplyBuffer buf{};
    EXPECT_EQ(outcome([&] { sbep.readSerialNumber(buf); }), BadReply::CODE);
    EXPECT_EQ(radio.resyncCount(), 3u);
    radio.respondAlways(ackWith(frame(0x81, {0x19, 0x01})));
    sbep.keyUp();
    EXPECT_EQ(radio.resyncCount(), 4u);
    sbep.dekey();
    EXPECT_EQ(radio.resyncCount(), 4u);
}

// Nothing went wrong: not one byte more on the line.
TEST_F(Resync, AnsweredRequestsSendNothingElse) {
    radio.respondAlways([](const Bytes& request) {
        return sbep::frameOpcode(request) == 0x20 ? ackWith(softpotReply(5))
                                                  : ackWith(frame(0x81, {0x19, 0}));
    });
    std::uint32_t value = 0;
    sbep.keyUp();
    sbep.readSoftpotChecked(TYPE, value, recorder, 11);
    sbep.writeSoftpotChecked(recorder, TYPE, 1, 5, 1);
    sbep.dekey();
    EXPECT_EQ(radio.requestCount(), 4u);
    EXPECT_EQ(radio.resyncCount(), 0u);
}

// A radio whose answers do not come back in step within the limit: the
// operation ends with a link error instead of going on with a line on which
// any answer could be taken for any request.
TEST(ResyncLimit, ALineThatDoesNotComeBackInStepIsALinkError) {
    ScopedLinkTiming timing{LinkTiming{30ms, 40ms, 300ms}};
    ScriptedRadio radio{12};
    Win32CommunicationPort port{12, 9600, 0, 8, 0, 0};
    EnhancedSBEP sbep;
    sbep.setPort(&port);
    radio.respondAlways(Response{}); // echoes everything, answers nothing
    EnhancedSBEP::ReplyBuffer buf{};
    try {
        sbep.readSerialNumber(buf);
        FAIL() << "went on without its answer";
    } catch (const TimeoutOnReceive& error) {
        EXPECT_NE(std::string(error.what()).find("in step"), std::string::npos) << error.what();
    }
    // The try and one resynchronising request: no second try on a line out of step.
    const auto requests = radio.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1], frame(0x23, {0x05}));
    // The next one avoids the selector whose answer may still come.
    EXPECT_THROW(sbep.keyUp(), TimeoutOnReceive);
    ASSERT_EQ(radio.requestCount(), 3u);
    EXPECT_EQ(radio.requests()[2], frame(0x23, {0x0E}));
}

TEST(ResyncSelector, NeverTheOneAnAnswerMayStillComeFor) {
    struct Case {
        int owing;
        int failedSync;
        Byte chosen;
    };
    const Case cases[] = {
        {-1, -1, 0x05},   {0x01, -1, 0x05},   {0x05, -1, 0x0E},
        {-1, 0x05, 0x0E}, {0x05, 0x0E, 0x10}, {0x0E, 0x05, 0x10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.owing) + " / " + std::to_string(c.failedSync));
        EXPECT_EQ(sbep::syncSelectorAvoiding(c.owing, c.failedSync), c.chosen);
    }
    EXPECT_EQ(sbep::identitySelector(frame(0x23, {0x01})), 0x01);
    EXPECT_EQ(sbep::identitySelector(frame(0x20, {0x01, 0, 0})), -1);
}

TEST(ResyncAnswer, OnlyAnAcknowledgedIdentityReplyWithTheSelectorEndsTheWait) {
    const Bytes own = frame(0x83, {0x05, 0x00});
    Bytes damaged = own;
    damaged.back() ^= 0xFF;
    auto with = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const Bytes& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    const Bytes ack{sbep::ACK_BYTE};
    struct Case {
        const char* name;
        Bytes received;
        bool found;
    };
    const Case cases[] = {
        {"own answer", with({ack, own}), true},
        {"behind stale answers and the echo",
         with({ack, softpotReply(3), frame(0x23, {0x05}), ack, frame(0x86, {7}), ack, own}), true},
        {"another selector", with({ack, frame(0x83, {0x0E, 0x00})}), false},
        {"not acknowledged", own, false},
        {"damaged", with({ack, damaged}), false},
        {"incomplete", with({ack, Bytes(own.begin(), own.end() - 1)}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sbep::findSyncAnswer(c.received, 0x05) != 0, c.found);
    }
}

// Every write is checked: a refusal behind the acknowledgement is an error
// that names the request, never retried and never taken as done.
TEST_F(Resync, ARefusedWriteIsAnErrorForEveryRequest) {
    struct Case {
        const char* name;
        std::function<void()> operation;
    };
    const Case cases[] = {
        {"baseband offset", [&] { sbep.writeBBO(1, 2, 3); }},
        {"serial number", [&] { sbep.writeSerialNumber("AB12"); }},
        {"test mode", [&] { sbep.setTestMode(1, 2, 3); }},
        {"channel", [&] { sbep.setChannel(0x1234, 2); }},
        {"key up", [&] { sbep.keyUp(); }},
        {"stored softpot", [&] { sbep.writeSoftpot(TYPE, 1, 99, 1); }},
        {"record",
         [&] {
             sbep.writeSoftpotBytes(1, 1, Bytes{1, 2, 3, 4});
         }},
    };
    for (const Bytes& refusal : {frame(0x86, {0x20}), frame(0x85, {TYPE})}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " answered " + sbep::hexByte(refusal[1]));
            const std::size_t before = radio.requestCount();
            radio.respondAlways(ackWith(refusal));
            try {
                c.operation();
                // 0x85 "write failed" answers a softpot write only: elsewhere
                // it is another request's reply, retried and then an error.
                FAIL() << "a refusal taken as done";
            } catch (const UnsupportedMessage& error) {
                EXPECT_NE(std::string(error.what()).find(sbep::frameText(radio.requests().back())),
                          std::string::npos)
                    << error.what();
                EXPECT_EQ(radio.requestCount(), before + 1);
            } catch (const BadReply&) {
                EXPECT_EQ(refusal[1], 0x85);
            }
        }
    }
}

// The reset is answered by a bare ACK; a refusal after it is still seen.
TEST_F(Resync, ARefusalOnItsOwnAfterABareAckIsSeen) {
    Response response = ackOnly();
    response.lateDelay = 50ms;
    response.late = frame(0x86, {0x10});
    radio.respond(response);
    EXPECT_THROW(sbep.resetRadio(), UnsupportedMessage);
    radio.respond(ackOnly());
    EXPECT_NO_THROW(sbep.resetRadio());
}

} // namespace
