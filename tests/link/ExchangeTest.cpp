#include "LinkFixture.h"

#include "link/SBEPRequests.h"

#include <stdexcept>
#include <string>

using namespace linktest;

namespace {

const std::string SERIAL = "12AB345678";

Bytes serialReply() {
    Bytes payload{0x01};
    payload.insert(payload.end(), SERIAL.begin(), SERIAL.end());
    return frame(0xA3, payload);
}

std::string serialIn(const EnhancedSBEP::ReplyBuffer& buf) {
    return std::string(buf.begin() + 3, buf.begin() + 13);
}

class Exchange : public LinkFixture {};

TEST_F(Exchange, DataReplyBehindTheAckInOnePiece) {
    radio.respond(ackWith(serialReply()));
    EnhancedSBEP::ReplyBuffer buf{};
    sbep.readSerialNumber(buf);
    EXPECT_EQ(serialIn(buf), SERIAL);
    EXPECT_EQ(buf[0], serialReply()[0]);
    EXPECT_EQ(radio.requests(), (std::vector<Bytes>{{0xF2, 0x23, 0x01, 0xE9}}));
    EXPECT_TRUE(sbep.exchangeBuffer().replyPresent());
    EXPECT_EQ(sbep.exchangeBuffer().ackIndex(), 4u);
}

TEST_F(Exchange, BareAckThenTheReplyLater) {
    Response response = ackOnly();
    response.lateDelay = 300ms;
    response.late = serialReply();
    radio.respond(response);
    EnhancedSBEP::ReplyBuffer buf{};
    sbep.readSerialNumber(buf);
    EXPECT_EQ(serialIn(buf), SERIAL);
    EXPECT_EQ(radio.requestCount(), 1u);
}

TEST_F(Exchange, ReplyWithSixteenBitLengthShiftsThePayloadByTwo) {
    const std::string model = "H25KDD9PW5AN    ";
    Bytes payload{0x00};
    payload.insert(payload.end(), model.begin(), model.end());
    radio.respond(ackWith(frame(0xA3, payload)));
    EnhancedSBEP::ReplyBuffer buf{};
    sbep.readModelNumber(buf);
    EXPECT_EQ(buf[0], 0xFF);
    EXPECT_EQ(std::string(buf.begin() + 5, buf.begin() + 21), model);
}

TEST_F(Exchange, NotSupportedBehindTheAckIsLeftForTheCaller) {
    radio.respond(ackWith(frame(0x86, {0x23})));
    EnhancedSBEP::ReplyBuffer buf{};
    EXPECT_NO_THROW(sbep.readRSSI(buf));
    EXPECT_EQ(buf[1], 0x86);
    EXPECT_EQ(radio.requestCount(), 1u);
}

TEST_F(Exchange, FailuresAreRetriedUpToFourSendsExceptCommError) {
    Bytes shortReply = serialReply();
    shortReply.resize(6); // announces 12 bytes after header and opcode
    Bytes longReply = serialReply();
    longReply.push_back(0x00);
    Response nak = ackOnly();
    nak.answer = {0x60};
    Response echoOnly;
    Response notAcknowledgedFrame;
    notAcknowledgedFrame.answer = frame(0x86, {0x23});
    // The echo comes back garbled, the answer behind it is fine.
    Response garbledEcho = ackWith(serialReply());
    garbledEcho.echo = false;
    garbledEcho.answer.insert(garbledEcho.answer.begin(), {0xF2, 0x23, 0x81, 0xE9});
    struct Case {
        const char* name;
        Response response;
        long long code;
        std::size_t sends;
        std::size_t resyncs; // before every try after one that left its answer owed
    };
    const Case cases[] = {
        // A NAK is the radio's whole answer: nothing is owed.
        {"NAK", nak, MessageNotAcknowledged::CODE, 4, 0},
        {"no answer after the echo", echoOnly, BadReply::CODE, 4, 3},
        {"no echo", silence(), TimeoutOnReceive::CODE, 4, 3},
        {"a reply instead of the ACK", notAcknowledgedFrame, BadReply::CODE, 4, 3},
        {"an echo that differs from the request", garbledEcho, BadReply::CODE, 4, 3},
        {"reply shorter than announced", ackWith(shortReply), -1, 1, 0},
        // What follows the announced length is left for the next purge.
        {"reply longer than announced", ackWith(longReply), 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRadio radio{COM + 1};
        Win32CommunicationPort port{COM + 1, 9600, 0, 8, 0, 0};
        EnhancedSBEP sbep;
        sbep.setPort(&port);
        radio.answerResyncs();
        radio.respondAlways(c.response);
        EnhancedSBEP::ReplyBuffer buf{};
        EXPECT_EQ(outcome([&] { sbep.readSerialNumber(buf); }), c.code);
        EXPECT_EQ(radio.requestCount(), c.sends);
        EXPECT_EQ(radio.resyncCount(), c.resyncs);
    }
}

TEST_F(Exchange, CommErrorReadsAsThePlainText) {
    Bytes shortReply = serialReply();
    shortReply.resize(8);
    radio.respond(ackWith(shortReply));
    EnhancedSBEP::ReplyBuffer buf{};
    try {
        sbep.readSerialNumber(buf);
        FAIL() << "accepted a short reply";
    } catch (const CommError& error) {
        EXPECT_STREQ(error.what(), "comm error");
    }
}

TEST_F(Exchange, ARetryThatSucceedsEndsTheOperation) {
    Response nak;
    nak.answer = {0x60};
    radio.respond(nak);
    radio.respond(silence());
    radio.respond(ackWith(serialReply()));
    EnhancedSBEP::ReplyBuffer buf{};
    sbep.readSerialNumber(buf);
    EXPECT_EQ(serialIn(buf), SERIAL);
    EXPECT_EQ(radio.requestCount(), 3u);
    EXPECT_EQ(radio.resyncCount(), 1u); // after the silence, not after the NAK
}

// Bytes of an earlier exchange still on the line (a radio or adapter that
// answered after the program had given up) come where this request's echo
// belongs: the echo and answer of another request. They are not taken for
// this request's answer; the next try gets the right one.
TEST_F(Exchange, AnotherRequestsEchoAndAnswerAreNotTakenForThisOne) {
    Response stale;
    stale.echo = false;
    stale.answer = {0xF2, 0x23, 0x00, 0xEA, sbep::ACK_BYTE}; // a model number request, acknowledged
    const Bytes staleReply = frame(0xA3, {0x01, '9', '9', '9', '9', '9', '9', '9', '9', '9', '9'});
    stale.answer.insert(stale.answer.end(), staleReply.begin(), staleReply.end());
    radio.respond(stale);
    radio.respond(ackWith(serialReply()));
    EnhancedSBEP::ReplyBuffer buf{};
    sbep.readSerialNumber(buf);
    EXPECT_EQ(serialIn(buf), SERIAL);
    EXPECT_EQ(radio.requestCount(), 2u);
}

TEST_F(Exchange, TheAttemptCounterBelongsToTheMessage) {
    radio.respondAlways(silence());
    sbep::SBEPKeyUpRequest request;
    sbep::ExchangeBuffer buffer;
    EXPECT_THROW(request.exchangeRetry(port, buffer), TimeoutOnReceive);
    EXPECT_EQ(request.attempts(), 4u);
    // A message serves one operation: run again it gets one more try only.
    EXPECT_THROW(request.exchangeRetry(port, buffer), TimeoutOnReceive);
    EXPECT_EQ(radio.requestCount(), 5u);
}

TEST_F(Exchange, ResetDoesNotWaitForAReplyAndIgnoresWhatFollowsTheAck) {
    // Behind any other ACK these bytes would be a short reply ("comm error").
    radio.respond(ackWith({0xF5, 0x80}));
    EXPECT_NO_THROW(sbep.resetRadio());
    EXPECT_EQ(radio.requests(), (std::vector<Bytes>{{0xF1, 0x10, 0xFE}}));
}

TEST_F(Exchange, ExchangeAcceptsAReplyBehindTheAck) {
    radio.respondAlways(ackWith(frame(0x81, {0x19, 0x01})));
    sbep.keyUp();
    sbep.dekey();
    EXPECT_EQ(radio.requests(), (std::vector<Bytes>{{0xF2, 0x19, 0x01, 0xF3}, {0xF2, 0x19, 0x00, 0xF4}}));
}

TEST_F(Exchange, NoBoundPortRaisesGeneralCommunicationErrorAndSendsNothing) {
    EnhancedSBEP unbound;
    EnhancedSBEP::ReplyBuffer buf{};
    std::uint32_t value = 0;
    EXPECT_EQ(outcome([&] { unbound.keyUp(); }), GeneralCommunicationError::CODE);
    EXPECT_EQ(outcome([&] { unbound.readSerialNumber(buf); }), GeneralCommunicationError::CODE);
    EXPECT_EQ(outcome([&] { unbound.readSoftpotChecked(7, value, recorder, 2); }),
              GeneralCommunicationError::CODE);
    EXPECT_EQ(radio.requestCount(), 0u);
}

TEST_F(Exchange, ARequestTooLongForTheExchangeBufferIsRefusedBeforeSending) {
    const Bytes record(45, 0x11);
    EXPECT_THROW(sbep.writeSoftpotBytes(7, 4, record), std::length_error);
    EXPECT_EQ(radio.requestCount(), 0u);
}

} // namespace

namespace {

// A slow radio's answer to an earlier request can arrive right behind this
// request's echo. Taken as this request's answer, it would put one value in
// another's place; it is a failed try instead, and the next try gets the
// radio's own answer.
TEST_F(Exchange, AReplyThatAnswersAnotherRequestIsRetried) {
    std::uint32_t value = 0;
    EnhancedSBEP::ReplyBuffer buf{};
    Bytes tuneData(40, 0);
    tuneData[38] = 2; // radio type
    struct Case {
        const char* name;
        Bytes stale;
        Bytes own;
        std::function<void()> operation;
        std::function<bool()> tookOwn;
    };
    const Case cases[] = {
        {"serial number read given the model reply", frame(0xA3, {0x00, 'M', 'O', 'D'}), serialReply(),
         [&] { sbep.readSerialNumber(buf); }, [&] { return serialIn(buf) == SERIAL; }},
        {"serial number read given a softpot reply of type 1", frame(0x8A, {0x01, 1, 2, 3, 4}), serialReply(),
         [&] { sbep.readSerialNumber(buf); }, [&] { return serialIn(buf) == SERIAL; }},
        {"softpot read given another type's value", frame(0x8A, {13, 99}), frame(0x8A, {7, 42}),
         [&] { sbep.readSoftpotChecked(7, value, recorder, 11); }, [&] { return value == 42; }},
        {"softpot read given a channel reply", frame(0x81, {7, 0}), frame(0x8A, {7, 42}),
         [&] { sbep.readSoftpotChecked(7, value, recorder, 11); }, [&] { return value == 42; }},
        {"temp comp read given the RSSI reply", frame(0x8A, {26, 5, 6, 7}), frame(0x8A, {1, 9, 8, 7, 6}),
         [&] { sbep.readTempComp(buf); }, [&] { return buf[3] == 9; }},
        {"tuning data read given a short reply", frame(0x81, {0x22, 0x00}), frame(0x8B, tuneData),
         [&] { sbep.readTuneData(buf); }, [&] { return buf[42] == 2; }},
        {"memory read given another address", frame(0x80, {0, 0, 3, 0x55}), frame(0x80, {0, 0, 2, 0x66}),
         [&] { sbep.readMemory(buf, 2, 1); }, [&] { return buf[5] == 0x66; }},
        {"key up given a softpot reply", frame(0x8A, {0, 40}), frame(0x81, {0x19, 0x01}),
         [&] { sbep.keyUp(); }, [] { return true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRadio radio{COM + 1};
        Win32CommunicationPort port{COM + 1, 9600, 0, 8, 0, 0};
        sbep.setPort(&port);
        radio.answerResyncs();
        buf.fill(0);
        value = 0;
        radio.respond(ackWith(c.stale));
        radio.respond(ackWith(c.own));
        EXPECT_EQ(outcome(c.operation), 0);
        EXPECT_EQ(radio.requestCount(), 2u);
        EXPECT_TRUE(c.tookOwn());
    }
    sbep.setPort(&port);
}

// Two answers in one burst: the reader stops at the length the first one
// announces, and the second is purged before the next request, never joined
// to a reply or taken for the next request's answer.
TEST_F(Exchange, ASecondAnswerBehindTheFirstIsNeverTakenForTheNextRequest) {
    Response twice = ackWith(serialReply());
    const Bytes again = ackWith(serialReply()).answer;
    twice.answer.insert(twice.answer.end(), again.begin(), again.end());
    radio.respond(twice);
    radio.respond(ackWith(frame(0xA3, {0x00, 'M', 'O', 'D', 'E', 'L'})));
    EnhancedSBEP::ReplyBuffer buf{};
    sbep.readSerialNumber(buf);
    EXPECT_EQ(serialIn(buf), SERIAL);
    buf.fill(0);
    sbep.readModelNumber(buf);
    EXPECT_EQ(buf[3], 'M');
    EXPECT_EQ(radio.requestCount(), 2u);
}

} // namespace
