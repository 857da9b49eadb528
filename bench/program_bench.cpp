// Program All of a full image into the simulated radio with the 9600-baud
// line emulated and the real settle pauses, read-back included. Prints the
// wall time against the protocol floor (the settle pauses of every request
// sent plus every byte on the line at one character time), the CPU time of
// the programming thread over the wall time, the requests sent and how many
// of them were the read-back's reads.
#include "benchSupport.h"

#include "link/SBEPFrame.h"
#include "link/SerialPortMap.h"
#include "model/radioStorage.h"
#include "operations/radioOperations.h"
#include "operations/radioProgramAll.h"
#include "sim/simulatedRadio.h"

#include <cstdio>
#include <string>

namespace {

// A softpot read: sub-command 0 (one value) or 3 (all points), or the two-byte
// calibration read.
bool softpotRead(const sbep::Bytes& frame) {
    if (sbep::frameOpcode(frame) != 0x20)
        return false;
    const auto payload = sbep::framePayload(frame);
    return payload.size() == 2 || (payload.size() > 1 && (payload[1] == 0 || payload[1] == 3));
}

} // namespace

int main(int argc, char** argv) {
    const std::string profileName = argc > 1 ? argv[1] : "portable";
    sim::simSettings settings;
    settings.lineTime = true;
    sim::simulatedRadio radio(sim::radioProfile::builtIn(profileName), settings);
    radio.start();
    setComDeviceOverride(bench::BENCH_COM_PORT, radio.devicePath());

    radioStorage image;
    {
        bench::countingConnector reader;
        radioOperations operations(reader);
        NoProgress progress;
        if (operations.readRadio(image, progress).outcome != readRadioOutcome::COMPLETE) {
            std::fprintf(stderr, "program_bench: the read of the radio did not complete\n");
            return 1;
        }
    }
    radio.clearRequestLog();

    bench::countingConnector connector;
    radioOperations operations(connector);
    NoProgress progress;
    radioProgramAll program(image, operations, progress);
    const double cpuBefore = bench::threadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const auto notTaken = program.programAll();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = bench::threadCpuSeconds() - cpuBefore;
    radio.stop();
    clearComDeviceOverride(bench::BENCH_COM_PORT);
    if (!notTaken.empty()) {
        std::fprintf(stderr, "program_bench: the radio did not take %zu value(s)\n", notTaken.size());
        return 1;
    }

    const auto requests = radio.receivedRequests();
    std::size_t reads = 0;
    for (const sbep::Bytes& frame : requests)
        reads += softpotRead(frame) ? 1 : 0;
    const double floor = connector.count.floorSeconds();
    std::printf("profile          %s\n", profileName.c_str());
    std::printf("exchanges        %zu (%d short and %d long pauses)\n", requests.size(),
                connector.count.shortPauses, connector.count.longPauses);
    std::printf("bytes            %lld sent, %lld read (echoes included)\n", connector.count.bytesSent,
                connector.count.bytesRead);
    std::printf("wall time        %.3f s\n", wall);
    std::printf("protocol floor   %.3f s\n", floor);
    std::printf("cpu time         %.3f s (programming thread)\n", cpu);
    std::printf("program_bench: wall/floor=%.3f cpu/wall=%.4f exchanges=%zu verify_exchanges=%zu\n",
                wall / floor, cpu / wall, requests.size(), reads);
    return 0;
}
