#include "instrument/Discovery.h"

#include <lxi.h>

#include <algorithm>
#include <mutex>
#include <string_view>

namespace instrument {

namespace {

// liblxi's callbacks carry no user pointer: one discovery at a time collects here.
std::mutex discoveryMutex;
std::vector<DiscoveredInstrument>* collecting = nullptr;

void add(std::string address, const char* id) {
    auto& list = *collecting;
    const bool known = std::any_of(list.begin(), list.end(), [&](const auto& d) { return d.address == address; });
    if (!known)
        list.push_back({std::move(address), id != nullptr ? id : ""});
}

void onBroadcast(const char*, const char*) {}

void onDevice(const char* address, const char* id) { add(std::string("vxi11://") + address, id); }

// mDNS announces services; a raw SCPI socket is preferred, VXI-11 otherwise.
void onService(const char* address, const char* id, const char* service, int port) {
    const std::string_view kind = service != nullptr ? service : "";
    if (kind.find("scpi-raw") != std::string_view::npos)
        add(std::string(address) + ":" + std::to_string(port), id);
    else if (kind.find("vxi-11") != std::string_view::npos)
        add(std::string("vxi11://") + address, id);
}

} // namespace

std::vector<DiscoveredInstrument> discoverInstruments(std::chrono::milliseconds timeout) {
    std::lock_guard lock(discoveryMutex);
    std::vector<DiscoveredInstrument> found;
    collecting = &found;
    lxi_init();
    lxi_info_t info{onBroadcast, onDevice, onService};
    const int ms = static_cast<int>(timeout.count());
    lxi_discover(&info, ms, DISCOVER_VXI11);
    lxi_discover(&info, ms, DISCOVER_MDNS);
    collecting = nullptr;
    return found;
}

} // namespace instrument
