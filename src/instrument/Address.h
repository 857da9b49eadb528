// Where a test set is on the LAN. Three forms are understood:
//   HOST:PORT            raw SCPI on a TCP socket ("LXI socket")
//   HOST                 the same on port 5025
//   tcp://HOST[:PORT]    the same, written out
//   vxi11://HOST         VXI-11 (RPC), for instruments without a raw socket
// HOST is a name, an IPv4 address or a bracketed IPv6 address ([::1]:5025).
#pragma once

#include <string>
#include <string_view>

namespace instrument {

constexpr int DEFAULT_SOCKET_PORT = 5025;

enum class Protocol { Socket, Vxi11 };

struct Address {
    Protocol protocol = Protocol::Socket;
    std::string host;
    int port = DEFAULT_SOCKET_PORT; // unused for VXI-11 (the portmapper finds it)

    // The canonical form: "tcp://HOST:PORT" or "vxi11://HOST".
    std::string text() const;
    bool operator==(const Address&) const = default;
};

// Throws BadAddress for an empty host, a port outside 1..65535, an unknown
// scheme or a port on a vxi11:// address.
Address parseAddress(std::string_view text);

} // namespace instrument
