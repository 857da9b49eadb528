// The raw socket transport against a loopback instrument that misbehaves in
// every way the network allows: a reply is only ever returned to the query it
// answers.
#include "instrument/Transport.h"
#include "instrument/InstrumentErrors.h"

#include "loopbackScpiServer.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

using namespace instrument;
using namespace instrumenttest;
using namespace std::chrono_literals;

namespace {

// The instrument of these tests: B? answers "B-reply"; the others misbehave.
scpiAnswer misbehaving(const std::string& command) {
    // Only "B?" is answered normally, so any "B-reply" seen after a misbehaving query shows that
    // the transport is back in step.
    if (command == "B?")
        return reply("B-reply");
    if (command == "SPLIT?")
        return scpiAnswer{{"Veltra,Simu", "lated Test", " Set\r", "\n"}};
    if (command == "TWO?")
        return scpiAnswer{{"first\nsecond\n"}};
    if (command == "LATE?")
        return scpiAnswer{{"late-reply\n"}, 300ms};
    if (command == "BYE?")
        return hangUp();
    return silence();
}

// These are the three results a step can expect. Any other exception type propagates out of the
// test.
enum class outcome { Reply, NoAnswer, ConnectionLost };

struct step {
    const char* query;
    outcome expected;
    // Only checked when the expected outcome is Reply.
    const char* reply = "";
    // Long enough for an instrument still busy with the query that timed out.
    std::chrono::milliseconds timeout = 100ms;
};

struct transportCase {
    const char* name;
    std::vector<step> steps;
};

// In the late-reply case the first "B?" gets 2000 ms, because the server is still within its 300
// ms delay for "LATE?".
const transportCase CASES[] = {
    {"reply split across packets",
     {{"SPLIT?", outcome::Reply, "Veltra,Simulated Test Set"}, {"B?", outcome::Reply, "B-reply"}}},
    {"two replies in one packet", {{"TWO?", outcome::Reply, "first"}, {"B?", outcome::Reply, "B-reply"}}},
    {"late reply after a time-out",
     {{"LATE?", outcome::NoAnswer},
      {"B?", outcome::Reply, "B-reply", 2000ms},
      {"B?", outcome::Reply, "B-reply"}}},
    {"closed connection", {{"BYE?", outcome::ConnectionLost}, {"B?", outcome::Reply, "B-reply"}}},
    {"silent server",
     {{"MUTE?", outcome::NoAnswer}, {"MUTE?", outcome::NoAnswer}, {"B?", outcome::Reply, "B-reply"}}},
    {"unknown query between two known",
     {{"B?", outcome::Reply, "B-reply"}, {"MUTE?", outcome::NoAnswer}, {"B?", outcome::Reply, "B-reply"}}},
};

// Catches the two failures a step may expect and keeps the exception text in got, so a failing
// expectation can print it.
outcome run(SocketTransport& transport, const step& s, std::string& got) {
    try {
        got = transport.query(s.query, s.timeout);
        return outcome::Reply;
    } catch (const NoAnswer& e) {
        got = e.what();
        return outcome::NoAnswer;
    } catch (const ConnectionLost& e) {
        got = e.what();
        return outcome::ConnectionLost;
    }
}

TEST(SocketTransport, NoReplyIsMatchedToTheWrongQuery) {
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.name);
        loopbackScpiServer server(misbehaving);
        SocketTransport transport(parseAddress(server.address()), 1000ms);
        for (const auto& s : c.steps) {
            SCOPED_TRACE(s.query);
            std::string got;
            const outcome o = run(transport, s, got);
            EXPECT_EQ(o, s.expected) << got;
            if (s.expected == outcome::Reply) {
                EXPECT_EQ(got, s.reply);
            } else if (s.expected == outcome::NoAnswer) {
                // The NoAnswer message must name the query in double quotes, for example "MUTE?"
                // with its quotes.
                EXPECT_NE(got.find(std::string("\"") + s.query + "\""), std::string::npos) << got;
            }
        }
    }
}

TEST(SocketTransport, SendsOneCommandPerLine) {
    loopbackScpiServer server(misbehaving);
    SocketTransport transport(parseAddress(server.address()), 1000ms);
    transport.write("SENS:FREQ 450012500");
    transport.write("OUTP OFF;*CLS");
    EXPECT_EQ(transport.query("B?", 1000ms), "B-reply");
    // Each write becomes exactly one line as given, including "OUTP OFF;*CLS", and everything
    // travels over a single connection.
    EXPECT_EQ(server.lines(), (std::vector<std::string>{"SENS:FREQ 450012500", "OUTP OFF;*CLS", "B?"}));
    EXPECT_EQ(server.connections(), 1);
}

TEST(SocketTransport, ConnectFailureCarriesTheSystemsReason) {
    try {
        SocketTransport transport(parseAddress("127.0.0.1:" + std::to_string(closedPort())), 1000ms);
        FAIL() << "connected to a closed port";
    } catch (const ConnectFailed& e) {
        // The reason is the system's text for the refused connection, and the message includes the
        // host address.
        EXPECT_EQ(e.reason(), "Connection refused");
        EXPECT_NE(std::string(e.what()).find("127.0.0.1"), std::string::npos) << e.what();
    }
}

TEST(SocketTransport, AnInstrumentThatWentAwayIsReportedOnTheNextCommand) {
    // The std::optional lets the test destroy the server part-way through, with reset().
    std::optional<loopbackScpiServer> server(std::in_place, misbehaving);
    const auto address = parseAddress(server->address());
    SocketTransport transport(address, 1000ms);
    EXPECT_EQ(transport.query("B?", 1000ms), "B-reply");
    server.reset();
    // The closed connection is noticed, a new one is refused: the reason is kept.
    EXPECT_THROW(transport.query("B?", 1000ms), ConnectFailed);
}

TEST(SocketTransport, AnInterruptCutsAQueryShortUntilResumed) {
    loopbackScpiServer server(misbehaving);
    SocketTransport transport(parseAddress(server.address()), 1000ms);
    // Only the interrupt can end this query before the test's own time-out.
    std::thread stopper([&] {
        // Waits until the server has received "MUTE?", so the interrupt lands while the query is
        // waiting for a reply.
        while (server.lines().empty())
            std::this_thread::sleep_for(1ms);
        transport.interrupt();
    });
    EXPECT_THROW(transport.query("MUTE?", 3600s), Interrupted);
    stopper.join();
    // Until resume(), both queries and writes fail at once. server.lines() below shows that
    // neither of these reached the server.
    EXPECT_THROW(transport.query("B?", 1000ms), Interrupted);
    EXPECT_THROW(transport.write("OUTP OFF"), Interrupted);
    transport.resume();
    EXPECT_EQ(transport.query("B?", 1000ms), "B-reply");
    EXPECT_EQ(server.lines(), (std::vector<std::string>{"MUTE?", "B?"}));
    EXPECT_EQ(server.connections(), 2); // the cut connection is never used again
}

} // namespace
