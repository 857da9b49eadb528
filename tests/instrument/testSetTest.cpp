// TestSet: the shipped profiles against a loopback instrument speaking each
// reply style, the pad loss, the error queue, and the failures a bench sees.
#include "instrument/TestSet.h"
#include "instrument/InstrumentErrors.h"

#include "loopbackScpiServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>

using namespace instrument;
using namespace instrumenttest;
using namespace std::chrono_literals;

namespace {

const std::filesystem::path SHIPPED = std::filesystem::path(VELTRA_SOURCE_DIR) / "src/resources/instruments";

// A SCPI instrument with canned replies: an unknown header goes to the error
// queue, an unknown query gets no reply, as a real one does.
class cannedInstrument {
public:
    // replies maps a header to its fixed reply. settings lists the headers that are accepted
    // silently. Any other header that is not a query puts an error into the queue.
    cannedInstrument(std::map<std::string, std::string> replies, std::vector<std::string> settings)
        : replies(std::move(replies)), settings(std::move(settings)) {}

    // The script captures this, so the cannedInstrument must outlive the loopbackScpiServer that
    // runs the script.
    scpiScript script() {
        return [this](const std::string& command) { return answer(command); };
    }
    // errorReply is the answer to SYST:ERR? while the queue is empty. When errorsNeverEnd is set,
    // an empty queue answers "-350,\"Queue overflow\"" instead, so "no error" is never reached.
    std::string errorReply = "0,\"No error\"";
    bool errorsNeverEnd = false;

private:
    scpiAnswer answer(const std::string& command) {
        // The header is the text before the first space, and ';' is not split. For "SOUR:FREQ
        // 450012500;SOUR:POW -47;OUTP ON" only "SOUR:FREQ" is checked, and it is in the plain
        // settings, so no error is queued.
        const std::string header = command.substr(0, command.find(' '));
        if (header == "SYST:ERR?") {
            if (errors.empty() && !errorsNeverEnd)
                return reply(errorReply);
            const std::string e = errors.empty() ? "-350,\"Queue overflow\"" : errors.front();
            if (!errors.empty())
                errors.pop_front();
            return reply(e);
        }
        if (header == "*OPC?")
            return reply("1");
        // *RST and *CLS empty the error queue and, like real setting commands, send no reply.
        if (header == "*RST" || header == "*CLS") {
            errors.clear();
            return silence();
        }
        // Fixed replies are looked up before the settings, so a header found in both is answered.
        if (const auto r = replies.find(header); r != replies.end())
            return reply(r->second);
        // An unknown query gets neither a reply nor a queued error. Only an unknown setting goes
        // into the queue.
        if (!header.ends_with('?') && std::find(settings.begin(), settings.end(), header) == settings.end())
            errors.push_back("-113,\"Undefined header\"");
        return silence();
    }

