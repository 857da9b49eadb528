/*
 * Formats serial trace lines and names their bytes with the sbep frame helpers. The decoder keeps
 * the last frame sent so that the next received block can be split against it. bytesLine must
 * therefore get the traffic in order: each sent frame replaces lastSent, and each received block
 * is read against it.
 */
#include "workbench/traceDecode.h"

#include "link/SBEPFrame.h"
#include "link/SBEPRequestText.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::uint8_t ACK = 0x50;
constexpr int NOT_SUPPORTED = 0x86;

std::string stamp(double seconds, const char* tag) {
    char text[32];
    // The time is right-aligned in ten characters with milliseconds, so 1.5 seconds sent becomes "
    // 1.500 TX ".
    std::snprintf(text, sizeof text, "%10.3f %s ", seconds, tag);
    return text;
}

// Bytes come out as uppercase pairs separated by spaces, and the trailing space is removed.
std::string hex(std::span<const std::uint8_t> data) {
    std::string text;
    char byte[4];
    for (const std::uint8_t b : data) {
        std::snprintf(byte, sizeof byte, "%02X ", b);
        text += byte;
    }
    if (!text.empty())
        text.pop_back();
    return text;
}

std::string replyText(std::span<const std::uint8_t> reply) {
    // Fewer than two bytes cannot carry an opcode for frameOpcode to read.
    if (reply.size() < 2)
        return "part of a reply";
    const int opcode = sbep::frameOpcode(reply);
    if (opcode == NOT_SUPPORTED)
        return "not supported (0x86)";
    char text[48];
    std::snprintf(text, sizeof text, "reply 0x%02X, %zu bytes", opcode, reply.size());
    return text;
}

} // namespace

std::string traceDecoder::bytesLine(double seconds, SerialTrace::Direction direction,
                                    std::span<const std::uint8_t> data) {
    const bool sent = direction == SerialTrace::Direction::SENT;
    const std::string decode = sent ? decodeSent(data) : decodeReceived(data);
    // The bracketed decode is added only when something was decoded.
    return stamp(seconds, sent ? "TX" : "RX") + hex(data) + (decode.empty() ? "" : "   [" + decode + "]");
}

std::string traceDecoder::noteLine(double seconds, std::string_view text) const {
    return stamp(seconds, "--") + std::string(text);
}

std::string traceDecoder::decodeSent(std::span<const std::uint8_t> frame) {
    // The frame is stored before the length check, so even a frame that cannot be decoded is
    // recognised as an echo.
    lastSent.assign(frame.begin(), frame.end());
    // A frame whose declared length differs from its byte count gets no description.
    if (frame.empty() || sbep::frameLength(frame) != frame.size())
        return {};
    return sbep::describeRequest(frame);
}

std::string traceDecoder::decodeReceived(std::span<const std::uint8_t> data) const {
    std::vector<std::string> parts;
    // An echo counts only when the whole sent frame starts the block. Sending 3 bytes and getting
    // those 3, then 0x50, then a reply gives "echo, ACK, reply 0xNN, k bytes".
    if (!lastSent.empty() && data.size() >= lastSent.size() &&
        std::equal(lastSent.begin(), lastSent.end(), data.begin())) {
        parts.push_back("echo");
        data = data.subspan(lastSent.size());
    }
    if (!data.empty() && data.front() == ACK) {
        parts.push_back("ACK");
        data = data.subspan(1);
    }
    if (!data.empty())
        parts.push_back(replyText(data));
    std::string text;
    for (const auto& p : parts)
        text += (text.empty() ? "" : ", ") + p;
    return text;
}
