/*
 * Builds the payloads for softpot read, softpot write and auto-tune requests and runs their
 * flag-recording exchanges. recordSupport is the shared path. It waits for the ACK and then looks
 * at what the exchange buffer holds behind it: an unsupported answer or a write-failed opcode
 * clears the support flag, and any other reply sets it and may pass a value to the subclass's
 * takeAttachedValue. When there is no reply behind the ACK, control goes to the subclass's
 * receiveCheckedReply, which reads a separate reply from the port. Read and auto-tune keep the
 * value and its byte count in value_ and valueSize_, while writes keep neither.
 */
#include "link/SBEPSoftpotRequests.h"

#include "link/LinkErrors.h"
#include "link/SBEPReply.h"

#include <array>
#include <stdexcept>
#include <string>

namespace sbep {

namespace {
// Keeps the low 8 bits only, so 0x1234 becomes 0x34 and -1 becomes 0xFF.
Byte byte(int value) {
    return static_cast<Byte>(value & 0xFF);
}

// Type and mode bytes, then the low `size` bytes of value, most significant first; higher bytes
// are dropped. Example: value 0x0102A3 with size 2 gives shift 8 → 0x02, then shift 0 → 0xA3.
Bytes valuePayload(int type, int mode, std::uint32_t value, int size) {
    // Checked before any byte is built. A size of 0 would leave the payload with no value bytes,
    // and a size of 5 would start at a 32-bit shift, past the width of the value.
    if (size < 1 || size > 4) {
        throw std::invalid_argument("softpot value size " + std::to_string(size) + " (1..4)");
    }
    Bytes payload{byte(type), byte(mode)};
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) {
        payload.push_back(static_cast<Byte>((value >> shift) & 0xFF));
    }
    return payload;
}

// An empty span gives a payload of just the type and mode bytes.
Bytes bytesPayload(int type, int mode, std::span<const Byte> bytes) {
    Bytes payload{byte(type), byte(mode)};
    payload.insert(payload.end(), bytes.begin(), bytes.end());
    return payload;
}

// The value a separate softpot reply carries: the payload after the echoed
// type, as one big-endian number (the last four bytes of a longer record).
void takeReplyValue(const SBEPReply& reply, std::uint32_t& value, int& size) {
    const auto payload = reply.replyPayload();
    value = 0;
    // Counts the bytes after the echoed type. An empty payload gives size 0 and value 0, not size
    // -1.
    size = payload.empty() ? 0 : static_cast<int>(payload.size() - 1);
    // Each byte shifts the earlier ones 8 bits up, so only the last four survive. Payload
    // type,01,02,03,04,05 gives size 5 and value 0x02030405.
    for (std::size_t i = 1; i < payload.size(); ++i) {
        value = (value << 8) | payload[i];
    }
}
} // namespace

void SBEPSoftpotRequest::recordSupport(CommunicationInterface& port, ExchangeBuffer& buffer,
                                       SupportRecorder& storage, int flag, Pause pause, bool withValue) {
    // The FailurePause is taken only on the BadReply path below. A normal return or any other
    // exception leaves it untaken.
    FailurePause failurePause = begin(port, buffer, pause);
    try {
        expectAck(port, buffer);
        // Tested before replyPresent, so an unsupported answer behind the ACK clears the flag
        // without passing through checkReply.
        if (buffer.replyUnsupported()) {
            storage.clearSupported(flag);
        } else if (buffer.replyPresent()) {
            checkReply(buffer.reply());
            // Returns before takeAttachedValue, so a write-failed answer leaves value_ as it was.
            if (frameOpcode(buffer.reply()) == OP_WRITE_FAILED) {
                storage.clearSupported(flag);
                return;
            }
            storage.setSupported(flag);
            if (withValue) {
                takeAttachedValue(buffer, flag);
            }
        } else {
            // No reply came behind the ACK, so the subclass reads one from the port and records
            // the flag itself.
            receiveCheckedReply(port, buffer, storage, flag);
        }
    } catch (const BadReply&) {
        // Rethrown unchanged after the pause, so callers still see the original BadReply.
        failurePause.take();
        throw;
    }
}

// --- read ---------------------------------------------------------------

SBEPSoftpotReadRequest::SBEPSoftpotReadRequest(int type, SoftpotMode mode)
    : SBEPSoftpotRequest(OP_SOFTPOT, std::array<Byte, 3>{byte(type), mode, 0x00}) {}

void SBEPSoftpotReadRequest::exchangeChecked(CommunicationInterface& port, ExchangeBuffer& buffer,
                                             SupportRecorder& storage, int flag) {
    // Short pause with withValue set, so a reply behind the ACK also fills value_ through
    // takeAttachedValue.
    recordSupport(port, buffer, storage, flag, Pause::SHORT, true);
}