    std::map<std::string, std::string> replies;
    std::vector<std::string> settings;
    std::deque<std::string> errors;
};

TestSetOptions shippedOptions(double lossDb = 0.0) {
    TestSetOptions o;
    o.shipped = loadInstrumentProfiles(SHIPPED);
    o.lossDb = lossDb;
    return o;
}

// The expected values are in the units the TestSet converts to. For example, the status reply
// "0,+37.000" is expected as 5.0118723 W, which is 10^3.7 mW; "0,-0.123" is expected as -123 Hz;
// and "0,+410.0" as 0.41.
struct dialectCase {
    const char* name;
    std::map<std::string, std::string> replies;
    std::vector<std::string> settings;
    double power, frequencyError, deviation, audioLevel; // canonical units
    // This is the single line the profile sends for generatorOn(450012500, -47). It writes the
    // frequency in whichever form the dialect uses, e.g. "450.012500MHZ" for status.
    const char* generatorLine;
};

const dialectCase DIALECTS[] = {
    {"plain",
     {{"*IDN?", "Veltra,Simulated Test Set TS-1,SIM00001,1.0"},
      {"READ:POW?", "+5.01234E+00"},
      {"READ:FERR?", "-1.2300E+02"},
      {"READ:FM:DEV?", "+2.9500E+03"},
      {"READ:AUD?", "+4.1000E-01"}},
     {"SENS:FREQ", "SOUR:FREQ", "SOUR:POW", "OUTP"},
     5.01234,
     -123.0,
     2950.0,
     0.41,
     "SOUR:FREQ 450012500;SOUR:POW -47;OUTP ON"},
    {"status",
     {{"*IDN?", "VELTRA SIMULATION,RTS-2 STATUS,000002,2.00"},
      {"FETC:RFAN:POW?", "0,+37.000"},
      {"FETC:RFAN:FERR?", "0,-0.123"},
      {"FETC:AFAN:FMD?", "0,+2.950"},
      {"FETC:AFAN:LEV?", "0,+410.0"}},
     {"RFAN:FREQ", "RFG:FREQ", "RFG:LEV", "RFG:STAT"},
     5.0118723,
     -123.0,
     2950.0,
     0.41,
     "RFG:FREQ 450.012500MHZ;RFG:LEV -47;RFG:STAT ON"},
    {"reliability",
     {{"*IDN?", "Veltra Sim,RT-3 Reliability,3,3.0"},
      {"READ:RFAN:POW?", "0,+5.0123E+00,+5.0101E+00"},
      {"READ:RFAN:FERR?", "0,-1.2300E+02,-1.2000E+02"},
      {"READ:AFAN:FMD?", "0,+2.9500E+00,+2.9400E+00"},
      {"READ:AFAN:LEV?", "0,+0.0000E+00,+0.0000E+00"}},
     {"CONF:RFAN:FREQ", "CONF:GEN:FREQ", "CONF:GEN:LEV", "CONF:GEN:STAT"},
     5.0123,
     -123.0,
     2950.0,
     0.7745967,
     "CONF:GEN:FREQ 450012500;CONF:GEN:LEV -47;CONF:GEN:STAT ON"},
};

// For each dialect, a canned instrument that speaks only that dialect must lead the shipped set to
// the matching profile, and every measurement must come back in canonical units.
TEST(TestSet, EachShippedProfileReadsItsReplyStyle) {
    for (const auto& d : DIALECTS) {
        SCOPED_TRACE(d.name);
        cannedInstrument instrument(d.replies, d.settings);
        loopbackScpiServer server(instrument.script());
        TestSet set = TestSet::connect(parseAddress(server.address()), shippedOptions());
        EXPECT_EQ(std::filesystem::path(set.profile().origin).stem(), d.name);
        EXPECT_EQ(set.identity(), d.replies.at("*IDN?"));
        const std::pair<Measurement, double> expected[] = {{Measurement::Power, d.power},
                                                           {Measurement::FrequencyError, d.frequencyError},
                                                           {Measurement::Deviation, d.deviation},
                                                           {Measurement::AudioLevel, d.audioLevel}};
        for (const auto& [what, value] : expected)
            EXPECT_NEAR(set.measure(what, 450012500.0).value, value, 1e-6) << measurementName(what);
        set.generatorOn(450012500.0, -47.0);
        set.generatorOff();
        const auto lines = server.lines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), d.generatorLine), lines.end());
        // generatorOff is followed by an error query, so SYST:ERR? is the last line the server
        // received.
        EXPECT_EQ(lines.back(), "SYST:ERR?");
    }
}

// 3 dB is a factor of 10^0.3 ≈ 1.995, so 5.01234 W read at the set becomes about 10.0 W at the
// radio. Frequency error stays -123. The set's 50 W input limit also allows about 99.8 W at the
// radio.
TEST(TestSet, PadLossIsAddedToPowerOnly) {
    const auto& d = DIALECTS[0];
    cannedInstrument instrument(d.replies, d.settings);
    loopbackScpiServer server(instrument.script());
    TestSet set = TestSet::connect(parseAddress(server.address()), shippedOptions(3.0));
    EXPECT_NEAR(set.measure(Measurement::Power, 450e6).value, 5.01234 * std::pow(10.0, 0.3), 1e-9);
    EXPECT_NEAR(set.measure(Measurement::FrequencyError, 450e6).value, -123.0, 1e-9);
    EXPECT_EQ(set.maxInputW(), 50.0);
    EXPECT_NEAR(*set.maxRadioPowerW(), 50.0 * std::pow(10.0, 0.3), 1e-9) << "the pad takes the rest";
}

