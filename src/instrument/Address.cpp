#include "instrument/Address.h"

#include "instrument/InstrumentErrors.h"

#include <charconv>
#include <utility>

namespace instrument {

namespace {

int parsePort(std::string_view text, std::string_view whole) {
    int port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535)
        throw BadAddress("bad port \"" + std::string(text) + "\" in instrument address \"" + std::string(whole) +
                         "\" (1 to 65535)");
    return port;
}

// Splits "HOST", "HOST:PORT", "[V6]" or "[V6]:PORT"; the port is empty when absent.
std::pair<std::string_view, std::string_view> splitHostPort(std::string_view rest, std::string_view whole) {
    if (rest.starts_with('[')) {
        const auto close = rest.find(']');
        if (close == std::string_view::npos)
            throw BadAddress("missing ']' in instrument address \"" + std::string(whole) + "\"");
        const std::string_view host = rest.substr(1, close - 1);
        const std::string_view after = rest.substr(close + 1);
        if (after.empty())
            return {host, {}};
        if (!after.starts_with(':'))
            throw BadAddress("unexpected text after ']' in instrument address \"" + std::string(whole) + "\"");
        return {host, after.substr(1)};
    }
    const auto colon = rest.rfind(':');
    if (colon == std::string_view::npos)
        return {rest, {}};
    if (rest.find(':') != colon)
        throw BadAddress("write an IPv6 address in brackets, e.g. [::1]:5025: \"" + std::string(whole) + "\"");
    return {rest.substr(0, colon), rest.substr(colon + 1)};
}

} // namespace

std::string Address::text() const {
    const std::string shownHost = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    if (protocol == Protocol::Vxi11)
        return "vxi11://" + shownHost;
    return "tcp://" + shownHost + ":" + std::to_string(port);
}

Address parseAddress(std::string_view text) {
    const std::string_view whole = text;
    Address address;
    std::string_view rest = text;
    if (const auto scheme = text.find("://"); scheme != std::string_view::npos) {
        const std::string_view name = text.substr(0, scheme);
        rest = text.substr(scheme + 3);
        if (name == "vxi11")
            address.protocol = Protocol::Vxi11;
        else if (name != "tcp")
            throw BadAddress("unknown scheme \"" + std::string(name) + "://\" in instrument address \"" +
                             std::string(whole) + "\" (tcp:// or vxi11://)");
    }
    if (rest.ends_with('/'))
        rest.remove_suffix(1);
    const auto [host, port] = splitHostPort(rest, whole);
    if (host.empty())
        throw BadAddress("no host in instrument address \"" + std::string(whole) + "\"");
    address.host = std::string(host);
    if (!port.empty()) {
        if (address.protocol == Protocol::Vxi11)
            throw BadAddress("a vxi11:// address takes no port: \"" + std::string(whole) + "\"");
        address.port = parsePort(port, whole);
    }
    return address;
}

} // namespace instrument
