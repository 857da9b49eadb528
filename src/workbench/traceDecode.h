// One line of the live serial trace: time, direction, hex and a short
// decode. A sent frame is named by its request; a received block is split
// into the echo of what was sent, the acknowledgement 0x50 and the reply
// frame, whose 0x86 is "not supported". Notes (time-outs, purges, retries)
// keep their text. No Qt.
#pragma once

#include "link/SerialTrace.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class traceDecoder {
public:
    std::string bytesLine(double seconds, SerialTrace::Direction direction,
                          std::span<const std::uint8_t> data);
    std::string noteLine(double seconds, std::string_view text) const;

private:
    std::string decodeSent(std::span<const std::uint8_t> frame);
    std::string decodeReceived(std::span<const std::uint8_t> data) const;

    std::vector<std::uint8_t> lastSent;
};
