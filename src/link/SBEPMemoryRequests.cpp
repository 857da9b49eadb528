/*
 * Builds memory read and write requests on SBEPMessage and judges their replies. A read sends a
 * count, then a 24-bit big-endian address. It accepts only a 0x80 reply that repeats the address
 * and carries exactly that many data bytes, which are copied into the destination. A write sends
 * the address, then the data. Its confirmation either names its own address, or says the radio is
 * still busy, which marks the write pending. The attached and separate reply paths share the same
 * handling.
 */
#include "link/SBEPMemoryRequests.h"

#include "link/LinkErrors.h"
#include "link/SBEPReply.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

namespace sbep {

namespace {
constexpr std::size_t ADDRESS_SIZE = 3;
constexpr std::uint32_t ADDRESS_BUSY = 0xFFFFFF;
constexpr Byte MEMORY_READ_REPLIES[] = {OP_MEMORY_DATA};
constexpr Byte MEMORY_WRITE_REPLIES[] = {OP_WRITE_DONE, OP_WRITE_FAILED};
// The radio may take this long to commit a write before it confirms it.
constexpr double WRITE_CONFIRM_SECONDS = 2.0;

std::array<Byte, 4> readPayload(std::uint32_t address, int count) {
    // The count must fit its single payload byte, and 0 is refused as well.
    if (count < 1 || count > 255) {
        throw std::invalid_argument("memory read of " + std::to_string(count) + " bytes");
    }
    // Address 0x012345 with count 16 gives the payload 10 01 23 45; address bits above 24 are
    // dropped.
    return {static_cast<Byte>(count), static_cast<Byte>(address >> 16), static_cast<Byte>(address >> 8),
            static_cast<Byte>(address)};
}

Bytes writePayload(std::span<const Byte> source, std::uint32_t address) {
    Bytes payload{static_cast<Byte>(address >> 16), static_cast<Byte>(address >> 8),
                  static_cast<Byte>(address)};
    payload.insert(payload.end(), source.begin(), source.end());
    return payload;
}

// Fewer than three bytes yield 0.
std::uint32_t be24(std::span<const Byte> bytes) {
    if (bytes.size() < ADDRESS_SIZE) {
        return 0;
    }
    return (static_cast<std::uint32_t>(bytes[0]) << 16) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           bytes[2];
}
} // namespace

// --- read ---------------------------------------------------------------

SBEPReadRequest::SBEPReadRequest(std::span<Byte> destination, std::uint32_t address, int count)
    : SBEPMessage(OP_READ_MEMORY, readPayload(address, count)), destination_(destination) {}

std::uint32_t SBEPReadRequest::requestedAddress() const {
    // Offset 3 skips the header bytes and the count byte that requestedCount reads at offset 2.
    return be24(frame().subspan(3));
}

ReplyRule SBEPReadRequest::replyRule() const {
    return {.opcodes = MEMORY_READ_REPLIES, .strict = true};
}

void SBEPReadRequest::checkReply(std::span<const Byte> reply) const {
    SBEPMessage::checkReply(reply);
    // Only 0x80 or 0x86 get past the base check with the strict rule; a 0x86 refusal is left to
    // takeData.
    if (frameOpcode(reply) != OP_MEMORY_DATA) {
        return;
    }
    // The reply carries the address before the data.
    const auto payload = framePayload(reply);
    const std::size_t count = static_cast<std::size_t>(requestedCount());
    // For example, a read of 16 bytes needs 19 payload bytes: three of address, then sixteen of
    // data.
    if (payload.size() != ADDRESS_SIZE + count) {
        throw BadReply("memory reply of " + std::to_string(payload.size()) + " payload bytes for a read of " +
                       std::to_string(count));
    }
    if (be24(payload) != requestedAddress()) {
        throw BadReply("memory reply for another address");
    }
}

void SBEPReadRequest::takeData(std::span<const Byte> reply) {
    checkReply(reply);
    // The only other opcode that can pass checkReply here is 0x86, the radio's refusal.
    if (frameOpcode(reply) != OP_MEMORY_DATA) {
        throw UnsupportedMessage("the radio does not support memory reads");
    }
    const auto data = framePayload(reply).subspan(ADDRESS_SIZE);
    // checkReply has already fixed data at exactly count bytes; no more than the destination holds
    // is copied.
    std::copy_n(data.begin(), std::min(data.size(), destination_.size()), destination_.begin());
}

void SBEPReadRequest::receiveReply(CommunicationInterface& port, ExchangeBuffer&) {
    const SBEPReply reply = SBEPReply::read(port, OP_MEMORY_DATA, SEPARATE_REPLY_IDLE);
    takeData(reply.frame());
}

void SBEPReadRequest::acceptAttachedReply(const ExchangeBuffer& buffer) {
    takeData(buffer.reply());
}

// --- write --------------------------------------------------------------

SBEPWriteRequest::SBEPWriteRequest(std::span<const Byte> source, std::uint32_t address,
                                   const SBEPWriteRequest* pending)
    : SBEPMessage(OP_WRITE_MEMORY, writePayload(source, address)), address_(address & 0xFFFFFF),
      pending_(pending) {}

ReplyRule SBEPWriteRequest::replyRule() const {
    return {.opcodes = MEMORY_WRITE_REPLIES, .strict = true};
}

void SBEPWriteRequest::takeConfirmation(std::span<const Byte> reply) {
    const int opcode = frameOpcode(reply);
    const auto payload = framePayload(reply);
    if (opcode == OP_WRITE_FAILED) {
        // The failed address is taken from whatever payload came, and is 0 when fewer than three
        // bytes arrived.
        throw BadWrite(be24(payload));
    }
    if (opcode == OP_UNSUPPORTED) {
        throw UnsupportedMessage("the radio does not accept memory writes");
    }
    if (opcode != OP_WRITE_DONE || payload.size() < ADDRESS_SIZE) {
        throw BadReply("unexpected answer to a memory write");
    }
    const std::uint32_t reported = be24(payload);
    // If the reply names its own address, the write is confirmed and the pending link is cleared.
    // If it names 0, 0xFFFFFF or the pending write's address, this write becomes pending with its
    // link set to itself. Any other address is an error.
    if (reported == address_) {
        pending_ = nullptr;
    } else if (reported == ADDRESS_BUSY || reported == 0 ||
               (pending_ != nullptr && reported == pending_->requestedAddress())) {
        pending_ = this;
    } else {
        throw BadReply("the write confirmation names another address");
    }
}

void SBEPWriteRequest::receiveReply(CommunicationInterface& port, ExchangeBuffer&) {
    // Two seconds expressed in character times: at a character time of 1 ms this is 2000
    // characters, so the radio can commit before its first byte arrives.
    const int idle = static_cast<int>(std::lround(WRITE_CONFIRM_SECONDS / port.characterTime()));
    port.waitForByte(idle);
    const SBEPReply reply = SBEPReply::readLate(port, {OP_WRITE_FAILED, OP_WRITE_DONE}, idle);
    takeConfirmation(reply.frame());
}

void SBEPWriteRequest::acceptAttachedReply(const ExchangeBuffer& buffer) {
    // A confirmation attached behind the ACK is judged exactly like one read separately.
    takeConfirmation(buffer.reply());
}

} // namespace sbep
