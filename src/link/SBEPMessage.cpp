#include "link/SBEPMessage.h"

#include "link/LinkErrors.h"
#include "link/SBEPReply.h"
#include "link/SerialTrace.h"

#include <algorithm>
#include <optional>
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

int SBEPMessage::firstPayloadByte() const {
    const auto payload = framePayload(frame_);
    return payload.empty() ? 0 : payload[0];
}

void SBEPMessage::checkReply(std::span<const Byte> reply) const {
    const int opcode = frameOpcode(reply);
    if (opcode == OP_UNSUPPORTED) {
        return;
    }
    const ReplyRule rule = replyRule();
    const bool own = listed(rule.opcodes, opcode);
    if (!own && (rule.strict || listed(CLAIMED_REPLY_OPCODES, opcode))) {
        throw BadReply("reply " + hexByte(opcode) + " answers another request than " +
                       hexByte(frameOpcode(frame_)));
    }
    const auto payload = framePayload(reply);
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
    port.purgeInput();
    lastSend_ = Clock::now();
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

void SBEPMessage::exchangeAllPoints(CommunicationInterface&, ExchangeBuffer&, SupportRecorder&, int) {}

void SBEPMessage::receiveReply(CommunicationInterface& port, ExchangeBuffer&) {
    // Only drains an optional late reply; whatever comes, or nothing, is fine.
    try {
        SBEPReply::read(port, OP_UNSUPPORTED, LATE_REPLY_IDLE);
    } catch (const CommunicationError&) {
    }
}

void SBEPMessage::receiveDataReply(CommunicationInterface& port, ExchangeBuffer&, ReplyBuffer& dest) {
    try {
        const SBEPReply reply = SBEPReply::read(port, OP_UNSUPPORTED, SEPARATE_REPLY_IDLE);
        checkReply(reply.frame());
        dest.fill(0);
        const auto frame = reply.frame().first(std::min(reply.length(), dest.size()));
        std::copy(frame.begin(), frame.end(), dest.begin());
        if (reply.opcode() == OP_UNSUPPORTED) {
            throw UnsupportedMessage("the radio does not support this request");
        }
    } catch (const TimeoutOnReceive&) {
        // No data came: the destination keeps what it held; callers test its fields.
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
    }
}

void SBEPMessage::acceptAttachedReply(const ExchangeBuffer&) {}

template <class Attempt> void SBEPMessage::retry(CommunicationInterface& port, Attempt&& attempt) {
    // The radio answers every send. A try that ended without its own answer
    // (a time-out, or another request's answer in its place) leaves that
    // answer owed.
    std::optional<Clock::time_point> firstOwedSend;
    for (;;) {
        ++attempts_;
        try {
            attempt();
            if (firstOwedSend) {
                dropOwedAnswers(port, *firstOwedSend);
            }
            return;
        } catch (const UnsupportedMessage&) {
            throw;
        } catch (const CommunicationError& error) {
            const bool last = attempts_ >= MAX_ATTEMPTS;
            if (SerialTrace::enabled()) {
                SerialTrace::note("attempt " + std::to_string(attempts_) +
                                  (last ? " failed, giving up: " : " failed, retrying: ") + error.what());
            }
            if (last) {
                throw;
            }
            const bool ownAnswerSeen = dynamic_cast<const MessageNotAcknowledged*>(&error) != nullptr;
            if (!ownAnswerSeen && !firstOwedSend) {
                firstOwedSend = lastSend_;
            }
        }
    }
}

void SBEPMessage::dropOwedAnswers(CommunicationInterface& port, Clock::time_point firstOwedSend) const {
    // An answer owed to an earlier send comes about as long after the answer
    // just taken as that send came before the last one; the first-answer
    // limit is the margin.
    const auto margin = std::chrono::duration<double>(ANSWER_IDLE * port.characterTime());
    const Clock::time_point until =
        Clock::now() + (lastSend_ - firstOwedSend) + std::chrono::duration_cast<Clock::duration>(margin);
    if (SerialTrace::enabled()) {
        SerialTrace::note("waiting for the answer owed to an earlier try");
    }
    for (Clock::time_point now = Clock::now(); now < until; now = Clock::now()) {
        const double left = std::chrono::duration<double>(until - now).count();
        const int idle = std::max(1, static_cast<int>(left / port.characterTime()));
        try {
            port.waitForByte(idle);
        } catch (const TimeoutOnReceive&) {
            return;
        }
        port.purgeInput();
    }
}

void SBEPMessage::exchangeRetry(CommunicationInterface& port, ExchangeBuffer& buffer) {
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