void SBEPSoftpotReadRequest::exchangeAllPoints(CommunicationInterface& port, ExchangeBuffer& buffer,
                                               SupportRecorder& storage, int flag) {
    // Without withValue, a reply behind the ACK sets only the flag. A separate reply still goes
    // through receiveCheckedReply, which does store a value.
    recordSupport(port, buffer, storage, flag, Pause::SHORT, false);
}

void SBEPSoftpotReadRequest::takeAttachedValue(const ExchangeBuffer& buffer, int flag) {
    if (flag == 2 || flag == 16) {
        value_ = buffer.replyByte2();
        valueSize_ = 2;
    } else if (flag == 20) {
        value_ = buffer.replyByte4();
        valueSize_ = 4;
    } else {
        // Any flag not named above, unknown ones included, reads a single byte.
        value_ = buffer.replyByte1();
        valueSize_ = 1;
    }
}

void SBEPSoftpotReadRequest::receiveCheckedReply(CommunicationInterface& port, ExchangeBuffer& buffer,
                                                 SupportRecorder& storage, int flag) {
    // Accepts only a softpot value or an unsupported reply, with SEPARATE_REPLY_IDLE as its idle
    // limit. The frame is checked before its opcode is trusted.
    const SBEPReply reply =
        SBEPReply::readLate(port, {OP_SOFTPOT_VALUE, OP_UNSUPPORTED}, SEPARATE_REPLY_IDLE);
    checkReply(reply.frame());
    if (reply.opcode() == OP_UNSUPPORTED) {
        storage.clearSupported(flag);
        return;
    }
    // Here the width comes from the reply's payload length, not from the flag as in
    // takeAttachedValue.
    takeReplyValue(reply, value_, valueSize_);
    storage.setSupported(flag);
    // The point readers look behind the ACK, wherever the reply came from.
    buffer.setReply(reply.frame());
}

// --- write --------------------------------------------------------------

SBEPSoftpotWriteRequest::SBEPSoftpotWriteRequest(int type, int mode, std::uint32_t value, int size)
    : SBEPSoftpotRequest(OP_SOFTPOT, valuePayload(type, mode, value, size)) {}

SBEPSoftpotWriteRequest::SBEPSoftpotWriteRequest(int type, int mode, std::span<const Byte> bytes)
    : SBEPSoftpotRequest(OP_SOFTPOT, bytesPayload(type, mode, bytes)) {}

void SBEPSoftpotWriteRequest::exchangeChecked(CommunicationInterface& port, ExchangeBuffer& buffer,
                                              SupportRecorder& storage, int flag) {
    // Long pause and no attached value: for a write, the reply only decides the flag.
    recordSupport(port, buffer, storage, flag, Pause::LONG, false);
}

void SBEPSoftpotWriteRequest::receiveCheckedReply(CommunicationInterface& port, ExchangeBuffer&,
                                                  SupportRecorder& storage, int flag) {
    const SBEPReply reply =
        SBEPReply::readLate(port, {OP_SOFTPOT_VALUE, OP_UNSUPPORTED, OP_WRITE_FAILED}, SEPARATE_REPLY_IDLE);
    checkReply(reply.frame());
    if (reply.opcode() == OP_UNSUPPORTED || reply.opcode() == OP_WRITE_FAILED) {
        storage.clearSupported(flag);
        return;
    }
    storage.setSupported(flag);
}

// --- auto-tune ----------------------------------------------------------

SBEPAutoTuneRequest::SBEPAutoTuneRequest(int type)
    : SBEPSoftpotRequest(OP_AUTO_TUNE, std::array<Byte, 1>{byte(type)}) {}

void SBEPAutoTuneRequest::exchangeChecked(CommunicationInterface& port, ExchangeBuffer& buffer,
                                          SupportRecorder& storage, int flag) {
    // Long pause, and a reply behind the ACK fills value_.
    recordSupport(port, buffer, storage, flag, Pause::LONG, true);
}

void SBEPAutoTuneRequest::takeAttachedValue(const ExchangeBuffer& buffer, int flag) {
    // Flag 1 reads two reply bytes; every other flag reads one.
    value_ = flag == 1 ? buffer.replyByte2() : buffer.replyByte1();
    valueSize_ = flag == 1 ? 2 : 1;
}

void SBEPAutoTuneRequest::receiveCheckedReply(CommunicationInterface& port, ExchangeBuffer&,
                                              SupportRecorder& storage, int flag) {
    const SBEPReply reply =
        SBEPReply::readOneOf(port, {OP_SOFTPOT_VALUE, OP_UNSUPPORTED}, SEPARATE_REPLY_IDLE);
    checkReply(reply.frame());
    if (reply.opcode() == OP_UNSUPPORTED) {
        storage.clearSupported(flag);
        return;
    }
    takeReplyValue(reply, value_, valueSize_);
    storage.setSupported(flag);
}

} // namespace sbep
