#include "instrument/InstrumentErrors.h"
#include "instrument/Transport.h"

#include <lxi.h>

#include <mutex>
#include <vector>

namespace instrument {

namespace {

// liblxi keeps global session tables that lxi_init sets up once per process.
void initialiseLxi() {
    static std::once_flag once;
    std::call_once(once, [] { lxi_init(); });
}

int milliseconds(std::chrono::milliseconds d) {
    return static_cast<int>(d.count());
}

// The size of the largest reply we accept; SCPI readings are a few dozen bytes.
constexpr int REPLY_CAPACITY = 64 * 1024;

} // namespace

Vxi11Transport::Vxi11Transport(const Address& address, std::chrono::milliseconds connectTimeout)
    : address(address), connectTimeout(connectTimeout) {
    initialiseLxi();
    connectNow();
}

Vxi11Transport::~Vxi11Transport() {
    closeNow();
}

std::string Vxi11Transport::description() const {
    return address.text();
}

void Vxi11Transport::connectNow() {
    device = lxi_connect(address.host.c_str(), 0, "inst0", milliseconds(connectTimeout), VXI11);
    if (device == LXI_ERROR) {
        device = -1;
        // liblxi gives no reason; say what to check.
        throw ConnectFailed(address.text(), "no VXI-11 service answered (is the instrument on, and VXI-11 "
                                            "enabled? Try HOST:5025 for its SCPI socket)");
    }
    stale = false;
}

void Vxi11Transport::closeNow() {
    if (device >= 0)
        lxi_disconnect(device);
    device = -1;
}

void Vxi11Transport::reconnect() {
    closeNow();
    connectNow();
}

void Vxi11Transport::ensureConnected() {
    if (device < 0 || stale)
        reconnect();
}

void Vxi11Transport::write(std::string_view line) {
    if (interrupted()) {
        stale = true;
        throw Interrupted(std::string(line));
    }
    ensureConnected();
    std::string out(line);
    out += '\n';
    if (lxi_send(device, out.data(), static_cast<int>(out.size()), milliseconds(connectTimeout)) ==
        LXI_ERROR) {
        stale = true;
        throw ConnectionLost(address.text(), std::string(line));
    }
}

std::string Vxi11Transport::query(std::string_view line, std::chrono::milliseconds timeout) {
    write(line);
    std::vector<char> buffer(REPLY_CAPACITY);
    const int n = lxi_receive(device, buffer.data(), REPLY_CAPACITY, milliseconds(timeout));
    // The read cannot be cut short; an interrupt during it still ends the
    // command, and the link is renewed before the next one.
    if (interrupted()) {
        stale = true;
        throw Interrupted(std::string(line));
    }
    if (n == LXI_ERROR || n < 0) {
        // A read that timed out may still be answered: start a new link.
        stale = true;
        throw NoAnswer(std::string(line), milliseconds(timeout));
    }
    std::string reply(buffer.data(), static_cast<std::size_t>(n));
    while (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r'))
        reply.pop_back();
    return reply;
}

std::unique_ptr<Transport> openTransport(const Address& address, std::chrono::milliseconds connectTimeout) {
    if (address.protocol == Protocol::Vxi11)
        return std::make_unique<Vxi11Transport>(address, connectTimeout);
    return std::make_unique<SocketTransport>(address, connectTimeout);
}

} // namespace instrument
