// One reading's cost over the instrument's own reading time. A reading through
// TestSet is the profile's setup command, the query and the error query; the
// instrument needs its reading time for the query alone. The ratio of the two
// is the instrument layer's overhead (goal: 1.05 or less).
//
// By default the instrument is a loopback SCPI test set in this program that
// takes --reading-ms per reading. With --instrument ADDRESS (and optionally
// --instrument-profile FILE) it measures a real or simulated test set: its
// own reading time is then the bare query on a raw socket; --freq HZ is the
// radio's carrier (a simulated radio keyed on its F4 point, for example).
#include "instrument/TestSet.h"

#include "tests/instrument/loopbackScpiServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace instrument;
using Clock = std::chrono::steady_clock;

namespace {

const char* const PLAIN_PROFILE = R"(name = "bench"
identify = *IDN?
error_query = SYST:ERR?
timeout_ms = 3000
power.setup = SENS:FREQ {freq_hz}
power.query = READ:POW?
power.unit = W
)";

struct options {
    int readings = 50;
    int readingMs = 40;
    std::string address;
    std::string profile;
    double freqHz = 450012500.0; // where the radio's carrier is
};

options parse(int argc, char** argv) {
    options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--readings")
            o.readings = std::max(1, std::atoi(argv[i + 1]));
        else if (name == "--reading-ms")
            o.readingMs = std::max(0, std::atoi(argv[i + 1]));
        else if (name == "--instrument")
            o.address = argv[i + 1];
        else if (name == "--instrument-profile")
            o.profile = argv[i + 1];
        else if (name == "--freq")
            o.freqHz = std::atof(argv[i + 1]);
    }
    return o;
}

// The instrument of the bench: a reading takes its time, everything else is
// answered at once.
instrumenttest::scpiScript loopbackTestSet(std::chrono::milliseconds readingTime) {
    return [readingTime](const std::string& command) {
        const std::string header = command.substr(0, command.find(' '));
        if (header == "*IDN?")
            return instrumenttest::reply("Veltra,Bench Test Set,0,1");
        if (header == "SYST:ERR?")
            return instrumenttest::reply("0,\"No error\"");
        if (header == "READ:POW?") {
            auto answer = instrumenttest::reply("+5.01234E+00");
            answer.delay = readingTime;
            return answer;
        }
        return instrumenttest::silence();
    };
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename F> std::vector<double> timeEach(int count, F&& f) {
    std::vector<double> seconds;
    for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        f();
        seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    const options o = parse(argc, argv);
    std::optional<instrumenttest::loopbackScpiServer> server;
    std::string address = o.address;
    if (address.empty()) {
        server.emplace(loopbackTestSet(std::chrono::milliseconds(o.readingMs)));
        address = server->address();
    }
    TestSetOptions setOptions;
    setOptions.profile = o.profile.empty() ? parseInstrumentProfile(PLAIN_PROFILE, "bench profile")
                                           : loadInstrumentProfile(o.profile);
    const MeasurementCommands power = *setOptions.profile->commands(Measurement::Power);
    const auto timeout = std::chrono::milliseconds(setOptions.profile->timeoutMs);

    // The instrument's own reading time: the bare query, nothing around it.
    SocketTransport bare(parseAddress(address), timeout);
    if (!power.setup.empty())
        bare.write(expandCommand(power.setup, o.freqHz));
    const std::string query = expandCommand(power.query, o.freqHz);
    const double own = median(timeEach(o.readings, [&] { bare.query(query, timeout); }));

    TestSet set = TestSet::connect(parseAddress(address), setOptions);
    double value = 0;
    const double full =
        median(timeEach(o.readings, [&] { value = set.measure(Measurement::Power, o.freqHz).value; }));

    std::printf("instrument_bench: %d power readings from %s\n", o.readings, address.c_str());
    if (server)
        std::printf("  the test set's reading time (set)          %8.3f ms\n",
                    static_cast<double>(o.readingMs));
    std::printf("  bare query (the instrument's own time)     %8.3f ms\n", own * 1e3);
    std::printf("  TestSet::measure (setup, query, errors)    %8.3f ms   (%.4g W)\n", full * 1e3, value);
    std::printf("  overhead ratio                             %8.4f   (goal <= 1.05)\n", full / own);
    if (server && o.readingMs > 0)
        std::printf("  ratio to the set reading time              %8.4f\n", full / (o.readingMs / 1e3));
    return 0;
}
