/*
 * Runs one SBEP request over the port. begin sends the frame and waits for the echo, and expectAck
 * reads the echo and ACK. The reply then either sits behind the ACK in the buffer or is read
 * separately by hooks the request kinds override. Each try marks the port as owed an answer; a
 * complete answer, a NAK or a refusal clears the mark, and retry resynchronises before any try
 * while it remains. The three flavours hand the reply to the request, copy it for the caller, or
 * record support for a flag.
 */
#include "link/SBEPMessage.h"
#include "link/SBEPRequestText.h"

#include "link/LineResync.h"
#include "link/LinkErrors.h"
#include "link/SBEPReply.h"
#include "link/SerialTrace.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace sbep {

SBEPMessage::SBEPMessage(int opcode, std::span<const Byte> payload) : frame_(buildFrame(opcode, payload)) {}

SBEPMessage::SBEPMessage(int opcode, Byte selector)
    : frame_(buildFrame(opcode, std::span<const Byte>(&selector, 1))) {}

namespace {
// Reply opcodes that answer one kind of request only.
constexpr Byte CLAIMED_REPLY_OPCODES[] = {OP_MEMORY_DATA, OP_WRITE_DONE, OP_WRITE_FAILED, OP_BBO_VALUE,
                                          OP_SOFTPOT_VALUE};

bool listed(std::span<const Byte> opcodes, int opcode) {
    return std::find(opcodes.begin(), opcodes.end(), opcode) != opcodes.end();
}
} // namespace

// Returns 0 when the frame has no payload, which cannot be told apart from a payload starting with
// 0.
int SBEPMessage::firstPayloadByte() const {
    const auto payload = framePayload(frame_);
    return payload.empty() ? 0 : payload[0];
}

void SBEPMessage::checkReply(std::span<const Byte> reply) const {
    const int opcode = frameOpcode(reply);
    // A 0x86 refusal passes every rule; each caller decides what it means.
    if (opcode == OP_UNSUPPORTED) {
        return;
    }
    const ReplyRule rule = replyRule();
    const bool own = listed(rule.opcodes, opcode);
    // A foreign opcode fails when the rule is strict, or when the opcode belongs to one specific
    // request kind; for example, 0x88 arriving for a non-strict request still fails.
    if (!own && (rule.strict || listed(CLAIMED_REPLY_OPCODES, opcode))) {
        throw BadReply("reply " + hexByte(opcode) + " answers another request than " +
                       hexByte(frameOpcode(frame_)));
    }
    const auto payload = framePayload(reply);
    // A negative echoedFirst disables this check; otherwise the first payload byte must equal it.
    if (rule.echoedFirst >= 0 && (payload.empty() || payload[0] != rule.echoedFirst)) {
        throw BadReply("the reply repeats " +
                       (payload.empty() ? std::string("nothing") : hexByte(payload[0])) +
                       " where the request asked for " + hexByte(rule.echoedFirst));
    }
    if (payload.size() < rule.minimumPayload) {
        throw BadReply("reply of " + std::to_string(payload.size()) + " payload bytes where " +
                       std::to_string(rule.minimumPayload) + " are read");
    }
}

SBEPMessage::FailurePause::FailurePause(double characterTime) {
    timer_.start(characterTime);
}

void SBEPMessage::FailurePause::take() {
    // The timer started right after sending; take waits FIRST_ECHO_IDLE less the idle recorded
    // from the echo wait.
    timer_.wait(FIRST_ECHO_IDLE - idle_);
}

SBEPMessage::FailurePause SBEPMessage::begin(CommunicationInterface& port, ExchangeBuffer& buffer,
                                             Pause pause) {
    // The echo, the ACK and at least one reply byte must fit the buffer.
    if (frame_.size() + 2 > EXCHANGE_BUFFER_SIZE) {
        throw std::length_error("request of " + std::to_string(frame_.size()) +
                                " bytes does not fit the exchange buffer");
    }
    buffer.clear();
    // Leftover bytes from earlier tries are dropped so the echo is the first thing read.
    port.purgeInput();
    // From here on the radio owes this request an answer, until it is taken.
    port.owedAnswers().owed = true;
    // The selector is recorded so that a later resynchronisation avoids it; it is -1 for any
    // request that is not an identity read.
    port.owedAnswers().identitySelector = identitySelector(frame_);
    // Cleared on every try; only the separate-reply readers set it, when their reply timed out.
    replyMissing_ = false;
    if (pause == Pause::LONG) {
        port.sendVerified(frame_);
    } else {
        port.send(frame_);
    }
    FailurePause failurePause(port.characterTime());
    failurePause.setIdle(port.waitForByte(FIRST_ECHO_IDLE));
    return failurePause;
}

