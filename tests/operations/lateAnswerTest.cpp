// A radio that answers late: one late answer at any request of a read is
// recovered and the image holds exactly what a clean read gives; a radio late
// on every answer is read correctly or not at all, never with one request's
// value in another's place.
#include "radioSequenceSupport.h"

#include "link/LinkErrors.h"
#include "model/rxPointData.h"
#include "operations/archiveFormat.h"
#include "operations/radioCommands.h"
#include "operations/radioOperations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace seqtest;

namespace {

constexpr int ARCHIVE_KEY = 7;

struct readRun {
    readCommandOutcome outcome{};
    int fired = 0;
    std::size_t requests = 0;
    std::string archive;
};

// A Read Radio of `profileName` with `fault` (if any) in force.
readRun readWith(const std::string& profileName, const std::string& fault) {
    simulatedLine line(profile(profileName));
    if (!fault.empty())
        line.radio.injectFault(sim::faultRule::parse(fault));
    commandBench bench;
    auto context = bench.context();
    readRun run;
    run.outcome = readRadioCommand(context).outcome;
    run.fired = fault.empty() ? 0 : line.radio.faults().at(0).fired;
    run.requests = line.radio.receivedRequests().size();
    run.archive = encodeArchive(bench.image, ARCHIVE_KEY).value_or("");
    return run;
}

// The fields in which two archives differ, for the failure message.
std::string differingFields(const std::string& expected, const std::string& actual) {
    const auto a = parseArchiveFields(expected), b = parseArchiveFields(actual);
    std::string out;
    for (int f = 1; a && b && f <= ARCHIVE_FIELDS; ++f)
        if ((*a)[f] != (*b)[f])
            out += " field " + std::to_string(f) + ": " + std::to_string((*a)[f]) + " read as " +
                   std::to_string((*b)[f]) + ";";
    return out;
}

struct lateCase {
    const char* profile;
    std::size_t everyFirst; // every request up to here is made late once
    std::size_t stride;     // then every stride-th
};

class oneLateAnswer : public ::testing::TestWithParam<lateCase> {};

TEST_P(oneLateAnswer, AnywhereInTheReadIsRecovered) {
    const lateCase& c = GetParam();
    const readRun clean = readWith(c.profile, "");
    ASSERT_EQ(clean.outcome, readCommandOutcome::READ);
    for (std::size_t k = 0; k < clean.requests; k += (k < c.everyFirst ? 1 : c.stride)) {
        SCOPED_TRACE("late answer to request " + std::to_string(k));
        const readRun late = readWith(c.profile, "delay:ms=600,after=" + std::to_string(k) + ",times=1");
        EXPECT_EQ(late.fired, 1);
        EXPECT_EQ(late.outcome, readCommandOutcome::READ);
        EXPECT_TRUE(late.archive == clean.archive) << differingFields(clean.archive, late.archive);
    }
}

// The identity requests and the first softpot reads of every kind, then a
// sample of the rest; the radio read point by point has the most requests of
// one kind in a row.
INSTANTIATE_TEST_SUITE_P(Radios, oneLateAnswer,
                         ::testing::Values(lateCase{"portable", 6, 15}, lateCase{"portable-legacy", 3, 40}),
                         [](const auto& info) {
                             std::string name = info.param.profile;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// Reads of one softpot type at one point after another are the hardest
// case: every stale answer looks like the next one's. Every answer late (by
// more than the wait for a first answer, or by less), and one of them later
// still: each point gets its own value.
TEST(lateOnEveryAnswer, PointByPointReadsTakeEachPointsOwnValue) {
    const sim::radioProfile p = profile("portable-legacy");
    struct Case {
        int everyMs;
        int point; // whose read is later still; 0 none
        int lateMs;
    };
    for (const Case c : {Case{400, 0, 0}, Case{200, 2, 1300}, Case{200, 4, 1200}, Case{200, 1, 2500}}) {
        SCOPED_TRACE("every answer " + std::to_string(c.everyMs) + " ms late, F" + std::to_string(c.point) +
                     " " + std::to_string(c.lateMs) + " ms");
        simulatedLine line(p);
        line.radio.injectFault(sim::faultRule::parse("delay:times=always,ms=" + std::to_string(c.everyMs)));
        // Each point is a channel request and a read: the read of point k is request 2k - 1.
        if (c.point > 0)
            line.radio.injectFault(sim::faultRule::parse("delay:after=" + std::to_string(2 * c.point - 1) +
                                                         ",ms=" + std::to_string(c.lateMs)));
        simulatedConnection connection;
        radioStorage image;
        rxFEBPData filter;
        filter.bandwidthCode(image);
        // The points the reads go to, as the tuning data gives them.
        for (int n = 1; n <= 7; ++n) {
            image.setSoftpot(ROW_RADIO_INFO, txPoint(p, n), COL_TX_POINT_F1 + n - 1);
            image.setSoftpot(ROW_RADIO_INFO, rxPoint(p, n), COL_RX_POINT_F1 + n - 1);
        }
        readPointGroup(rxFEBPData::POINTS, image, connection.protocol());
        for (int n = 1; n <= 7; ++n) {
            if (rxPoint(p, n) == 0)
                continue;
            SCOPED_TRACE("F" + std::to_string(n));
            EXPECT_EQ(image.getSoftpot(ROW_FRONT_END_FILTER, n - 1),
                      static_cast<int>(line.radio.storedValue(rxFEBPData::POINTS.type, n)));
        }
    }
}

} // namespace
