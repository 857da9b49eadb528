/*
 * Checks parseAddress with table-driven cases. Accepted forms must give the expected protocol,
 * host and port, and must print a canonical text that parses back to an equal Address. Rejected
 * forms must throw BadAddress with a message that contains a given fragment.
 */
#include "instrument/Address.h"
#include "instrument/InstrumentErrors.h"

#include <gtest/gtest.h>

using namespace instrument;

namespace {

TEST(InstrumentAddress, Forms) {
    struct addressCase {
        const char* text;
        Protocol protocol;
        const char* host;
        int port;
        const char* canonical;
    };
    // The defaults these cases pin down: a bare host gets tcp and port 5025. A vxi11 address
    // prints without a port, and its trailing slash is dropped. An IPv6 host is stored without
    // brackets but printed with them.
    const addressCase cases[] = {
        {"192.168.1.40", Protocol::Socket, "192.168.1.40", 5025, "tcp://192.168.1.40:5025"},
        {"192.168.1.40:5026", Protocol::Socket, "192.168.1.40", 5026, "tcp://192.168.1.40:5026"},
        {"tcp://testset.lan:5025", Protocol::Socket, "testset.lan", 5025, "tcp://testset.lan:5025"},
        {"tcp://testset.lan", Protocol::Socket, "testset.lan", 5025, "tcp://testset.lan:5025"},
        {"vxi11://192.168.1.41", Protocol::Vxi11, "192.168.1.41", 5025, "vxi11://192.168.1.41"},
        {"vxi11://192.168.1.41/", Protocol::Vxi11, "192.168.1.41", 5025, "vxi11://192.168.1.41"},
        {"[::1]:5025", Protocol::Socket, "::1", 5025, "tcp://[::1]:5025"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Address a = parseAddress(c.text);
        EXPECT_EQ(a.protocol, c.protocol);
        EXPECT_EQ(a.host, c.host);
        EXPECT_EQ(a.port, c.port);
        EXPECT_EQ(a.text(), c.canonical);
        // Round trip: parsing the canonical text again must give the same Address, so text() and
        // parseAddress stay in step.
        EXPECT_EQ(parseAddress(a.text()), a);
    }
}

TEST(InstrumentAddress, BadAddressesSayWhatIsWrong) {
    // Ports 0 and 65536 lie just outside the accepted range. An empty port or one with trailing
    // letters is refused too. A vxi11 address refuses any port. An unbracketed IPv6 literal is
    // refused with a hint about brackets.
    const std::pair<const char*, const char*> cases[] = {
        {"", "no host"},
        {":5025", "no host"},
        {"host:0", "bad port"},
        {"host:65536", "bad port"},
        {"host:50x", "bad port"},
        {"host:", "bad port"},
        {"http://host", "unknown scheme"},
        {"vxi11://host:111", "takes no port"},
        {"::1", "brackets"},
        {"[::1", "missing ']'"},
    };
    for (const auto& [text, fragment] : cases) {
        SCOPED_TRACE(text);
        try {
            parseAddress(text);
            ADD_FAILURE() << "accepted";
        } catch (const BadAddress& e) {
            EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << e.what();
        }
    }
}

} // namespace