void SBEPMessage::expectAck(CommunicationInterface& port, ExchangeBuffer& buffer) {
    // After this, the buffer holds the echo and the ACK and tells whether a reply followed them.
    const SBEPReply answer = SBEPReply::readAnswer(port, buffer, frame_, {OP_ACK, OP_NAK}, ANSWER_BODY_IDLE);
    if (answer.opcode() != OP_ACK) {
        throw MessageNotAcknowledged("the radio answered with a NAK");
    }
}

void SBEPMessage::exchange(CommunicationInterface& port, ExchangeBuffer& buffer) {
    FailurePause pause = begin(port, buffer, Pause::SHORT);
    try {
        expectAck(port, buffer);
        if (buffer.replyPresent()) {
            checkReply(buffer.reply());
            acceptAttachedReply(buffer);
        } else {
            receiveReply(port, buffer);
        }
    } catch (...) {
        pause.take();
        throw;
    }
}

void SBEPMessage::exchangeData(CommunicationInterface& port, ExchangeBuffer& buffer, ReplyBuffer& dest) {
    FailurePause pause = begin(port, buffer, Pause::LONG);
    try {
        expectAck(port, buffer);
        if (buffer.replyPresent()) {
            checkReply(buffer.reply());
            buffer.copyReply(dest);
        } else {
            receiveDataReply(port, buffer, dest);
        }
    } catch (...) {
        pause.take();
        throw;
    }
}

void SBEPMessage::exchangeChecked(CommunicationInterface& port, ExchangeBuffer& buffer,
                                  SupportRecorder& storage, int flag) {
    FailurePause pause = begin(port, buffer, Pause::LONG);
    try {
        expectAck(port, buffer);
        if (buffer.replyUnsupported()) {
            storage.clearSupported(flag);
        } else if (buffer.replyPresent()) {
            checkReply(buffer.reply());
            storage.setSupported(flag);
        } else {
            receiveCheckedReply(port, buffer, storage, flag);
        }
    } catch (const BadReply&) {
        pause.take();
        throw;
    }
}

// Sends nothing and returns at once.
void SBEPMessage::exchangeAllPoints(CommunicationInterface&, ExchangeBuffer&, SupportRecorder&, int) {}

void SBEPMessage::receiveReply(CommunicationInterface& port, ExchangeBuffer&) {
    // An optional late reply: nothing, or anything but a refusal, is fine.
    // The line is in step, so a refusal here is this request's own.
    int opcode = 0;
    try {
        // Any communication error, such as no byte within LATE_REPLY_IDLE, means no late reply
        // came, and the try succeeds.
        opcode = SBEPReply::read(port, OP_UNSUPPORTED, LATE_REPLY_IDLE).opcode();
    } catch (const CommunicationError&) {
        return;
    }
    raiseIfRefused(opcode);
}

void SBEPMessage::raiseIfRefused(int replyOpcode) const {
    // 0x85 counts as a refusal here as well as 0x86.
    if (replyOpcode == OP_UNSUPPORTED || replyOpcode == OP_WRITE_FAILED) {
        throw UnsupportedMessage("the radio refused the request " + describeRequest(frame_) + " [" +
                                 frameText(frame_) + "] (" + hexByte(replyOpcode) + ")");
    }
}

