// Read Radio of the point-by-point radio against the simulated radio with the
// 9600-baud line emulated and the real settle pauses. Prints the wall time,
// the protocol floor (the settle pauses every request must be followed by,
// plus its bytes at one character time each), their ratio and the CPU time of
// the reading thread over the wall time.
// VELTRA_BENCH_TRACE_WINDOW=1 runs it with the live serial trace window open.
#include "benchSupport.h"
#include "benchTraceWindow.h"

#include "link/SerialPortMap.h"
#include "model/radioStorage.h"
#include "operations/radioOperations.h"
#include "sim/simulatedRadio.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    return runBench(argc, argv, [&] {
        const std::string profileName = argc > 1 ? argv[1] : "portable-legacy";
        sim::simSettings settings;
        settings.lineTime = true;
        sim::simulatedRadio radio(sim::radioProfile::builtIn(profileName), settings);
        radio.start();
        setComDeviceOverride(bench::BENCH_COM_PORT, radio.devicePath());

        bench::countingConnector connector;
        radioOperations operations(connector);
        radioStorage image;
        NoProgress progress;

        const double cpuBefore = bench::threadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        const readRadioResult result = operations.readRadio(image, progress);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double cpu = bench::threadCpuSeconds() - cpuBefore;
        radio.stop();
        clearComDeviceOverride(bench::BENCH_COM_PORT);

        if (result.outcome != readRadioOutcome::COMPLETE) {
            std::fprintf(stderr, "read_bench: the read did not complete (code %d)\n", result.code);
            return 1;
        }
        const auto requests = radio.receivedRequests();
        const long long requestBytes = connector.count.bytesSent;
        const double pauses = connector.count.pauseSeconds();
        const double floor = connector.count.floorSeconds();

        std::printf("profile          %s\n", profileName.c_str());
        std::printf("exchanges        %zu (%lld request bytes)\n", requests.size(), requestBytes);
        std::printf("wall time        %.3f s\n", wall);
        std::printf("protocol floor   %.3f s (pauses %.3f s, request bytes %.3f s)\n", floor, pauses,
                    static_cast<double>(requestBytes) * bench::CHARACTER_TIME);
        std::printf("cpu time         %.3f s (reading thread)\n", cpu);
        std::printf("read_bench: wall/floor=%.3f cpu/wall=%.4f exchanges=%zu\n", wall / floor, cpu / wall,
                    requests.size());
        return 0;
    });
}
