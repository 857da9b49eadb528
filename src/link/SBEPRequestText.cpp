/*
 * Turns a request frame into one line of text. describeRequest finds the opcode and cuts the
 * payload out of the frame, then picks a wording for each opcode. Softpot requests go to
 * softpotText, which names the type from the same table that softpotTypeName searches. If a frame
 * is shorter than its header announces, the payload counts as empty and each case words the
 * request from the opcode alone.
 */
#include "link/SBEPRequestText.h"

#include "link/SBEPRequests.h"
#include "link/SBEPSoftpotRequests.h"

#include <iterator>
#include <utility>

namespace sbep {

namespace {

struct softpotName {
    int type;
    const char* name;
};

// Entries are matched by their type field, not by position, so the gaps in the numbering cost
// nothing; a type that is not listed gets no name.
constexpr softpotName SOFTPOT_NAMES[] = {
    {0, "transmit power"},      {1, "temperature compensation"},
    {2, "VCO attenuation"},     {3, "modulation balance"},
    {5, "MPT1327 deviation"},   {6, "PA voltage limit"},
    {7, "auto squelch"},        {8, "rated volume"},
    {10, "battery threshold"},  {11, "reference oscillator warp"},
    {13, "front end filter"},   {14, "DTMF deviation"},
    {15, "Select 5 deviation"}, {16, "high speed trunking deviation"},
    {17, "mobile K and M"},     {18, "PA bias 1"},
    {20, "PA bias 2"},          {24, "VYS1200 deviation"},
    {25, "RSSI signal levels"}, {26, "RSSI thresholds"},
    {27, "PA bias 3"},          {28, "highest transmit power"},
};

// Uppercase, two digits per byte, no separators: {0x0A, 0xFF} gives "0AFF".
std::string hexString(std::span<const Byte> bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const Byte b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 0xF];
    }
    return text;
}

bool carriesValue(int mode) {
    return mode == SOFTPOT_WRITE_STORE || mode == SOFTPOT_WRITE_LIVE || mode == SOFTPOT_WRITE_ALL;
}

// p[0] is the softpot type and p[1] the sub-command. Sub-commands past the end of the modes list
// are shown by number, and value bytes after the first two are shown only for write sub-commands.
std::string softpotText(std::span<const Byte> p) {
    if (p.size() < 2)
        return "softpot request (short)";
    static const char* modes[] = {"read", "store", "live write", "read all points", "store all points"};
    const std::string mode = p[1] < std::size(modes) ? modes[p[1]] : "sub-command " + std::to_string(p[1]);
    std::string text = "softpot " + mode + ", type " + std::to_string(p[0]);
    if (const std::string_view name = softpotTypeName(p[0]); !name.empty())
        text += " (" + std::string(name) + ")";
    if (carriesValue(p[1]) && p.size() > 2)
        text += ", value " + hexString(p.subspan(2));
    return text;
}

} // namespace

// Linear search that returns the first match; the views point at string literals, so they stay
// valid.
std::string_view softpotTypeName(int type) {
    for (const softpotName& n : SOFTPOT_NAMES)
        if (n.type == type)
            return n.name;
    return {};
}

std::string describeRequest(std::span<const Byte> frame) {
    const int opcode = frameOpcode(frame);
    const std::size_t header = frameHeaderSize(frame);
    const std::size_t length = framePayloadLength(frame);
    // Falls back to an empty payload when the frame is cut short, so the cases below never read
    // past the frame.
    const auto p = header + length <= frame.size() ? frame.subspan(header, length) : std::span<const Byte>{};
    // Big-endian 16-bit field at payload offset `at`, or 0 when the payload is too short.
    auto word = [&](std::size_t at) { return p.size() >= at + 2 ? (p[at] << 8) | p[at + 1] : 0; };
    switch (opcode) {
    case OP_RESET:
        return "reset";
    case OP_RADIO_INFO: {
        static const std::pair<int, const char*> names[] = {{INFO_MODEL_NUMBER, "model number"},
                                                            {INFO_SERIAL_NUMBER, "serial number"},
                                                            {INFO_POWER_UP_STATUS, "power-up status"},
                                                            {INFO_IC_VERSION, "IC version"},
                                                            {INFO_UUID, "UUID"},
                                                            {INFO_REGIONAL_ID, "regional ID"}};
        for (const auto& [selector, name] : names) {
            // A name is given only when the payload is exactly that one selector byte.
            if (p.size() == 1 && p[0] == selector) {
                return std::string("read ") + name;
            }
        }
        return "radio information request";
    }
    case OP_READ_TUNE:
        return "read tuning data";
    case OP_KEY:
        // Any payload other than the single byte 1 reads as dekey.
        return p.size() == 1 && p[0] == 1 ? "key up" : "dekey";
    case OP_TEST_MODE:
        if (p.size() == 3) {
            return "test mode " + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " +
                   std::to_string(p[2]);
        }
        return "test mode (bad length)";
    case OP_CHANNEL:
        // A channel payload is 0x00 followed by big-endian frequencies, so the words are read at
        // offsets 1 and 3. For example, 00 12 34 reads as "channel 4660".
        if (p.size() == 5) {
            return "channel pair " + std::to_string(word(1)) + " " + std::to_string(word(3));
        }
        return "channel " + std::to_string(word(1));
    case OP_SOFTPOT:
        return softpotText(p);
    case OP_AUTO_TUNE:
        return "auto-tune, type " + std::to_string(p.empty() ? 0 : p[0]);
    case OP_READ_MEMORY:
        // One count byte, then a three-byte address: 10 01 23 45 reads as "read memory, 16 bytes
        // at 012345".
        return p.size() == 4
                   ? "read memory, " + std::to_string(p[0]) + " bytes at " + hexString(p.subspan(1, 3))
                   : "read memory (bad length)";
    case OP_WRITE_MEMORY:
        return p.size() >= 3
                   ? "write memory, " + std::to_string(p.size() - 3) + " bytes at " + hexString(p.first(3))
                   : "write memory (bad length)";
    case OP_WRITE_SERIAL:
        return "write serial number";
    case OP_BBO:
        // Writes carry three bytes and reads two, so the payload length alone tells them apart.
        return p.size() == 3 ? "write baseband offset" : "read baseband offset";
    default:
        return "opcode " + hexByte(opcode);
    }
}

} // namespace sbep