TestSetOptions ownProfile(const std::string& text) {
    TestSetOptions o;
    // The text is parsed with "bench.profile" as its origin, and no shipped set is given, so no
    // identity matching is needed.
    o.profile = parseInstrumentProfile(text, "bench.profile");
    return o;
}

// The 100 ms time-out keeps the NoAnswer cases short. READ:NOTHING? is unknown to the canned
// instruments, so deviation never gets a reply. There are no audio or generator entries, so those
// calls raise NoMatchingProfile.
const char* const FAST_PROFILE = R"(name = "fast"
error_query = SYST:ERR?
timeout_ms = 100
power.setup = SENS:FREQ {freq_hz}
power.query = READ:POW?
power.unit = W
deviation.query = READ:NOTHING?
deviation.unit = Hz
)";

TEST(TestSet, ErrorQueueIsReportedWithTheCommand) {
    const auto& d = DIALECTS[0];
    // With no settings known, the SENS:FREQ setup line queues -113. The expected message still
    // names READ:POW?, the measurement's own query.
    cannedInstrument instrument(d.replies, {}); // SENS:FREQ unknown here
    loopbackScpiServer server(instrument.script());
    TestSet set = TestSet::connect(parseAddress(server.address()), ownProfile(FAST_PROFILE));
    try {
        set.measure(Measurement::Power, 450e6);
        FAIL() << "the error queue was not read";
    } catch (const InstrumentReportedError& e) {
        EXPECT_EQ(e.errorText(), "-113,\"Undefined header\"");
        EXPECT_NE(std::string(e.what()).find("READ:POW?"), std::string::npos) << e.what();
    }
}

// Every SYST:ERR? answers "-350,\"Queue overflow\"", so "No error" never comes. Connecting and
// measuring must end in InstrumentReportedError rather than querying forever.
TEST(TestSet, AnErrorQueueThatNeverEmptiesDoesNotHang) {
    const auto& d = DIALECTS[0];
    cannedInstrument instrument(d.replies, d.settings);
    instrument.errorsNeverEnd = true;
    loopbackScpiServer server(instrument.script());
    TestSetOptions options = ownProfile(FAST_PROFILE);
    EXPECT_THROW(TestSet::connect(parseAddress(server.address()), options).measure(Measurement::Power, 4e8),
                 InstrumentReportedError);
}

TEST(TestSet, FailuresABenchSees) {
    const auto& d = DIALECTS[0];
    auto overRange = d.replies;
    // This value must be rejected as InvalidReading, as the no-carrier comment below notes.
    overRange["READ:POW?"] = "+9.91E+37";
    cannedInstrument instrument(overRange, d.settings);
    loopbackScpiServer server(instrument.script());
    const Address address = parseAddress(server.address());

    TestSet set = TestSet::connect(address, ownProfile(FAST_PROFILE));
    EXPECT_THROW(set.measure(Measurement::Power, 450e6), InvalidReading);         // no carrier
    EXPECT_THROW(set.measure(Measurement::Deviation, 450e6), NoAnswer);           // a query it does not know
    EXPECT_THROW(set.measure(Measurement::AudioLevel, 450e6), NoMatchingProfile); // not in the profile
    EXPECT_THROW(set.generatorOn(450e6, -47), NoMatchingProfile);
    // After READ:NOTHING? timed out, the power query still gets its own reply, so the connection
    // stayed in step.
    EXPECT_THROW(set.measure(Measurement::Power, 450e6), InvalidReading); // still in step after the time-out

    TestSetOptions none;
    none.shipped = loadInstrumentProfiles(SHIPPED);
    // This identity matches no shipped profile, so connecting has nothing to choose and must
    // throw.
    cannedInstrument stranger({{"*IDN?", "Other Maker,Analyser,1,1"}}, {});
    loopbackScpiServer strangerServer(stranger.script());
    EXPECT_THROW(TestSet::connect(parseAddress(strangerServer.address()), none), NoMatchingProfile);
}

} // namespace
