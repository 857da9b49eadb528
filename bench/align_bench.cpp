// The whole transmit alignment of a simulated radio at line pace: the
// 9600-baud line emulated with the real settle pauses, the simulated test set
// taking its realistic reading time, the shipped instrument profile's settle
// time. Prints the readings per point, the wall time against the floor (the
// line's floor of every request sent, plus the settle and reading time of
// every reading), the points within limits and the time of the whole run.
// Then the receive alignment the same way: its readings per point (the
// front end filter's are the radio's detector, the squelch's the test set's
// audio level at several generator levels), its line floor and wall time.
#include "benchSupport.h"

#include "align/alignRun.h"
#include "align/instrumentMeter.h"
#include "instrument/TestSet.h"
#include "link/SerialPortMap.h"
#include "operations/radioOperations.h"
#include "sim/simulatedRadio.h"
#include "sim/simulatedTestSet.h"

#include <cstdio>
#include <map>
#include <string>

int main(int argc, char** argv) {
    const std::string profileName = argc > 1 ? argv[1] : "portable";
    sim::simSettings settings;
    settings.lineTime = true;
    sim::simulatedRadio radio(sim::radioProfile::builtIn(profileName), settings);
    radio.start();
    setComDeviceOverride(bench::BENCH_COM_PORT, radio.devicePath());
    sim::testSetSettings testSetSettings; // 40 ms per reading, as a test set takes
    sim::simulatedTestSet testSet(radio, testSetSettings);
    testSet.start();

    instrument::TestSetOptions options;
    options.profile =
        instrument::loadInstrumentProfile(VELTRA_SOURCE_DIR "/src/resources/instruments/plain.profile");
    instrument::TestSet set =
        instrument::TestSet::connect(instrument::parseAddress(testSet.address()), options);
    align::instrumentMeter meter(set);

    radioStorage image;
    {
        bench::countingConnector reader;
        NoProgress progress;
        if (radioOperations(reader).readRadio(image, progress).outcome != readRadioOutcome::COMPLETE) {
            std::fprintf(stderr, "align_bench: the read of the radio did not complete\n");
            return 1;
        }
    }

    bench::countingConnector connector;
    const auto connection = connector.connect();
    align::stopToken stop;
    int readings = 0;
    align::alignEvents events;
    events.reading = [&](const std::string&, int, int, double) { ++readings; };
    const align::alignLimits limits = align::alignLimits::defaults(VELTRA_SOURCE_DIR "/src/resources");
    const int readingsBefore = testSet.readingCount();
    align::alignOptions transmit;
    for (const align::procedureRow& row : align::procedureTable())
        if (row.side == align::procedureSide::TRANSMIT)
            transmit.procedures.push_back(row.name);
    const auto start = std::chrono::steady_clock::now();
    const align::alignResult result =
        align::alignRun(connection->protocol(), image, meter, limits, transmit, stop, events).run();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int testSetReadings = testSet.readingCount() - readingsBefore;

    int within = 0;
    for (const align::pointResult& p : result.points)
        within += p.result == align::verdict::PASS ? 1 : 0;
    const double perReading =
        std::chrono::duration<double>(meter.settleTime() + testSetSettings.readingTime).count();
    const double floor = connector.count.floorSeconds() + testSetReadings * perReading;
    const double points = static_cast<double>(result.points.size());

    std::printf("align_bench: transmit alignment of the simulated %s radio at 9600 baud\n",
                profileName.c_str());
    std::printf("  outcome                %s%s%s\n", align::outcomeText(result.outcome),
                result.message.empty() ? "" : ": ", result.message.c_str());
    std::printf("  points                 %zu (%zu procedures skipped)\n", result.points.size(),
                result.skipped.size());
    std::printf("  points within limits   %d of %zu (goal: all)\n", within, result.points.size());
    std::printf("  readings               %d (test set counted %d)\n", readings, testSetReadings);
    std::printf("  readings per point     %.2f (goal <= 2.5)\n", points > 0 ? readings / points : 0.0);
    // Where the readings go: the procedures that need most per point.
    std::map<std::string, std::pair<int, int>> byProcedure; // points, readings
    for (const align::pointResult& p : result.points) {
        ++byProcedure[p.procedure].first;
        byProcedure[p.procedure].second += p.readings;
    }
    for (const auto& [procedure, counts] : byProcedure)
        std::printf("    %-22s %d points, %.2f readings per point\n", procedure.c_str(), counts.first,
                    static_cast<double>(counts.second) / counts.first);
    std::printf("  line floor             %.2f s (%d + %d requests, %lld bytes sent)\n",
                connector.count.floorSeconds(), connector.count.shortPauses, connector.count.longPauses,
                connector.count.bytesSent);
    std::printf("  reading floor          %.2f s (%.0f ms settle + %.0f ms reading each)\n",
                testSetReadings * perReading, meter.settleTime().count() * 1.0,
                std::chrono::duration<double, std::milli>(testSetSettings.readingTime).count());
    std::printf("  floor                  %.2f s\n", floor);
    std::printf("  wall time              %.2f s\n", wall);
    std::printf("  wall / floor           %.3f (goal <= 1.10)\n", floor > 0 ? wall / floor : 0.0);
    // The bytes go out while the settle pause after them runs: without
    // them the floor is the least the run can take.
    const double pausesOnly = connector.count.pauseSeconds() + testSetReadings * perReading;
    std::printf("  wall / (pauses + readings) %.3f\n", pausesOnly > 0 ? wall / pausesOnly : 0.0);

    // The receive side on the same connection; its line floor is what it adds.
    const double transmitLineFloor = connector.count.floorSeconds();
    align::alignOptions receive;
    for (const align::procedureRow& row : align::procedureTable())
        if (row.side == align::procedureSide::RECEIVE)
            receive.procedures.push_back(row.name);
    const auto receiveStart = std::chrono::steady_clock::now();
    const align::alignResult received =
        align::alignRun(connection->protocol(), image, meter, limits, receive, stop).run();
    const double receiveWall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - receiveStart).count();
    int receiveWithin = 0;
    std::map<std::string, std::pair<int, int>> receivePoints; // points, readings
    for (const align::pointResult& p : received.points) {
        receiveWithin += p.result == align::verdict::PASS ? 1 : 0;
        ++receivePoints[p.procedure].first;
        receivePoints[p.procedure].second += p.readings;
    }
    std::printf("align_bench: receive alignment of the same radio\n");
    std::printf("  outcome                %s%s%s\n", align::outcomeText(received.outcome),
                received.message.empty() ? "" : ": ", received.message.c_str());
    std::printf("  points within limits   %d of %zu (%zu procedures skipped)\n", receiveWithin,
                received.points.size(), received.skipped.size());
    for (const auto& [procedure, counts] : receivePoints)
        std::printf("  %-22s %d points, %.2f readings per point\n", procedure.c_str(), counts.first,
                    static_cast<double>(counts.second) / counts.first);
    std::printf("  line floor             %.2f s\n", connector.count.floorSeconds() - transmitLineFloor);
    std::printf("  wall time              %.2f s\n", receiveWall);

    testSet.stop();
    clearComDeviceOverride(bench::BENCH_COM_PORT);
    radio.stop();
    return 0;
}
