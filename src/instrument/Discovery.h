// Finding test sets on the LAN: liblxi's VXI-11 broadcast and mDNS. It sends
// broadcasts, so tests never call it (they talk only to 127.0.0.1).
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace instrument {

struct DiscoveredInstrument {
    std::string address;  // ready for parseAddress: "vxi11://HOST" or "HOST:PORT"
    std::string identity; // the name the instrument announced
};

// Blocks for about twice the time-out (VXI-11, then mDNS). Duplicates (the
// same address found twice) are listed once.
std::vector<DiscoveredInstrument> discoverInstruments(std::chrono::milliseconds timeout);

} // namespace instrument
