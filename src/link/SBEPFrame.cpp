/*
 * Encodes and parses SBEP frames. The first byte's high nibble holds an opcode up to 14, or 0xF
 * with the opcode in the next byte. Its low nibble holds the payload length plus one up to 14, or
 * 0xF with a 16-bit length following. A first byte with a zero low nibble and no opcode escape is
 * a whole one-byte frame with no checksum.
 */
#include "link/SBEPFrame.h"

#include <numeric>

namespace sbep {

namespace {
constexpr Byte NIBBLE_ESCAPE = 0x0F;

bool isSingleByte(Byte header) {
    // For example, 0x50 (ACK_BYTE) is a single byte, while 0xF0 is not because an opcode byte
    // follows it.
    return (header >> 4) != NIBBLE_ESCAPE && (header & 0x0F) == 0;
}
} // namespace

std::size_t writeHeader(std::span<Byte> out, int opcode, std::size_t payloadLength) {
    std::size_t size = 1;
    Byte header = 0;
    // Opcode 5 with no payload gives header 0x50 and size 1. Opcode 0x80 with 2 payload bytes
    // gives 0xF0, then 0x80; its length of 3 then makes the header 0xF3, size 2.
    if (opcode <= 14) {
        header = static_cast<Byte>(opcode << 4);
    } else {
        header = 0xF0;
        out[size++] = static_cast<Byte>(opcode);
    }
    const std::size_t length = payloadLength + 1;
    if (length > 14) {
        header |= NIBBLE_ESCAPE;
        out[size++] = static_cast<Byte>(length >> 8);
        out[size++] = static_cast<Byte>(length & 0xFF);
    } else if (payloadLength > 0 || opcode > 14) {
        header |= static_cast<Byte>(length);
    }
    out[0] = header;
    return size;
}

Bytes buildFrame(int opcode, std::span<const Byte> payload) {
    Byte header[4] = {};
    const std::size_t headerSize = writeHeader(header, opcode, payload.size());
    Bytes frame(header, header + headerSize);
    // A short opcode without payload yields just the header byte, with no payload and no checksum
    // appended.
    if (isSingleByte(header[0])) {
        return frame;
    }
    frame.insert(frame.end(), payload.begin(), payload.end());
    frame.push_back(frameChecksum(frame));
    return frame;
}

Byte frameChecksum(std::span<const Byte> bytes) {
    // Example: the bytes 0x50 and 0x12 sum to 0x62, and the inverted low byte is 0x9D.
    const unsigned sum = std::accumulate(bytes.begin(), bytes.end(), 0u);
    return static_cast<Byte>(~sum & 0xFF);
}

int frameOpcode(std::span<const Byte> frame) {
    if (frame.empty()) {
        return -1;
    }
    const int high = frame[0] >> 4;
    if (high != NIBBLE_ESCAPE) {
        return high;
    }
    // The escaped opcode is the second byte; a lone escape byte gives -1.
    return frame.size() > 1 ? frame[1] : -1;
}

std::size_t frameHeaderSize(std::span<const Byte> frame) {
    if (frame.empty() || isSingleByte(frame[0])) {
        return 0;
    }
    std::size_t size = 1;
    if ((frame[0] >> 4) == NIBBLE_ESCAPE) {
        ++size;
    }
    if ((frame[0] & 0x0F) == NIBBLE_ESCAPE) {
        size += 2;
    }
    return size;
}

std::size_t framePayloadLength(std::span<const Byte> frame) {
    if (frame.empty()) {
        return 0;
    }
    std::size_t length = frame[0] & 0x0F;
    if (length == NIBBLE_ESCAPE) {
        // The 16-bit length follows the opcode byte when the opcode is escaped, else it follows
        // the header byte directly.
        const std::size_t at = (frame[0] >> 4) == NIBBLE_ESCAPE ? 2 : 1;
        if (frame.size() < at + 2) {
            return 0;
        }
        length = (static_cast<std::size_t>(frame[at]) << 8) | frame[at + 1];
    }
    // The encoded length counts one more than the payload; a zero field yields 0 rather than
    // wrapping.
    return length > 0 ? length - 1 : 0;
}

std::size_t frameLength(std::span<const Byte> frame) {
    if (frame.empty()) {
        return 0;
    }
    if (isSingleByte(frame[0])) {
        return 1;
    }
    // Header bytes, plus payload, plus one checksum byte.
    return framePayloadLength(frame) + frameHeaderSize(frame) + 1;
}

bool frameValid(std::span<const Byte> frame) {
    if (frame.empty()) {
        return false;
    }
    if (isSingleByte(frame[0])) {
        return true;
    }
    const std::size_t length = frameLength(frame);
    if (length < 2 || frame.size() < length) {
        return false;
    }
    // The checksum covers every byte before it, header included; bytes beyond the announced length
    // are ignored.
    return frame[length - 1] == frameChecksum(frame.first(length - 1));
}

std::span<const Byte> framePayload(std::span<const Byte> frame) {
    const std::size_t header = frameHeaderSize(frame);
    if (header == 0 || header >= frame.size()) {
        return {};
    }
    const std::size_t available = frame.size() - header;
    const std::size_t length = framePayloadLength(frame);
    // A truncated frame yields the bytes it has rather than the announced count.
    return frame.subspan(header, length < available ? length : available);
}

std::string hexByte(int value) {
    static const char digits[] = "0123456789ABCDEF";
    // Only the low 8 bits are printed: 0x18A gives "0x8A".
    return std::string("0x") + digits[(value >> 4) & 0xF] + digits[value & 0xF];
}

std::string frameText(std::span<const Byte> frame) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const Byte b : frame) {
        text += text.empty() ? "" : " ";
        text += digits[b >> 4];
        text += digits[b & 0xF];
    }
    return text;
}

} // namespace sbep