void SBEPMessage::receiveDataReply(CommunicationInterface& port, ExchangeBuffer&, ReplyBuffer& dest) {
    try {
        const SBEPReply reply = SBEPReply::read(port, OP_UNSUPPORTED, SEPARATE_REPLY_IDLE);
        checkReply(reply.frame());
        // The destination is zeroed first so that bytes past a shorter reply read as 0; a refusal
        // frame is copied too before the exception is thrown.
        dest.fill(0);
        const auto frame = reply.frame().first(std::min(reply.length(), dest.size()));
        std::copy(frame.begin(), frame.end(), dest.begin());
        if (reply.opcode() == OP_UNSUPPORTED) {
            throw UnsupportedMessage("the radio does not support this request");
        }
    } catch (const TimeoutOnReceive&) {
        // No data came: the destination keeps what it held; callers test its
        // fields. The reply may still come: the line is out of step.
        replyMissing_ = true;
    }
}

void SBEPMessage::receiveCheckedReply(CommunicationInterface& port, ExchangeBuffer&, SupportRecorder& storage,
                                      int flag) {
    try {
        const SBEPReply reply = SBEPReply::read(port, OP_UNSUPPORTED, SEPARATE_REPLY_IDLE);
        checkReply(reply.frame());
        if (reply.opcode() == OP_UNSUPPORTED) {
            throw UnsupportedMessage("the radio does not support this request");
        }
        storage.setSupported(flag);
    } catch (const TimeoutOnReceive&) {
        // On a timeout the flag stays unchanged and the answer stays owed.
        replyMissing_ = true;
    }
}

void SBEPMessage::acceptAttachedReply(const ExchangeBuffer& buffer) {
    // An attached reply is accepted unless it is a refusal.
    raiseIfRefused(frameOpcode(buffer.reply()));
}

template <class Attempt> void SBEPMessage::retry(CommunicationInterface& port, Attempt&& attempt) {
    for (;;) {
        // Answers still owed (to an earlier try, or to a request before this
        // one) would otherwise land behind this try's echo and be taken as
        // its answer. A failed resynchronisation ends the operation: going on
        // could take anything for anything.
        if (port.answersOwed()) {
            resynchronise(port);
        }
        // attempts_ is not reset in retry, so tries made by earlier calls on the same message
        // count toward MAX_ATTEMPTS.
        ++attempts_;
        try {
            attempt();
            // Success leaves the line owing an answer only when a separate reply timed out.
            port.owedAnswers().owed = replyMissing_;
            return;
        } catch (const UnsupportedMessage&) {
            // The radio's own answer: the line is in step.
            port.owedAnswers().owed = false;
            throw;
        } catch (const CommunicationError& error) {
            const bool last = attempts_ >= MAX_ATTEMPTS;
            if (SerialTrace::enabled()) {
                SerialTrace::note("attempt " + std::to_string(attempts_) +
                                  (last ? " failed, giving up: " : " failed, retrying: ") + error.what());
            }
            // A NAK is the radio's whole answer to this try; anything else
            // leaves the answer owed.
            if (dynamic_cast<const MessageNotAcknowledged*>(&error) != nullptr) {
                port.owedAnswers().owed = false;
            }
            // Below the limit, the loop goes round again, and the owed mark makes the next try
            // resynchronise first. Errors outside CommunicationError, such as CommError or
            // length_error, leave without any retry.
            if (last) {
                throw;
            }
        }
    }
}

void SBEPMessage::exchangeRetry(CommunicationInterface& port, ExchangeBuffer& buffer) {
    // Each flavour wraps its single try in a lambda so that retry owns the loop and the
    // owed-answer bookkeeping.
    retry(port, [&] { exchange(port, buffer); });
}

void SBEPMessage::exchangeDataRetry(CommunicationInterface& port, ExchangeBuffer& buffer, ReplyBuffer& dest) {
    retry(port, [&] { exchangeData(port, buffer, dest); });
}

void SBEPMessage::exchangeCheckedRetry(CommunicationInterface& port, ExchangeBuffer& buffer,
                                       SupportRecorder& storage, int flag) {
    retry(port, [&] { exchangeChecked(port, buffer, storage, flag); });
}

void SBEPMessage::exchangeAllPointsRetry(CommunicationInterface& port, ExchangeBuffer& buffer,
                                         SupportRecorder& storage, int flag) {
    retry(port, [&] { exchangeAllPoints(port, buffer, storage, flag); });
}

} // namespace sbep
